/*
 * Small widget factories that create each widget under the given parent and give it its look
 * through a stylesheet. Each call returns a new widget that the caller places in its layout.
 */
#include "shared/ui/DialogLook.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace DialogLook {

void applyWindow(QDialog* dialog)
{
    // A stylesheet set on the dialog cascades to its children, so group boxes and disabled line
    // edits or combo boxes inside it take this look without styling of their own.
    dialog->setStyleSheet(QStringLiteral(
        "QDialog { background: #EEF2F8; }"
        "QGroupBox { background: #F8FAFD; border: 1px solid #B8C4D8; border-radius: 5px; margin-top: 12px;"
        " padding: 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #203060;"
        " font-weight: bold; }"
        "QLineEdit:disabled, QComboBox:disabled { background: #D8D8D8; color: #707070; }"));
}

QLabel* shortLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(64);
    // The fixed vertical policy keeps the tag at its text height when a layout row grows taller.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    l->setStyleSheet(QStringLiteral("QLabel { background: #203060; color: white; font-weight: bold;"
                                    " border-radius: 3px; padding: 3px 6px; }"));
    return l;
}

QLineEdit* numberEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaximumWidth(140);
    return e;
}

QLabel* band(const QString& text, QWidget* parent, const QString& from, const QString& to, const QString& ink)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    // %1 and %2 are the gradient's start and end colours, running from x 0 to x 1 (left to right);
    // %3 is the text colour.
    l->setStyleSheet(QStringLiteral("QLabel { color: %3; font-weight: bold; padding: 4px 10px; border-radius: 4px;"
                                    " border: 1px solid #606060;"
                                    " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }")
                         .arg(from, to, ink));
    return l;
}

QPushButton* commandButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setMinimumWidth(90);
    // With autoDefault off, pressing Enter while this button has focus still goes to the dialog's
    // default OK button.
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton { background: #FFBC12; border: 1px solid #A07000; border-radius: 4px;"
                                    " padding: 6px 14px; font-weight: bold; }"
                                    "QPushButton:hover { background: #FFCC44; }"));
    return b;
}

} // namespace DialogLook
