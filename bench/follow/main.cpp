// vz3-bench-follow --write FILE SECONDS: appends a line a second to FILE, its time one second after
// the last line's, as VZ3 logs.
// vz3-bench-follow FILE SECONDS: opens FILE in a viewer main window (offscreen), turns File > Follow
// on and, after a first update, measures the process's CPU time for SECONDS; prints "cpu_ms N",
// "seconds N", "updates N" and the bytes read per update ("update_bytes N", one line each).
// VZ3_FOLLOW_SHOT=FILE.png also saves the window after the last update.
#include "viewer/TimeStamp.h"
#include "viewer/ui/FollowController.h"
#include "viewer/ui/frmGV_Main.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

int write(const QString& path, int seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return 1;
    file.seek(std::max<qint64>(0, file.size() - 200));
    const QList<QByteArray> tail = file.readAll().split('\n');
    const QList<QByteArray> last = tail.size() > 1 ? tail[tail.size() - 2].split('\t') : QList<QByteArray>{};
    const auto t = last.size() == 5 ? TimeStamp::parse(std::string_view(QByteArray(last[0] + ' ' + last[1]).constData())) : std::nullopt;
    if (!t)
        return 1;
    for (int i = 1; i <= seconds; ++i) {
        char text[TimeStamp::kTextLength + 1] = {};
        TimeStamp::format(*t + i, text);
        text[10] = '\t';
        const QByteArray line = QByteArray(text) + "\t250.0\t249." + QByteArray::number(i % 10) + "\t35.5\r\n";
        file.write(line);
        file.flush();
        QThread::sleep(1);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 3 && std::strcmp(argv[1], "--write") == 0)
        return write(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int seconds = std::atoi(argv[2]);
    QTemporaryDir dir;
    GViewEnvironment env{ProgramFolder(dir.path(), dir.filePath("home")), {}, {}, {}, {}, {}};
    frmGV_Main window(env);
    window.resize(1280, 800);
    window.show();
    window.loadInBackground(path);
    while (window.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    window.action(GViewCommand::Follow)->trigger();
    FollowController& follow = window.follow();
    if (!follow.isOn())
        return 1;
    // From the first update on: the read of the whole file when Follow starts is not following.
    // The waits sleep in the event loop (processEvents with a time limit would spin).
    QEventLoop loop;
    QTimer check;
    check.setInterval(100);
    const int before = follow.updates();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (follow.updates() != before)
            loop.quit();
    });
    check.start();
    loop.exec();
    std::printf("update_bytes %lld\n", (long long)follow.lastBytesRead());
    const int first = follow.updates();
    const double start = cpuMs();
    QElapsedTimer wall;
    wall.start();
    int seen = first;
    QObject::disconnect(&check, nullptr, &loop, nullptr);
    // Each update's bytes are noted once a second, well apart from the polls.
    check.setInterval(1000);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (follow.updates() != seen) {
            seen = follow.updates();
            std::printf("update_bytes %lld\n", (long long)follow.lastBytesRead());
        }
    });
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuMs() - start;
    // VZ3_FOLLOW_SHOT names a PNG for the window as it stands after the last update, to look at.
    if (const QString shot = qEnvironmentVariable("VZ3_FOLLOW_SHOT"); !shot.isEmpty())
        window.grab().save(shot);
    std::printf("cpu_ms %.1f\nseconds %.2f\nupdates %d\nsamples %lld\n", cpu, double(wall.elapsed()) / 1e3, seen - first,
                (long long)window.document().store().SampleCount());
    return 0;
}
