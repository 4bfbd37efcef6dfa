#pragma once
#include "publish/PublishSettings.h"
#include "shared/ui/MessageHook.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

/// The "Publish Setup" dialog: where and how live values go to the plant's broker. Starts from the
/// settings handed in, warns while they are edited (credentials in clear to another computer, a port
/// that does not match TLS), checks them on OK (a problem is shown and the dialog stays), writes
/// Publish.CFG and gives the new settings out. The stored password is never put back into a field.
class frmVZ3_Set_Publish final : public QDialog {
    Q_OBJECT
public:
    /// Asks for the CA file; empty when the operator cancelled.
    using FilePicker = std::function<QString(QWidget* owner, const QString& start)>;

    frmVZ3_Set_Publish(const QString& cfgDir, const PublishSettings& current, QWidget* parent = nullptr);

    /// The settings given by OK; the current ones while the dialog was not confirmed.
    PublishSettings settings() const { return m_settings; }
    /// The settings as the controls stand (an empty password field keeps the stored password).
    PublishSettings edited() const;

    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }
    void setFilePicker(FilePicker picker) { m_pickFile = std::move(picker); }
    /// A text shown above the fields (why the settings file was not used); empty: none.
    void setNotice(const QString& text);

private:
    void build();
    void showSettings(const PublishSettings& s);
    void enableFields();
    void showWarnings();
    void confirm();

    QString m_cfgDir;
    PublishSettings m_settings;
    MessageHook m_message;
    FilePicker m_pickFile;

    QCheckBox* m_enabled = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_clientId = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_tls = nullptr;
    QLineEdit* m_caFile = nullptr;
    QLineEdit* m_interval = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_warnings = nullptr;
};
