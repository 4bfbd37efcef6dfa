/*
 * Test fixture helpers. They write and read whole files, and they run a short openpyxl script that
 * gets the workbook path as its argument and returns what the script printed.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not create parent folders, so the folder is made first. A short write also counts
    // as failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray workbookPrint(const QString& path, const QString& printLines)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(open(sys.argv[1], 'rb')).worksheets[0]\n")
                      + printLines,
                  path});
    // A timeout and a nonzero exit both give an empty result.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return python.readAllStandardOutput().trimmed();
}
