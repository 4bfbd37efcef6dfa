/*
 * Runs a settings backup or restore from the command line. start checks the request and, for a
 * restore, the file, then asks the poll engine for the port; onOnline starts the job once the link
 * is up. The job's signals become lines on the out and err callbacks. When the job ends, the
 * command closes the port and ends on the PortClosed event. m_exitCode collects failures along the
 * way, and finish emits finished once.
 */
#include "setup/SettingsCommand.h"

#include "link/LinkContext.h"
#include "link/LinkEvent.h"
#include "link/PollEngine.h"
#include "setup/SettingsJob.h"

namespace {

QString meterText(int meter)
{
    // Two digits with a leading zero: meter 7 prints as "meter 07".
    return QStringLiteral("meter %1").arg(meter, 2, 10, QLatin1Char('0'));
}

/// The differences as a plain table, one register a line.
QStringList differenceLines(int meter, const QList<SettingsDifference>& rows)
{
    QStringList out{QStringLiteral("%1: %2 register(s) differ").arg(meterText(meter)).arg(rows.size())};
    if (rows.isEmpty())
        return out;
    out << QStringLiteral("  reg   name    meter now  file       note");
    for (const SettingsDifference& d : rows) {
        const QString note = d.refusal ? QString(*d.refusal).replace(u'\n', QStringLiteral("; "))
                                       : (d.followsInputType ? QStringLiteral("follows the input type") : QString());
        // The register is zero-padded to four digits, and the name and both values are
        // left-aligned in 7 and 10 columns. Trimming drops the padding left by an empty note, then
        // the two-space indent is put back.
        out << QStringLiteral("  %1  %2 %3 %4 %5")
                   .arg(d.reg, 4, 10, QLatin1Char('0'))
                   .arg(d.name, -7)
                   .arg(d.meterText, -10)
                   .arg(d.fileText, -10)
                   .arg(note)
                   .trimmed()
                   .prepend(QStringLiteral("  "));
    }
    return out;
}

} // namespace

std::optional<QList<int>> SettingsCommand::meterList(const QString& text)
{
    QList<int> out;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int meter = part.trimmed().toInt(&ok);
        // A part that is not a number in 1..99, or that repeats an earlier one, rejects the whole
        // list. An empty text splits into one empty part and is rejected too.
        if (!ok || meter < 1 || meter > 99 || out.contains(meter))
            return std::nullopt;
        out << meter;
    }
    return out;
}

