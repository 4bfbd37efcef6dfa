// The writer process is killed with SIGKILL at random moments while it saves data lines and
// rewrites settings: every data file must hold whole lines in order, every settings file the old or
// the new version. VZ3_CRASH_RUNS and VZ3_CRASH_SEED make the long runs of scripts/crash.
#include "CrashWork.h"
#include "shell/PasswordHash.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

int envOr(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class tst_CrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriterLeavesWholeFiles()
    {
        const int runs = envOr("VZ3_CRASH_RUNS", 20);
        QRandomGenerator random(quint32(envOr("VZ3_CRASH_SEED", 13)));
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data"));
        const QString cfg = dir.filePath(QStringLiteral("CFG"));
        QVERIFY(QDir().mkpath(data));
        // The two versions a settings file may hold, written whole by the same functions.
        QList<QHash<QString, QByteArray>> versions(2);
        for (int v = 0; v < 2; ++v) {
            const QString ref = dir.filePath(QStringLiteral("ref%1").arg(v));
            CrashWork::saveSettings(ref, v);
            for (const QString& name : CrashWork::settingsFileNames())
                versions[v][name] = readFile(QDir(ref).filePath(name));
        }
        const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/vz3-crash-writer");
        const QDateTime firstStart(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);

        qint64 settingsChecked = 0;
        int strayFiles = 0;
        for (int run = 0; run < runs; ++run) {
            QProcess process;
            process.start(writer, {data, cfg, QString::number(firstStart.addDays(run).toSecsSinceEpoch())});
            QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
            // Every other kill falls in the start-up, the rest in the steady work after the first round.
            if (run % 2 == 1)
                QVERIFY2(process.waitForReadyRead(30000), "the writer did not start work");
            QThread::usleep(random.bounded(40000));
            ::kill(pid_t(process.processId()), SIGKILL);
            QVERIFY(process.waitForFinished(10000));

            const CrashWork::DataCheck check = CrashWork::checkDataFiles(data);
            QVERIFY2(check.faults.isEmpty(),
                     qPrintable(QStringLiteral("run %1: %2").arg(run).arg(check.faults.join(u'\n'))));
            for (const QString& name : CrashWork::settingsFileNames()) {
                const QString path = QDir(cfg).filePath(name);
                if (!QFile::exists(path))
                    continue; // not written yet in the first run
                const QByteArray bytes = readFile(path);
                if (name == QLatin1String("VZ3.PAS")) {
                    const QString line = QString::fromLatin1(bytes).chopped(2);
                    QVERIFY2(bytes.endsWith("\r\n") && PasswordHash::parse(line), bytes.constData());
                    QVERIFY(PasswordHash::matches(CrashWork::variantPassword(0), line)
                            || PasswordHash::matches(CrashWork::variantPassword(1), line));
                } else {
                    QVERIFY2(bytes == versions[0][name] || bytes == versions[1][name],
                             qPrintable(QStringLiteral("run %1: %2 is neither version").arg(run).arg(name)));
                }
                ++settingsChecked;
            }
            // Temporary files of an interrupted rewrite: counted, then cleared as a later run would not.
            const QStringList all = QDir(cfg).entryList(QDir::Files | QDir::Hidden);
            for (const QString& name : all) {
                if (!CrashWork::settingsFileNames().contains(name)) {
                    ++strayFiles;
                    QFile::remove(QDir(cfg).filePath(name));
                }
            }
        }
        const CrashWork::DataCheck last = CrashWork::checkDataFiles(data);
        QVERIFY(last.lines > 0);
        qInfo(
            "%d kills: %d data files, %lld whole lines checked; %lld settings files checked; %d stray temporary files",
            runs, last.files, last.lines, settingsChecked, strayFiles);
    }
};

QTEST_GUILESS_MAIN(tst_CrashSafety)
#include "tst_CrashSafety.moc"
