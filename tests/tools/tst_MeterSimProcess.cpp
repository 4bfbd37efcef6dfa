/*
 * End-to-end tests that start vz3-meter-sim from VZ3_BIN_DIR and talk to it over the
 * pseudo-terminal it names on its first output line. talksOnAPty checks replies, a silent meter,
 * reply timing, a write read back, reopening the port, shutdown on SIGTERM and the frame log.
 * helpAndBadArguments checks exit codes and which stream the output goes to. The helpers build
 * framed requests with an optional checksum and read until an expected byte count arrives.
 */
#include "protocol/FrameCodec.h"
#include "protocol/RequestCode.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr int kPatienceMs = 5000; // only for failures: a working run never waits this long

/// Writes a request and collects bytes until size bytes have come (or patience runs out).
QByteArray exchange(QSerialPort& port, const QByteArray& request, qsizetype size)
{
    port.write(request);
    port.waitForBytesWritten(kPatienceMs);
    QByteArray got;
    QElapsedTimer patience;
    patience.start();
    // Reading stops at the expected count or when patience runs out, so a short or missing reply
    // returns whatever came instead of hanging.
    while (got.size() < size && patience.elapsed() < kPatienceMs) {
        if (port.bytesAvailable() > 0 || port.waitForReadyRead(50))
            got += port.readAll();
    }
    return got;
}

bool openSimulatorPort(QSerialPort& port, const QString& path)
{
    port.setPortName(path);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    // A pty may refuse line settings; they do not matter to it.
    port.setBaudRate(9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    return true;
}

QByteArray withFrame(const QByteArray& body, int checksumLength)
{
    // With checksumLength 0 the zero run is empty and the frame goes out without a checksum.
    QByteArray frame = "\x02" + body + QByteArray(checksumLength, '0') + "\r\n";
    if (checksumLength > 0)
        mdlVZ3::AppendChecksum(frame);
    return frame;
}

} // namespace

