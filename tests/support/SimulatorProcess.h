#pragma once
#include <QDateTime>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

/// vz3-meter-sim from the build's bin folder (VZ3_BIN_DIR), started for one test: its first output
/// line is the pty path. Ended with SIGTERM by default when the test is done.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const QStringList& arguments);
    ~SimulatorProcess() { terminate(); }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    /// Empty when the simulator did not start or printed no path.
    QString path() const { return m_path; }
    /// SIGTERM, then SIGKILL if it does not end: a clean shutdown.
    void terminate();
    /// SIGKILL: no chance to tidy up, as when it crashes.
    void kill();
    /// The process, for a test that stops and continues it (SIGSTOP, SIGCONT).
    qint64 processId() const { return m_process.processId(); }
    /// From a --log file: how many requests reached each meter address.
    static QHash<int, qint64> requestsPerMeter(const QString& logPath);
    /// From a --log file: when the last line that holds text was logged; invalid when none does.
    static QDateTime lastLoggedAt(const QString& logPath, const QByteArray& text);

private:
    QProcess m_process;
    QString m_path;
};
