#pragma once
#include "shared/ui/MessageHook.h"
#include "viewer/PreviewSettings.h"

#include <QDialog>
#include <array>

class GridPreview;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct PrintJob;

/// "Print Preview": the pages a table prints on, with zoom, margins, paper direction, header,
/// footer and page range, remembered per printing window's title in PrintPreView.CFG, and Print.
/// Drives the table's own printing; knows nothing of what the table holds.
class frmGV_PrintPreview final : public QDialog {
    Q_OBJECT
public:
    /// settingsPath: where PrintPreView.CFG is kept. job.DateLine is cleared when the window closes.
    frmGV_PrintPreview(PrintJob& job, QString settingsPath, MessageHook message, QWidget* parent = nullptr);
    ~frmGV_PrintPreview() override;

    /// The controls' state as it would be saved.
    PreviewOptions options() const;
    GridPreview* pane() const { return vaSpreadPreview1; }
    /// Prints as "&Print" does; false when the printer could not start or the user cancelled.
    bool printSheet();

    /// Paper direction file path for tests and the window's own look-up.
    static QString settingsPathIn(const QString& cfgDir);

protected:
    void done(int result) override;

private:
    void build();
    void showOptions(const PreviewOptions& o);
    void applyViewMode();
    void applyHeaderFooter();
    void applyMargins();
    void applyOrientation();
    void bindPane();
    void showPages();
    void saveSettings();
    void onFirstPageEdited();
    void onLastPageEdited();

    PrintJob& m_job;
    QString m_settingsPath;
    MessageHook m_message;
    PreviewSettings m_settings;

    QComboBox* cmbViewMode = nullptr;
    QGroupBox* fraMulti = nullptr;
    std::array<QLineEdit*, 2> txtMultiCnt{};
    std::array<QLabel*, 4> lblMulti{};
    QPushButton* btnMultiApply = nullptr;
    QComboBox* cmbPercent = nullptr;
    QLabel* lblPercent = nullptr;
    std::array<QLineEdit*, 4> txtMagin{};
    QPushButton* btnMarginApply = nullptr;
    std::array<QRadioButton*, 2> optPaperDir{};
    std::array<QRadioButton*, 2> PageOption{};
    QLineEdit* txtStartPage = nullptr;
    QLineEdit* txtEndPage = nullptr;
    QLabel* lblCurrPage = nullptr;
    QLabel* lblTotPage = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QLineEdit* txtHeader = nullptr;
    QLineEdit* txtFooter = nullptr;
    QPushButton* btnHeaderApply = nullptr;
    QPushButton* btnFooterApply = nullptr;
    GridPreview* vaSpreadPreview1 = nullptr;
};
