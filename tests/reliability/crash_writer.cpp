// The crash test's writer: saves data lines and settings until it is killed.
// Usage: vz3-crash-writer DATA_DIR CFG_DIR START_EPOCH_SECONDS
#include "CrashWork.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: vz3-crash-writer DATA_DIR CFG_DIR START_EPOCH_SECONDS\n", stderr);
        return 2;
    }
    CrashWork::run(args[1], args[2], QDateTime::fromSecsSinceEpoch(args[3].toLongLong(), Qt::UTC));
}
