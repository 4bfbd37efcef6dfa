#pragma once
#include "shared/ui/DialogRunner.h"
#include "shared/ui/MessageHook.h"

#include <QDialog>
#include <memory>

class Clock;
class Grid;
class Timer;
struct LinkContext;

/// Every roster meter on one grid row, refreshed each second from the MonitoringTable: link state,
/// PV, SV, MV, alarm, error and mode bits and the chart printer's keys and speed. A printer button or
/// the speed cell of a row hands a one-register write for that row's meter to the scheduler.
class frmVZ3_Multi final : public QDialog {
    Q_OBJECT
public:
    static inline const QColor kOddRow{0xFF, 0xFF, 0xFF};
    static inline const QColor kEvenRow{0xC0, 0xFF, 0xC0};
    static inline const QColor kBitSet{0xFF, 0x00, 0x00};
    static inline const QString kSpeedNote = QStringLiteral("Click => Edit Value");

    frmVZ3_Multi(LinkContext& link, Clock& clock, MessageHook message, QWidget* parent = nullptr);
    ~frmVZ3_Multi() override;

    void setDialogRunner(DialogRunner runner) { m_run = std::move(runner); }
    /// One tick of tmrRefresh.
    void refresh();
    /// A printer button of row row (column 23..27) was pressed.
    void pressKey(int column, int row);
    /// The "SPEED" cell of row row was clicked.
    void clickSpeed(int row);

    Grid* grid() const { return sprdMonitoring; }
    bool refreshRunning() const;

protected:
    void done(int result) override;

private:
    bool present(int row) const;
    int meterOf(int row) const;
    void showComState(int row, const QString& state);

    LinkContext& m_link;
    MessageHook m_message;
    Grid* sprdMonitoring;
    std::unique_ptr<Timer> tmrRefresh;
    DialogRunner m_run = execRunner();
};
