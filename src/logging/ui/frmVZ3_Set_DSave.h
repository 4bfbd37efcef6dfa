#pragma once
#include "shared/ui/MessageHook.h"
#include "logging/LogSettings.h"

#include <QDialog>
#include <functional>

class FolderLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

/// The "Data Save Setting" dialog: starts from SaveData.INI (else the settings handed in), writes
/// the file on OK and gives the new settings out. Knows nothing of the main window.
class frmVZ3_Set_DSave final : public QDialog {
    Q_OBJECT
public:
    /// Shows a message with an OK button; tests replace it so nothing blocks.
    using MessageHook = ::MessageHook;
    /// Asks for a folder; an empty result means the operator cancelled.
    using FolderPicker = std::function<QString(QWidget* owner, const QString& title, const QString& start)>;

    static inline const QString kFolderPickerTitle = QStringLiteral("폴더를 선택하시오");

    frmVZ3_Set_DSave(const QString& cfgDir, const LogSettings& current, QWidget* parent = nullptr);

    /// The settings given by OK; the current settings while the dialog was not confirmed.
    LogSettings settings() const { return m_settings; }
    /// The controls' texts as they stand.
    LogSettingsText texts() const;

    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }
    void setFolderPicker(FolderPicker picker) { m_pickFolder = std::move(picker); }

    /// The two red example lines for daily or single files.
    static std::pair<QString, QString> exampleTexts(bool byDate);

private:
    void build();
    void showTexts(const LogSettingsText& text);
    void clampInterval();
    void showExamples();
    void pickFolder();
    void confirm();

    QString m_cfgDir;
    LogSettings m_settings;
    MessageHook m_message;
    FolderPicker m_pickFolder;

    QComboBox* m_save = nullptr;
    QLineEdit* m_interval = nullptr;
    QComboBox* m_unit = nullptr;
    FolderLabel* m_folder = nullptr;
    QLineEdit* m_fileName = nullptr;
    QCheckBox* m_byDate = nullptr;
    QLineEdit* m_dayHour = nullptr;
    QLineEdit* m_dayMinute = nullptr;
    QLabel* m_example1 = nullptr;
    QLabel* m_example2 = nullptr;
};
