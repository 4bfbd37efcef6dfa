#include "shared/ui/DialogLook.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace DialogLook {

void applyWindow(QDialog* dialog)
{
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

QLabel* band(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-weight: bold; padding: 4px 10px; border-radius: 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #203080, stop:1 #5070C0); }"));
    return l;
}

} // namespace DialogLook