class tst_MeterSimProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void talksOnAPty_data()
    {
        QTest::addColumn<int>("checksumLength");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("minimumLongReplyMs");
        // 32 registers: 171 bytes without checksum, 178 ms on the wire at 9600 baud.
        QTest::newRow("STD paced at 9600")
            << 0 << QStringList{"--protocol", "STD", "--baud", "9600"} << 171 * 10 * 1000 / 9600;
        // An unpaced reply has no wire time to wait for, so only the split's 60 ms gap is
        // guaranteed.
        QTest::newRow("SUM split, unpaced") << 2 << QStringList{"--protocol", "SUM", "--baud", "0", "--split"} << 60;
    }

    void talksOnAPty()
    {
        QFETCH(int, checksumLength);
        QFETCH(QStringList, arguments);
        QFETCH(int, minimumLongReplyMs);
        const int c = checksumLength;

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString link = dir.filePath(QStringLiteral("meters.pty"));
        const QString log = dir.filePath(QStringLiteral("frames.log"));
        QProcess sim;
        // The simulator's stderr passes through to the test output, so its errors show up there.
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start(qEnvironmentVariable("VZ3_BIN_DIR") + QStringLiteral("/vz3-meter-sim"),
                  arguments + QStringList{"--meters", "1,2,3", "--silent", "2", "--link", link, "--log", log});
        QVERIFY2(sim.waitForStarted(kPatienceMs), qPrintable(sim.errorString()));
        // The test waits for a whole line, because that first line is the pty path.
        while (!sim.canReadLine() && sim.waitForReadyRead(kPatienceMs)) { }
        const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY(path.startsWith(u"/dev/"));
        // --link makes a symlink to the pty, and the link must be gone after exit, as checked
        // below.
        QCOMPARE(QFileInfo(link).symLinkTarget(), path);

        QSerialPort port;
        QVERIFY2(openSimulatorPort(port, path), qPrintable(port.errorString()));

        // The silent meter is asked first; had it answered, its reply would come first.
        const QByteArray who1 = withFrame("01WHO,OK,VZ31050033", c);
        // Both requests go out in one write, and only meter 1's reply may arrive, which shows that
        // meter 2, listed as silent, stays quiet.
        QCOMPARE(exchange(port, withFrame("02WHO", c) + withFrame("01WHO", c), who1.size()), who1);

        // A long reply takes at least its time on the wire (or the split's gap).
        const QList<int>& block = RequestCode::parameterBlock(2);
        QCOMPARE(block.size(), 32);
        QElapsedTimer wire;
        wire.start();
        // The expected length is 11 fixed bytes plus 5 per register plus the checksum: 171 bytes
        // for STD and 173 for SUM.
        const QByteArray longReply = exchange(port, mdlVZ3::BuildReadFrame(1, block, 32, c), 11 + 5 * 32 + c);
        const qint64 tookMs = wire.elapsed();
        QCOMPARE(longReply.size(), 11 + 5 * 32 + c);
        QVERIFY(longReply.startsWith("\x02"
                                     "01DRR,OK,"));
        QVERIFY(longReply.endsWith("\r\n"));
        QVERIFY(mdlVZ3::VerifyChecksum(longReply, c));
        QCOMPARE(mdlVZ3::replyValueField(longReply, 0, c), QByteArray("0001")); // SVNO
        QVERIFY2(tookMs >= minimumLongReplyMs, qPrintable(QStringLiteral("%1 ms").arg(tookMs)));

        const QByteArray ack = withFrame("03DWR,OK", c);
        // Meter 3 acknowledges the write of 100 to register 506, and reading it back gives 0064,
        // which is 100 in hex.
        QCOMPARE(exchange(port, mdlVZ3::BuildWriteFrame(3, {506}, {100}, 1, c), ack.size()), ack);
        const QByteArray speed = withFrame("03DRR,OK,0064", c);
        QCOMPARE(exchange(port, mdlVZ3::BuildReadFrame(3, {506}, 1, c), speed.size()), speed);

        // A host that closes and reopens the port finds the meters again.
        port.close();
        QVERIFY2(openSimulatorPort(port, path), qPrintable(port.errorString()));
        QCOMPARE(exchange(port, withFrame("01WHO", c), who1.size()), who1);
        port.close();

        ::kill(pid_t(sim.processId()), SIGTERM);
        QVERIFY(sim.waitForFinished(kPatienceMs));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());

        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(logFile.readAll());
        // The log shows the silent meter's request coming in but no reply going out from meter 2.
        QVERIFY(text.contains(u" in  <STX>02WHO"));
        QVERIFY(text.contains(u" out <STX>01WHO,OK,VZ31050033"));
        QVERIFY(!text.contains(u" out <STX>02"));
    }

    void helpAndBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutContains");
        QTest::newRow("help") << QStringList{"--help"} << 0 << QStringLiteral("--meters");
        // A bad argument exits with code 2 and writes only to stderr. Help exits with 0 and prints
        // the usage text on stdout.
        QTest::newRow("bad address") << QStringList{"--meters", "100"} << 2 << QString();
    }

    void helpAndBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutContains);
        QProcess sim;
        sim.start(qEnvironmentVariable("VZ3_BIN_DIR") + QStringLiteral("/vz3-meter-sim"), arguments);
        QVERIFY(sim.waitForFinished(kPatienceMs));
        QCOMPARE(sim.exitCode(), exitCode);
        const QString out = QString::fromLocal8Bit(sim.readAllStandardOutput());
        if (stdoutContains.isEmpty()) {
            QVERIFY(out.isEmpty());
            QVERIFY(!sim.readAllStandardError().isEmpty());
        } else {
            QVERIFY(out.contains(stdoutContains));
        }
    }
};

QTEST_GUILESS_MAIN(tst_MeterSimProcess)
#include "tst_MeterSimProcess.moc"
