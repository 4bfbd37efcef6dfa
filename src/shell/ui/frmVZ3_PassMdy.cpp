/*
 * A fixed-size dialog takes the old password, the new one and its confirmation, and on OK passes
 * all three to the shared PasswordFile, which checks them and stores the result. The call runs
 * through runOffThread under a wait cursor. Only a Changed result closes the dialog; every other
 * result is reported through the message hook and leaves the dialog open for another try.
 */
#include "shell/ui/frmVZ3_PassMdy.h"

#include "shell/ui/OffThread.h"
#include "shell/PasswordFile.h"
#include "shell/ui/PasswordEdit.h"

#include "shared/ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

frmVZ3_PassMdy::frmVZ3_PassMdy(PasswordFile& passwords, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_passwords(passwords)
    , m_message(messageBoxHook())
{
    setObjectName(QStringLiteral("frmVZ3_PassMdy"));
    setWindowTitle(QStringLiteral("Password Change"));

    m_txtPass = newPasswordEdit(QStringLiteral("txtPass"), this);
    m_txtPassNew = newPasswordEdit(QStringLiteral("txtPassNew"), this);
    m_txtPassNew2 = newPasswordEdit(QStringLiteral("txtPassNew2"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Old PASSWORD"), m_txtPass);
    form->addRow(QStringLiteral("New PASSWORD"), m_txtPassNew);
    form->addRow(QStringLiteral("Confirm PASSWORD"), m_txtPassNew2);

    auto* buttons = okCancelButtons(this);
    // OK is routed to tryChange instead of straight to accept(), so the dialog closes only after
    // the change has succeeded.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmVZ3_PassMdy::tryChange);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString frmVZ3_PassMdy::writeFailedText()
{
    return QStringLiteral("The new PASSWORD could not be saved (%1).\nThe old PASSWORD is still in force.")
        .arg(QStringLiteral("CFG/VZ3.PAS"));
}

void frmVZ3_PassMdy::tryChange()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const PasswordChange typed{m_txtPass->text(), m_txtPassNew->text(), m_txtPassNew2->text()};
    // typed is captured by reference, and the call hands back its result before this frame goes
    // on. The override cursor set above is restored only once that result is in.
    const PasswordChangeResult result = runOffThread([&] { return m_passwords.change(typed); });
    QGuiApplication::restoreOverrideCursor();
    // On a failure the fields are left as typed, so the user can correct one of them and press OK
    // again.
    switch (result) {
    case PasswordChangeResult::Changed:
        accept();
        return;
    case PasswordChangeResult::WrongOldPassword:
        m_message(this, wrongOldPasswordText());
        return;
    case PasswordChangeResult::ConfirmationDiffers:
        m_message(this, confirmationDiffersText());
        return;
    case PasswordChangeResult::WriteFailed:
        m_message(this, writeFailedText());
        return;
    }
}
