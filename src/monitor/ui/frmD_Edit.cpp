/*
 * A modal dialog that changes one meter's print speed. It shows the old value, and when the entry
 * is confirmed it limits the new value through PrinterKeys::limitedSpeedText. OK refuses an empty
 * entry through the message hook. Otherwise OK builds the PlacedWrite for the target meter with
 * PrinterKeys::speedWrite and accepts, so write() is only meaningful after acceptance.
 */
#include "monitor/ui/frmD_Edit.h"

#include "monitor/PrinterKeys.h"
#include "shared/ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shown through the message hook when OK is pressed with an empty entry.
const QString kEmptyEntry = QStringLiteral("Input Change Value.");

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #E0E8FF; font-weight: bold;"));
    return l;
}

} // namespace

frmD_Edit::frmD_Edit(const QString& title, const QString& oldValue, int editTargetMeter, MessageHook message,
                     QWidget* parent)
    : QDialog(parent)
    , m_meter(editTargetMeter)
    , m_message(std::move(message))
{
    setObjectName(QStringLiteral("frmD_Edit"));
    setWindowTitle(title);
    setModal(true);
    // Scoped to this dialog and its own buttons: the message box it opens is a dialog and a child too,
    // and would get the navy background under its black text.
    setStyleSheet(QStringLiteral("QDialog#frmD_Edit { background: #000060; }"));

    lblOldVal = new QLabel(oldValue, this);
    lblOldVal->setObjectName(QStringLiteral("lblOldVal"));
    lblOldVal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblOldVal->setStyleSheet(QStringLiteral("QLabel { background: #203090; color: white; border: 1px solid #6070C0;"
                                            " padding: 3px 6px; font-weight: bold; }"));
    txtEditVal = new QLineEdit(this);
    txtEditVal->setObjectName(QStringLiteral("txtEditVal"));
    txtEditVal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtEditVal->setPlaceholderText(QStringLiteral("24 ~ 900"));
    // Enter or leaving the box limits the value, so OK normally reads an already limited number.
    connect(txtEditVal, &QLineEdit::editingFinished, this, &frmD_Edit::confirmEntry);

    auto* grid = new QGridLayout;
    grid->addWidget(caption(QStringLiteral("Old Value"), this), 0, 0);
    grid->addWidget(lblOldVal, 0, 1);
    grid->addWidget(caption(QStringLiteral("Change Value"), this), 1, 0);
    grid->addWidget(txtEditVal, 1, 1);
    grid->setColumnMinimumWidth(1, 120);

    auto* buttons = okCancelButtons(this);
    buttons->setStyleSheet(QStringLiteral("QPushButton { background: #E0E4F0; border: 1px solid #8090C0;"
                                          " border-radius: 3px; padding: 5px 16px; }"));
    // Only acceptance is routed through ok(); the empty check and the write happen there.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmD_Edit::ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

frmD_Edit::~frmD_Edit()
{
    // The entry loses its focus while it is destroyed; that is no confirmation.
    txtEditVal->disconnect(this);
}

QString frmD_Edit::oldValue() const
{
    return lblOldVal->text();
}

// An empty entry is left as it is, so ok() can report it rather than get a limited value.
void frmD_Edit::confirmEntry()
{
    if (!txtEditVal->text().isEmpty())
        txtEditVal->setText(PrinterKeys::limitedSpeedText(txtEditVal->text()));
}

void frmD_Edit::ok()
{
    // The dialog stays open and the focus goes back to the entry so the operator can type a value.
    if (txtEditVal->text().isEmpty()) {
        m_message(this, kEmptyEntry);
        txtEditVal->setFocus();
        return;
    }
    // m_write is set only on this path, just before accept.
    m_write = PrinterKeys::speedWrite(txtEditVal->text(), m_meter);
    accept();
}
