#pragma once
#include "shared/ui/MessageHook.h"

#include <QDialog>

class PasswordFile;
class QLineEdit;

/// "Password Change": checks the old password and the confirmation, then has the new one written;
/// knows nothing of the lock or the main window.
class frmVZ3_PassMdy : public QDialog {
    Q_OBJECT
public:
    /// passwords is read when the caller opens the dialog and must outlive it.
    explicit frmVZ3_PassMdy(PasswordFile& passwords, QWidget* parent = nullptr);

    /// Where "PASSWORD fail." and the other messages go; a message box unless replaced.
    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }

    static QString wrongOldPasswordText() { return QStringLiteral("PASSWORD fail."); }
    static QString confirmationDiffersText() { return QStringLiteral("New PASSWORD fail."); }
    static QString writeFailedText();

private:
    void tryChange();

    PasswordFile& m_passwords;
    MessageHook m_message;
    QLineEdit* m_txtPass = nullptr;
    QLineEdit* m_txtPassNew = nullptr;
    QLineEdit* m_txtPassNew2 = nullptr;
};
