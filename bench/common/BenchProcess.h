#pragma once
// What the whole-program benchmarks share: the process's CPU time, their fixture files and a paint
// counter that shows the measured stretch really painted.
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <sys/resource.h>

inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

/// The settings of a program folder for meters 1..meters on portPath at 9600 baud, saving off.
inline void writeProgramFolder(const QString& dir, const QString& portPath, int meters)
{
    QByteArray roster;
    for (int a = 1; a <= 99; ++a)
        roster += a <= meters ? "O\tmeter\r\n" : "X\t\r\n";
    const QDir d(dir);
    writeFile(d.filePath("CFG/Comm.CFG"), portPath.toLocal8Bit() + "\r\n9600\r\nN\r\n8\r\n1\r\nSTD\r\nOFF\r\n");
    writeFile(d.filePath("CFG/SetEnv.INI"), roster);
    writeFile(d.filePath("CFG/SaveData.INI"),
              "No\r\n1\r\nsec\r\n" + d.filePath("data").toUtf8() + "\r\nLOG\r\n0\r\n0\r\n0\r\n");
}

/// Counts paint events of the widgets it watches.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
