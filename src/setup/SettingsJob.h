#pragma once
#include "setup/MeterSettings.h"
#include "setup/RestorePlan.h"
#include "setup/SettingsDiff.h"

#include <QObject>
#include <functional>
#include <optional>

class ParameterMap;
class PollEngine;
struct LinkEvent;

/// A register that read back other than it was written.
struct ReadBackMismatch {
    int reg = 0;
    QString name;
    qint64 written = 0;
    qint64 readBack = 0;
    bool operator==(const ReadBackMismatch&) const = default;
};

/// What became of one meter's restore.
struct MeterRestoreResult {
    enum class Outcome {
        Written,        ///< every ticked register sent; mismatches lists what read back different
        Compared,       ///< a dry run: read and compared, nothing sent
        RefusedByMeter, ///< the meter answered NG; nothing more was sent to it
        NoAnswer,       ///< the meter did not answer (or the link closed); nothing more was sent to it
        NotWritable,    ///< a value of the file cannot be written to it; nothing was sent
        Locked,         ///< writes are refused while the program is locked; nothing was sent
    };
    int meter = 0;
    Outcome outcome = Outcome::NoAnswer;
    QList<SettingsDifference> differences; ///< as the meter stood before
    QList<int> sent;                       ///< registers written from the file, in send order
    QList<ReadBackMismatch> mismatches;
    QString detail; ///< the refused write, the unwritable value ...

    /// Every register sent reads back as written (a dry run: every difference can be written).
    bool ok() const;
    /// "written", "refused by the meter", "no answer" ... with the detail.
    QString text() const;
};

/// Saves and restores meters' settings through the poll engine's public write path: it selects a
/// meter, has its blocks read, places one write at a time the way the group dialogs do and waits for
/// the engine to read the blocks again before the next. A meter that does not answer or refuses a
/// write gets nothing more; nothing is sent again later. Knows no widget.
class SettingsJob final : public QObject {
    Q_OBJECT
public:
    SettingsJob(PollEngine& engine, std::function<bool()> locked = {}, QObject* parent = nullptr);
    ~SettingsJob() override;

    /// Reads the meter's blocks again and hands its settings over (settingsRead), or says why not.
    bool backup(int meter, const QDateTime& now);
    /// Writes the file to each meter in turn. ticks: the registers to write (each meter's writable
    /// differences among them); none: every writable difference. strict: a meter with a difference that
    /// cannot be written gets nothing. dryRun: read and compare only.
    bool restore(const MeterSettings& file, const QList<int>& meters, std::optional<QList<int>> ticks = std::nullopt,
                 bool strict = false, bool dryRun = false);
    bool running() const { return m_phase != Phase::Idle; }

Q_SIGNALS:
    void settingsRead(const MeterSettings& settings);
    void backupFailed(const QString& why);
    /// A meter's blocks were read and compared, before anything is written to it.
    void differencesFound(int meter, const QList<SettingsDifference>& differences);
    void meterFinished(const MeterRestoreResult& result);
    /// The whole job is over: every meter ok (a backup: the settings were read).
    void finished(bool ok);

private:
    enum class Phase { Idle, Reading, Writing, ReadingBack };

    void onLinkEvent(const LinkEvent& event);
    void onParametersRead(int meter);
    void onWriteRefused(int meter);
    void readMeter(int meter);
    void blocksRead();
    void startMeter();
    void nextStep();
    void noteSent();
    void followNewDecimals(const ParameterMap& map);
    void finishMeter(MeterRestoreResult::Outcome outcome, const QString& detail = {});
    void finishJob(bool ok);

    PollEngine& m_engine;
    std::function<bool()> m_locked;
    Phase m_phase = Phase::Idle;
    bool m_backup = false;
    QDateTime m_now;
    int m_reselect = 0; ///< the meter selected before the job; selected again at its end

    MeterSettings m_file;
    QList<int> m_meters;
    int m_index = 0;
    std::optional<QList<int>> m_ticks;
    bool m_strict = false;
    bool m_dryRun = false;
    bool m_allOk = true;
    bool m_linkClosed = false;

    MeterRestoreResult m_result;
    QList<int> m_ticked;
    QList<RestoreStep> m_steps;
    int m_step = 0;      ///< steps placed
    int m_stepsDone = 0; ///< steps taken by the meter and read back
};

Q_DECLARE_METATYPE(MeterRestoreResult)
Q_DECLARE_METATYPE(MeterSettings)
