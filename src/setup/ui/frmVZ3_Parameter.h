#pragma once
#include "link/WriteHandOff.h"
#include "setup/ParameterRouting.h"
#include "setup/ParameterSheet.h"
#include "shared/ui/DialogRunner.h"
#include "shared/ui/MessageHook.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class Grid;
class PollEngine;
class QLabel;
class QPushButton;
class SettingsJob;
class Timer;
struct LinkContext;
struct MeterRestoreResult;
struct MeterSettings;

/// Asks for a settings file to save to (save) or to load; empty when the operator cancelled.
using SettingsFileChooser = std::function<QString(QWidget* parent, bool save, const QString& suggested)>;
/// Asks the operator to confirm; true to go on.
using ConfirmHook = std::function<bool(QWidget* parent, const QString& text)>;

/// The parameter map window: every parameter register of the selected meter decoded on one sheet, a
/// click on a value opening the dialog of its group. It reads the ParameterMap and hands the
/// dialogs' writes to the scheduler; it never talks to the line.
class frmVZ3_Parameter final : public QDialog {
    Q_OBJECT
public:
    static inline const QColor kHintBlue{0x00, 0x00, 0xFF};
    static inline const QColor kHintGreen{0x00, 0xFF, 0x00};

    /// Opening: shows what the map holds now, sets ParameterWindowOpen and asks for a full read.
    frmVZ3_Parameter(LinkContext& link, Clock& clock, const QString& meterNo, const QString& model,
                     QWidget* parent = nullptr);
    /// Closing clears ParameterWindowOpen.
    ~frmVZ3_Parameter() override;

    /// How the group dialogs are shown (tests fill and confirm them).
    void setDialogRunner(DialogRunner runner) { m_run = std::move(runner); }
    /// How the window and its dialogs say why a write is refused.
    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }
    void setFileChooser(SettingsFileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setConfirmHook(ConfirmHook confirm) { m_confirm = std::move(confirm); }

    /// Offers Save Settings, Load Settings and Copy to meters through the engine; locked tells when
    /// writes are refused.
    void enableSettingsFiles(PollEngine& engine, std::function<bool()> locked);
    /// Reads the selected meter again and saves its settings to a file.
    void saveSettings();
    /// Reads a settings file, shows how it differs from the selected meter and writes what is ticked.
    void loadSettings();
    /// Copies the selected meter's settings to the roster meters the operator picks.
    void copyToMeters();
    /// A settings job is reading or writing: the sheet opens no dialog meanwhile.
    bool settingsBusy() const;

    /// The selected meter's four blocks have been read: the sheet shows them and the dialogs open.
    bool parametersRead() const;

    /// Rewrites every value cell from the ParameterMap.
    void RefreshParameterGrid();
    /// The scheduler's word that a parameter read is complete: refresh once, shortly.
    void startRefresh();

    /// A click on sheet cell (column, data row), as the grid reports it.
    void clickCell(int column, int row);

    Grid* sheet() const { return sprdMap; }
    const ParameterTexts& texts() const { return m_texts; }
    QString hint() const;
    QColor hintColour() const { return m_hintColour; }
    /// The dialog opened by the last click, None when none.
    ParameterDialog lastOpened() const { return m_lastOpened; }

protected:
    void done(int result) override;

private:
    void openDialog(ParameterDialog dialog);
    /// Hands a confirmed dialog's write over, unless it cannot be written as it stands.
    void placeChecked(const PlacedWrite& write, const std::optional<QString>& refusal);
    void setHint(const QString& text);
    void toggleHintColour();
    void closeWindow();
    void onSettingsRead(const MeterSettings& settings);
    void onMeterFinished(const MeterRestoreResult& result);
    void onJobFinished(bool ok);
    void showDifferences(const MeterRestoreResult& compared);
    void showSettingsButtons();

    enum class SettingsTask { None, Save, Compare, Write, CopyRead, CopyWrite };

    LinkContext& m_link;
    Grid* sprdMap;
    QLabel* lblMsg;
    QLabel* lblMC_No;
    QLabel* lblModel;
    std::unique_ptr<Timer> tmrRefresh;
    std::unique_ptr<Timer> tmrToggleColor;
    ParameterTexts m_texts;
    QColor m_hintColour = kHintBlue;
    ParameterDialog m_lastOpened = ParameterDialog::None;
    DialogRunner m_run = execRunner();
    MessageHook m_message = messageBoxHook();
    bool m_open = true;
    Clock& m_clock;

    SettingsFileChooser m_chooseFile;
    ConfirmHook m_confirm;
    std::unique_ptr<SettingsJob> m_job;
    std::function<bool()> m_locked;
    QPushButton* btnSaveSettings;
    QPushButton* btnLoadSettings;
    QPushButton* btnCopyMeters;
    SettingsTask m_task = SettingsTask::None;
    QString m_path;
    std::unique_ptr<MeterSettings> m_file;
    QList<int> m_copyTo;
    QStringList m_results;
};
