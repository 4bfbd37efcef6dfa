/*
 * Runs the meter simulator from the folder named by VZ3_BIN_DIR and reads its device path from its
 * first output line, and reads its log back for tests.
 */
#include "SimulatorProcess.h"

#include <QFile>

SimulatorProcess::SimulatorProcess(const QStringList& arguments)
{
    m_process.setProgram(qEnvironmentVariable("VZ3_BIN_DIR") + QStringLiteral("/vz3-meter-sim"));
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return;
    // Up to 50 waits of 100 ms for a whole line; when none comes the path is empty.
    for (int i = 0; i < 50 && !m_process.canReadLine(); ++i)
        m_process.waitForReadyRead(100);
    m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

void SimulatorProcess::terminate()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, SIGKILL only if it has not ended within 3 s.
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

void SimulatorProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(3000);
}

QHash<int, qint64> SimulatorProcess::requestsPerMeter(const QString& logPath)
{
    QHash<int, qint64> asked;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return asked;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine();
        const qsizetype at = line.indexOf(" in  <STX>");
        if (at >= 0)
            ++asked[line.mid(at + 10, 2).toInt()];
    }
    return asked;
}

QDateTime SimulatorProcess::lastLoggedAt(const QString& logPath, const QByteArray& text)
{
    QDateTime at;
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return at;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine();
        if (line.contains(text))
            at = QDateTime::fromString(QString::fromLatin1(line.left(23)), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    return at;
}
