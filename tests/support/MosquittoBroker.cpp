/*
 * Runs a private Mosquitto broker and a mosquitto_sub client as child processes for tests. The
 * broker's configuration, and its password file when a user is given, go into a temporary folder;
 * the broker listens on a loopback port picked once at construction and reused by every later
 * start. start() counts the broker ready only when a TCP connect to that port succeeds, retrying
 * each time the broker prints a line. BrokerSubscriber launches mosquitto_sub with debug output
 * and a tab-separated message format, waits for the subscription's acknowledgement and parses each
 * output line into a Message.
 */
#include "MosquittoBroker.h"

#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binding port 0 lets the system choose a free port, read back by getsockname; the socket is
// closed again, so the port stays free only until someone else takes it. Returns 0 on failure.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t length = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// A completed connect proves a listener is open; the connection is dropped at once.
bool listening(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

} // namespace

MosquittoBroker::MosquittoBroker(const QString& user, const QString& password, const QByteArray& listenerOptions)
    : m_port(freePort())
{
    // The caller's listener options follow the listener line, so they apply to this listener.
    QByteArray config = "listener " + QByteArray::number(m_port) + " 127.0.0.1\n" + listenerOptions
        + "persistence false\n"
          "log_dest stdout\n";
    if (user.isEmpty()) {
        config += "allow_anonymous true\n";
    } else {
        const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
        // -c creates the file anew and -b takes the password from the command line instead of
        // asking for it.
        QProcess::execute(QStringLiteral("mosquitto_passwd"),
                          {QStringLiteral("-c"), QStringLiteral("-b"), passwords, user, password});
        // ReadOther lets the broker read the file when it runs as another user.
        QFile::setPermissions(passwords, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        config += "allow_anonymous false\npassword_file " + passwords.toLocal8Bit() + "\n";
    }
    QFile file(m_dir.filePath(QStringLiteral("mosquitto.conf")));
    if (file.open(QIODevice::WriteOnly))
        file.write(config);
    file.close();
    // Root hands the broker to the "mosquitto" user, who must read the folder.
    QFile::setPermissions(m_dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Line-buffered, so that what it says of its start comes while it starts.
    m_process.setProgram(QStringLiteral("stdbuf"));
    m_process.setArguments({QStringLiteral("-oL"), QStringLiteral("mosquitto"), QStringLiteral("-c"), file.fileName()});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    start();
}

bool MosquittoBroker::start()
{
    // A port of 0 means no free port was found, and the broker is never started.
    if (m_port == 0)
        return false;
    // A broker still running is only waited for, not started twice.
    if (m_process.state() == QProcess::NotRunning) {
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
    }
    // The broker says each step of its start, the last once its listener is open: each line it says
    // is a moment to look again.
    QElapsedTimer waited;
    waited.start();
    // The 5000 ms budget covers the whole wait; it also fails when the broker prints nothing more
    // in the time left, for example because it has exited.
    while (!listening(m_port)) {
        const qint64 left = 5000 - waited.elapsed();
        if (left <= 0 || !m_process.waitForReadyRead(int(left)))
            return false;
        m_output += m_process.readAll();
    }
    return true;
}

void MosquittoBroker::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A process stopped by SIGSTOP does not act on SIGTERM until continued, so the broker is
    // thawed first.
    thaw();
    m_process.terminate();
    // SIGKILL only when SIGTERM did not end it within 3 s.
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(1000);
}

void MosquittoBroker::freeze()
{
    // processId() is 0 while no process runs, so freezing or thawing a stopped broker does
    // nothing.
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void MosquittoBroker::thaw()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

QString MosquittoBroker::output()
{
    m_output += m_process.readAll();
    return QString::fromLocal8Bit(m_output);
}

BrokerSubscriber::BrokerSubscriber(int port, const QString& topicFilter)
{
    // Line-buffered: its debug lines (the subscription's acknowledgement) must come when printed.
    m_process.setProgram(QStringLiteral("stdbuf"));
    // -q 1 subscribes at QoS 1; -d prints the client's protocol steps, among them the SUBACK line;
    // -F prints each message as MSG, the retained flag, the topic and the payload, separated by
    // tabs.
    m_process.setArguments({QStringLiteral("-oL"), QStringLiteral("mosquitto_sub"), QStringLiteral("-h"),
                            QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                            QStringLiteral("-t"), topicFilter, QStringLiteral("-q"), QStringLiteral("1"),
                            QStringLiteral("-d"), QStringLiteral("-F"), QStringLiteral("MSG\t%r\t%t\t%p")});
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return;
    QElapsedTimer waited;
    waited.start();
    // Stops waiting on the acknowledgement, on 5 s passing or on the client exiting; ok() then
    // stays false.
    while (!m_subscribed && waited.elapsed() < 5000 && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        readAvailable();
    }
}

BrokerSubscriber::~BrokerSubscriber()
{
    m_process.kill();
    m_process.waitForFinished(2000);
}

void BrokerSubscriber::readAvailable()
{
    // An unfinished last line stays in m_partial until its newline arrives on a later read.
    m_partial += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        if (line.contains("received SUBACK"))
            m_subscribed = true;
        if (!line.startsWith("MSG\t"))
            continue;
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() < 4)
            continue;
        // The payload is everything after the third tab, not parts[3], so tabs inside it survive:
        // for "MSG\t0\ta/b\tx\ty" it is "x\ty", starting after the three field lengths plus three
        // tabs.
        m_messages.append({parts[1] == "1", QString::fromUtf8(parts[2]),
                           line.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3)});
    }
}

const QList<BrokerSubscriber::Message>& BrokerSubscriber::messages()
{
    // A zero timeout only picks up output already waiting, without blocking.
    m_process.waitForReadyRead(0);
    readAvailable();
    return m_messages;
}

QList<BrokerSubscriber::Message> BrokerSubscriber::on(const QString& topic)
{
    QList<Message> found;
    // Matches the exact topic string, not topic filter wildcards.
    for (const Message& m : messages())
        if (m.topic == topic)
            found.append(m);
    return found;
}
