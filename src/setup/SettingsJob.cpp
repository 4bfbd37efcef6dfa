/*
 * Runs a backup of one meter, or a restore to several meters one after the other, by driving a
 * PollEngine and reacting to its signals. readMeter selects a meter or asks its parameter blocks
 * again; each parametersRead then lands in blocksRead, whose action follows m_phase. Reading
 * compares and plans the write steps, Writing places the next step after each read that follows a
 * write, and ReadingBack compares what was sent with the file. finishMeter reports a meter and
 * starts the next, and finishJob reselects the meter that was targeted before. A closed link, a
 * request given up or a meter's refusal ends the current meter early.
 */
#include "setup/SettingsJob.h"

#include "link/LinkContext.h"
#include "link/LinkEvent.h"
#include "link/PollEngine.h"
#include "link/WriteHandOff.h"
#include "protocol/RequestCode.h"
#include "setup/SettingsRegisters.h"

namespace {

// A register absent from the table is named by its number.
QString namesOf(const QList<int>& regs)
{
    QStringList names;
    for (int reg : regs) {
        const SettingsRegister* r = SettingsRegisters::find(reg);
        names << (r ? r->name : QString::number(reg));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

// A write is good only with no read-back mismatch, and a dry run only when every difference could
// have been written; any other outcome fails.
bool MeterRestoreResult::ok() const
{
    if (outcome == Outcome::Written)
        return mismatches.isEmpty();
    if (outcome == Outcome::Compared)
        return std::all_of(differences.begin(), differences.end(),
                           [](const SettingsDifference& d) { return d.writable(); });
    return false;
}

QString MeterRestoreResult::text() const
{
    QString out;
    switch (outcome) {
    case Outcome::Written:
        out = mismatches.isEmpty() ? QStringLiteral("written")
                                   : QStringLiteral("written; %1 read back different").arg(mismatches.size());
        break;
    case Outcome::Compared:
        out = QStringLiteral("compared, nothing written");
        break;
    case Outcome::RefusedByMeter:
        out = QStringLiteral("refused by the meter");
        break;
    case Outcome::NoAnswer:
        out = QStringLiteral("no answer");
        break;
    case Outcome::NotWritable:
        out = QStringLiteral("not written");
        break;
    case Outcome::Locked:
        out = QStringLiteral("refused while locked");
        break;
    }
    return detail.isEmpty() ? out : out + QStringLiteral(": ") + detail;
}

SettingsJob::SettingsJob(PollEngine& engine, std::function<bool()> locked, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_locked(locked ? std::move(locked) : [] { return false; })
{
    connect(&m_engine, &PollEngine::linkEvent, this, &SettingsJob::onLinkEvent);
    connect(&m_engine, &PollEngine::parametersRead, this, &SettingsJob::onParametersRead);
    // The refusal's second argument is not used; only the meter matters here.
    connect(&m_engine, &PollEngine::writeRefusedByMeter, this, [this](int meter, int) { onWriteRefused(meter); });
}

SettingsJob::~SettingsJob() = default;

bool SettingsJob::backup(int meter, const QDateTime& now)
{
    if (running())
        return false;
    m_backup = true;
    m_linkClosed = false;
    m_now = now;
    // The meter targeted before the job, selected again at the end so the poll returns to it.
    m_reselect = m_engine.context().poll.TargetMeter;
    m_meters = {meter};
    m_index = 0;
    m_result = {};
    m_result.meter = meter;
    readMeter(meter);
    return true;
}

bool SettingsJob::restore(const MeterSettings& file, const QList<int>& meters, std::optional<QList<int>> ticks,
                          bool strict, bool dryRun)
{
    // An empty meter list or a job already running starts nothing and emits no signal.
    if (running() || meters.isEmpty())
        return false;
    m_backup = false;
    m_file = file;
    m_meters = meters;
    m_index = 0;
    m_ticks = std::move(ticks);
    m_strict = strict;
    m_dryRun = dryRun;
    // Each meter's ok() is folded into this, and it becomes the argument of finished().
    m_allOk = true;
    m_linkClosed = false;
    m_reselect = m_engine.context().poll.TargetMeter;
    startMeter();
    return true;
}

void SettingsJob::startMeter()
{
    m_result = {};
    m_result.meter = m_meters.value(m_index);
    m_steps.clear();
    m_step = 0;
    m_stepsDone = 0;
    // A dry run only reads, so a lock does not stop it. Otherwise a locked meter ends as Locked
    // without being read, and the next one starts.
    if (!m_dryRun && m_locked()) {
        m_phase = Phase::Reading;
        finishMeter(MeterRestoreResult::Outcome::Locked);
        return;
    }
    readMeter(m_result.meter);
}

void SettingsJob::readMeter(int meter)
{
    LinkContext& link = m_engine.context();
    const MeterRoster& roster = link.tables.roster;
    const int index = roster.indexOf(meter);
    m_phase = Phase::Reading;
    QString why;
    if (m_linkClosed || !m_engine.online())
        why = QStringLiteral("the link is not open");
    else if (index < 0)
        why = QStringLiteral("meter %1 is not in the roster").arg(meter);
    else if (!roster.Responding.value(index))
        why = QStringLiteral("meter %1 did not answer when the link was opened").arg(meter);
    // A backup ends the whole job with failure, while a restore ends only this meter as NoAnswer.
    // After the link closes, every later meter fails here at once without being tried.
    if (!why.isEmpty()) {
        if (m_backup) {
            m_phase = Phase::Idle;
            Q_EMIT backupFailed(why);
            Q_EMIT finished(false);
        } else {
            finishMeter(MeterRestoreResult::Outcome::NoAnswer, why);
        }
        return;
    }
    // The blocks are read again even for the selected meter: what was read earlier may be stale.
    if (link.poll.TargetMeter == meter) {
        link.poll.PendingCode = RequestCode::kParamBlock1;
        return;
    }
    // selectMeter takes the roster position counted from 1.
    if (!m_engine.selectMeter(index + 1)) {
        // Nothing would read it: say so instead of waiting for ever.
        const QString why = QStringLiteral("meter %1 cannot be selected now").arg(meter);
        if (m_backup) {
            m_phase = Phase::Idle;
            Q_EMIT backupFailed(why);
            Q_EMIT finished(false);
        } else {
            finishMeter(MeterRestoreResult::Outcome::NoAnswer, why);
        }
    }
}

void SettingsJob::onLinkEvent(const LinkEvent& event)
{
    if (!running())
        return;
    const int meter = m_result.meter;
    switch (event.kind) {
    case LinkEvent::Kind::PortClosed:
        if (m_backup) {
            m_phase = Phase::Idle;
            Q_EMIT backupFailed(QStringLiteral("the link closed"));
            Q_EMIT finished(false);
            return;
        }
        // Nothing more can be sent to this meter or the ones after it.
        m_linkClosed = true;
        finishMeter(MeterRestoreResult::Outcome::NoAnswer, QStringLiteral("the link closed"));
        return;
    case LinkEvent::Kind::RequestGivenUp:
        if (event.meter != meter)
            return;
        if (m_backup) {
            m_phase = Phase::Idle;
            Q_EMIT backupFailed(QStringLiteral("meter %1 did not answer").arg(meter));
            Q_EMIT finished(false);
            return;
        }
        // While writing, m_step already points past the step in flight, so m_step - 1 names the
        // registers whose write was lost.
        finishMeter(MeterRestoreResult::Outcome::NoAnswer,
                    m_phase == Phase::Writing && m_step > 0
                        ? QStringLiteral("%1 not written").arg(namesOf(m_steps[m_step - 1].registers))
                        : QStringLiteral("its parameters could not be read"));
        return;
    default:
        return;
    }
}

void SettingsJob::onParametersRead(int meter)
{
    if (running() && meter == m_result.meter)
        blocksRead();
}

void SettingsJob::onWriteRefused(int meter)
{
    if (!running() || meter != m_result.meter || m_phase != Phase::Writing)
        return;
    // Not sent again: the operator decides what to do about a meter that says no.
    m_engine.dropWrite();
    finishMeter(MeterRestoreResult::Outcome::RefusedByMeter,
                m_step > 0 ? QStringLiteral("%1 not written").arg(namesOf(m_steps[m_step - 1].registers)) : QString());
}

void SettingsJob::blocksRead()
{
    const ParameterMap& map = m_engine.context().parameters;
    const int meter = m_result.meter;
    // The backup ends here: the phase goes idle before the signals, and the previously targeted
    // meter is selected again if it differs from this one.
    if (m_backup) {
        const MeterRoster& roster = m_engine.context().tables.roster;
        const QString description = roster.Descriptions.value(roster.indexOf(meter));
        m_phase = Phase::Idle;
        const MeterSettings settings = MeterSettings::of(map, meter, description, m_now);
        if (m_reselect != 0 && m_reselect != meter)
            m_engine.selectMeter(roster.indexOf(m_reselect) + 1);
        Q_EMIT settingsRead(settings);
        Q_EMIT finished(true);
        return;
    }
    switch (m_phase) {
    case Phase::Reading: {
        m_result.differences = SettingsDiff::differences(map, m_file);
        Q_EMIT differencesFound(meter, m_result.differences);
        // The job may no longer be running after differencesFound, and then nothing is written.
        if (!running())
            return;
        for (const SettingsDifference& d : m_result.differences) {
            // In strict mode the first unwritable row ends the meter as NotWritable, with the
            // first line of its refusal.
            if (m_strict && !d.writable()) {
                finishMeter(MeterRestoreResult::Outcome::NotWritable, d.refusal->section(u'\n', 0, 0));
                return;
            }
        }
        if (m_dryRun) {
            finishMeter(MeterRestoreResult::Outcome::Compared);
            return;
        }
        // The caller's ticks, or the defaults when none were given, are settled either way, so a
        // ticked unwritable row is never written.
        m_ticked = SettingsDiff::settleTicks(m_result.differences,
                                             m_ticks ? *m_ticks : SettingsDiff::defaultTicks(m_result.differences));
        m_steps = RestorePlan::steps(m_ticked);
        // Every planned register counts as sent for now; finishMeter keeps only the steps done
        // when the meter fails.
        noteSent();
        m_phase = Phase::Writing;
        nextStep();
        return;
    }
    case Phase::Writing:
        // A read that arrives while writing follows the write of step m_step - 1, so that many
        // steps count as done.
        m_stepsDone = m_step;
        if (m_steps.value(m_step - 1).code == RequestCode::kWriteInputType)
            followNewDecimals(map);
        nextStep();
        return;
    case Phase::ReadingBack:
        // Only registers that were sent are compared with the file; others that differ are not
        // reported.
        for (int reg : m_result.sent) {
            const qint64 back = map.raw(reg);
            if (back != m_file.values.value(reg)) {
                const SettingsRegister* r = SettingsRegisters::find(reg);
                m_result.mismatches << ReadBackMismatch{reg, r ? r->name : QString(), m_file.values.value(reg), back};
            }
        }
        finishMeter(MeterRestoreResult::Outcome::Written);
        return;
    case Phase::Idle:
        return;
    }
}

void SettingsJob::noteSent()
{
    m_result.sent.clear();
    for (const RestoreStep& step : m_steps)
        m_result.sent += step.registers;
}

void SettingsJob::followNewDecimals(const ParameterMap& map)
{
    // A new input type or decimal point changes the raw values of every value with decimals: one that
    // agreed with the file before may differ now, and is written as the file has it.
    const auto inInputGroup = [](int reg) {
        const SettingsRegister* r = SettingsRegisters::find(reg);
        return r && (r->code == RequestCode::kWriteInputType || r->code == RequestCode::kWriteInputRange);
    };
    // The rows compared before the write were shown to the operator, and their ticks stand. Only
    // registers that start to differ after the type write are added. For example, one whose raw
    // value matched the file's 250 but reads 2500 afterwards is added.
    QList<int> shownBefore;
    for (const SettingsDifference& d : m_result.differences)
        shownBefore << d.reg;
    QList<int> rest;
    for (int reg : m_ticked)
        if (!inInputGroup(reg))
            rest << reg;
    for (const SettingsDifference& d : SettingsDiff::differences(map, m_file))
        if (d.writable() && !shownBefore.contains(d.reg) && !rest.contains(d.reg) && !inInputGroup(d.reg))
            rest << d.reg;
    // Steps already placed are kept, and the rest is planned again without the input group, which
    // has been written already.
    m_steps = m_steps.mid(0, m_step) + RestorePlan::steps(rest);
    noteSent();
}

void SettingsJob::nextStep()
{
    LinkContext& link = m_engine.context();
    // Checked before every step, so a lock that comes mid-restore stops the remaining writes.
    if (m_locked()) {
        finishMeter(MeterRestoreResult::Outcome::Locked,
                    m_step > 0 ? QStringLiteral("the rest not written") : QString());
        return;
    }
    // After the last step the phase turns to ReadingBack, so the next parametersRead is compared
    // with the file.
    if (m_step >= m_steps.size()) {
        // What the meter holds now, all four blocks, for the read-back.
        m_phase = Phase::ReadingBack;
        link.poll.PendingCode = RequestCode::kParamBlock1;
        return;
    }
    // m_step moves on as the write is placed, which the error details use to name the step in
    // flight.
    const PlacedWrite write = RestorePlan::write(m_steps[m_step++], link.parameters, m_file);
    placeWrite(link.poll, link.write, write);
}

void SettingsJob::finishMeter(MeterRestoreResult::Outcome outcome, const QString& detail)
{
    m_result.outcome = outcome;
    m_result.detail = detail;
    // Written and Compared keep the list made by noteSent.
    if (outcome != MeterRestoreResult::Outcome::Written && outcome != MeterRestoreResult::Outcome::Compared) {
        // Only what the meter took and was read back after counts as sent.
        QList<int> sent;
        for (int k = 0; k < m_stepsDone && k < m_steps.size(); ++k)
            sent += m_steps[k].registers;
        m_result.sent = sent;
    }
    // Copied before the signal, because startMeter clears m_result for the next meter.
    const MeterRestoreResult result = m_result;
    m_allOk = m_allOk && result.ok();
    ++m_index;
    Q_EMIT meterFinished(result);
    if (m_index < m_meters.size())
        startMeter();
    else
        finishJob(m_allOk);
}

void SettingsJob::finishJob(bool ok)
{
    m_phase = Phase::Idle;
    const MeterRoster& roster = m_engine.context().tables.roster;
    const int index = roster.indexOf(m_reselect);
    // The previous target is selected again only if there was one, it is not already targeted, it
    // is in the roster and the link is online.
    if (m_reselect != 0 && m_engine.context().poll.TargetMeter != m_reselect && index >= 0 && m_engine.online())
        m_engine.selectMeter(index + 1);
    Q_EMIT finished(ok);
}
