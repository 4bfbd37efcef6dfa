// vz3-bench-load FILE ROUNDS: loads FILE ROUNDS times and prints each load's milliseconds
// ("load_ms N"), then the samples and the process's peak resident memory ("peak_kb N").
// vz3-bench-load --once FILE: one load, for a memory figure untouched by earlier rounds.
#include "viewer/DataFileLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>

namespace {

long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool once = argc > 1 && std::strcmp(argv[1], "--once") == 0;
    if (argc < (once ? 3 : 2))
        return 2;
    const QString path = QString::fromLocal8Bit(argv[once ? 2 : 1]);
    const int rounds = once ? 1 : (argc > 2 ? std::atoi(argv[2]) : 5);
    qsizetype samples = 0;
    qsizetype bytes = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const LoadResult result = LoadDataFile(path);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!result.store) {
            std::fprintf(stderr, "%s\n", qPrintable(loadFailureText(result, path)));
            return 1;
        }
        samples = result.store->SampleCount();
        bytes = result.store->memoryBytes();
        std::printf("load_ms %.2f\n", ms);
    }
    std::printf("samples %lld\nstore_bytes %lld\npeak_kb %ld\n", (long long)samples, (long long)bytes, peakKb());
    return 0;
}
