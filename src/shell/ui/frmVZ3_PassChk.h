#pragma once
#include <QDialog>

class PasswordFile;
class QLineEdit;

/// "Check User": accepted when the typed password unlocks; a wrong one is ignored silently and stays
/// as typed. Knows nothing of the lock or the main window.
class frmVZ3_PassChk : public QDialog {
    Q_OBJECT
public:
    /// passwords is read when the caller opens the dialog and must outlive it.
    explicit frmVZ3_PassChk(const PasswordFile& passwords, QWidget* parent = nullptr);

    QString typedPassword() const;

private:
    void tryPassword();

    const PasswordFile& m_passwords;
    QLineEdit* m_txtPass = nullptr;
};