SettingsCommand::SettingsCommand(LinkContext& link, SerialPort& port, Clock& clock,
                                 std::function<void(const QString&)> out, std::function<void(const QString&)> err,
                                 QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_engine(std::make_unique<PollEngine>(link, port, clock))
    , m_out(std::move(out))
    , m_err(std::move(err))
{
    // Connected before the job: the command knows the link is down before the job reports on it.
    connect(m_engine.get(), &PollEngine::linkEvent, this, &SettingsCommand::onLinkEvent);
    connect(m_engine.get(), &PollEngine::onlineChanged, this, &SettingsCommand::onOnline);
    m_job = std::make_unique<SettingsJob>(*m_engine);
    connect(m_job.get(), &SettingsJob::differencesFound, this,
            [this](int meter, const QList<SettingsDifference>& rows) {
                for (const QString& line : differenceLines(meter, rows))
                    m_out(line);
            });
    connect(m_job.get(), &SettingsJob::meterFinished, this, &SettingsCommand::onMeterFinished);
    connect(m_job.get(), &SettingsJob::settingsRead, this, [this](const MeterSettings& settings) {
        QString reason;
        // A failed save only sets the exit code here; the message names the target file and the
        // reason save gave.
        if (MeterSettingsFile::save(m_request.file, settings, &reason)) {
            m_out(QStringLiteral("%1: settings saved to %2").arg(meterText(settings.meter), m_request.file));
        } else {
            m_err(QStringLiteral("%1 could not be written: %2").arg(m_request.file, reason));
            m_exitCode = kFailed;
        }
    });
    connect(m_job.get(), &SettingsJob::backupFailed, this, [this](const QString& why) {
        // The backup covers only the first listed meter, so that meter is the one named here.
        m_err(QStringLiteral("%1: not saved: %2").arg(meterText(m_request.meters.value(0)), why));
    });
    connect(m_job.get(), &SettingsJob::finished, this, [this](bool ok) {
        if (!ok)
            m_exitCode = kFailed;
        // When the port already closed during the job, there is no close to wait for, so the
        // command ends now.
        if (m_linkDown) {
            finish(m_exitCode);
            return;
        }
        // The link closes between two exchanges; the command ends when it has.
        m_closing = true;
        m_engine->portCommand();
    });
}

SettingsCommand::~SettingsCommand() = default;

bool SettingsCommand::start(const Request& request, const QDateTime& now)
{
    m_request = request;
    m_now = now;
    // Each refusal returns false after finish(kBadInput), and no port is asked for.
    if (request.meters.isEmpty() || request.file.isEmpty()) {
        m_err(QStringLiteral("a meter and a file are needed"));
        finish(kBadInput);
        return false;
    }
    if (!request.backup) {
        const MeterSettingsFile::ReadResult read = MeterSettingsFile::load(request.file);
        if (!read.settings) {
            m_err(QStringLiteral("%1: %2").arg(request.file, read.error));
            finish(kBadInput);
            return false;
        }
        m_file = *read.settings;
        // Checked on its own before anything is opened: a value no register can take refuses the file;
        // what depends on the meter is checked against each before anything is sent to it.
        const QMap<int, QString> refused = SettingsDiff::unholdable(m_file);
        if (!refused.isEmpty()) {
            // Only the refusal for the lowest-numbered register is reported, with its newlines
            // joined by "; ".
            m_err(QStringLiteral("%1: %2").arg(request.file,
                                               QString(refused.first()).replace(u'\n', QStringLiteral("; "))));
            finish(kBadInput);
            return false;
        }
    }
    m_engine->portCommand();
    return true;
}

void SettingsCommand::onOnline(bool online)
{
    // Going offline, the command's own close, or the link coming back while the job runs never
    // starts a second job.
    if (!online || m_closing || m_job->running())
        return;
    if (m_request.backup)
        m_job->backup(m_request.meters.value(0), m_now);
    else
        m_job->restore(m_file, m_request.meters, std::nullopt, true, m_request.dryRun);
}

void SettingsCommand::onLinkEvent(const LinkEvent& event)
{
    switch (event.kind) {
    case LinkEvent::Kind::PortOpenFailed:
        m_err(QStringLiteral("port %1 could not be opened: %2").arg(event.port, event.reason));
        finish(kFailed);
        return;
    case LinkEvent::Kind::PortClosed:
        m_linkDown = true;
        // A close the command asked for is expected; any other close is reported and fails the
        // run.
        if (!m_closing) {
            m_err(QStringLiteral("port %1 closed before the job was done%2")
                      .arg(event.port, event.reason.isEmpty() ? QString() : QStringLiteral(": ") + event.reason));
            m_exitCode = kFailed;
        }
        // While the job still runs, its finished handler ends the command, since m_linkDown is now
        // set.
        if (!m_job->running())
            finish(m_exitCode);
        return;
    default:
        return;
    }
}

void SettingsCommand::onMeterFinished(const MeterRestoreResult& result)
{
    m_out(QStringLiteral("%1: %2").arg(meterText(result.meter), result.text()));
    // Each register that read back differently gets its own indented line with the written and
    // read values.
    for (const ReadBackMismatch& m : result.mismatches)
        m_out(QStringLiteral("  %1 %2: wrote %3, reads %4")
                  .arg(m.reg, 4, 10, QLatin1Char('0'))
                  .arg(m.name)
                  .arg(m.written)
                  .arg(m.readBack));
}

void SettingsCommand::finish(int exitCode)
{
    // Several paths can reach finish, such as a port close followed by the job's finished signal;
    // only the first exit code is emitted.
    if (m_done)
        return;
    m_done = true;
    Q_EMIT finished(exitCode);
}
