/*
 * A password prompt: a red hint shows the default password above a masked entry box. Pressing OK
 * runs tryPassword, which hashes the password on a worker thread through PasswordFile::accepts and
 * accepts the dialog only on a match. A wrong password leaves the dialog open with the text as
 * typed.
 */
#include "shell/ui/frmVZ3_PassChk.h"

#include "shell/PasswordFile.h"
#include "shell/ui/OffThread.h"
#include "shell/ui/PasswordEdit.h"

#include "shared/ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmVZ3_PassChk::frmVZ3_PassChk(const PasswordFile& passwords, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_passwords(passwords)
{
    setObjectName(QStringLiteral("frmVZ3_PassChk"));
    setWindowTitle(QStringLiteral("Check User"));

    auto* hint = new QLabel(QStringLiteral("first time : ") + passwords.defaultPassword(), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    // Plain text, so the default password is shown literally.
    hint->setTextFormat(Qt::PlainText);
    QPalette red = hint->palette();
    red.setColor(QPalette::WindowText, QColor(0xff, 0x00, 0x00));
    hint->setPalette(red);

    m_txtPass = newPasswordEdit(QStringLiteral("txtPass"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("PASSWORD"), m_txtPass);

    auto* buttons = okCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmVZ3_PassChk::tryPassword);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString frmVZ3_PassChk::typedPassword() const
{
    return m_txtPass->text();
}

void frmVZ3_PassChk::tryPassword()
{
    // Hashing takes a noticeable moment by design; show that the click was taken.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The text is copied on the GUI thread, so the worker thread never touches the widget.
    // runOffThread waits for the worker, so capturing by reference is sound. The cursor is
    // restored whatever the result.
    const QString typed = m_txtPass->text();
    const bool accepted = runOffThread([&] { return m_passwords.accepts(typed); });
    QGuiApplication::restoreOverrideCursor();
    if (accepted)
        accept();
}
