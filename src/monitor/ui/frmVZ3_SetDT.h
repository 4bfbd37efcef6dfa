#pragma once
#include "link/WriteHandOff.h"

#include <QDialog>
#include <functional>
#include <memory>

class Clock;
class Grid;
class QLabel;
class QPushButton;
class Timer;

/// The meter clock dialog: the computer's clock, a toggle that copies it into the entry every
/// second, the date and time to set, and Set, which hands the six-register write over (the dialog
/// stays open).
class frmVZ3_SetDT final : public QDialog {
    Q_OBJECT
public:
    using placeWrite = std::function<void(const PlacedWrite&)>;
    static inline const QColor kSyncOn{0xFF, 0xC0, 0xFF};

    frmVZ3_SetDT(Clock& clock, placeWrite place, QWidget* parent = nullptr);
    ~frmVZ3_SetDT() override;

    /// One tick of tmrDT.
    void tick();
    void toggleSync();
    bool syncOn() const { return m_sync; }
    /// Set: places the write when both cells hold a valid date and time; false when nothing was sent.
    bool set();

    QString pcClock() const;
    QString dateCell() const;
    QString timeCell() const;
    void setCells(const QString& date, const QString& time);
    Grid* entry() const { return sprdDT; }

protected:
    void done(int result) override;

private:
    void showSync();

    Clock& m_clock;
    placeWrite m_place;
    QLabel* lblDT;
    QPushButton* btnSameDT1;
    Grid* sprdDT;
    std::unique_ptr<Timer> tmrDT;
    bool m_sync = false;
};
