/*
 * Writes the settings files a test's program folder starts from, in the files' own line formats
 * with CRLF line ends.
 */
#include "ProgramSettings.h"

#include "TestFiles.h"

#include <QDir>

QByteArray rosterFile(const QList<int>& meters, const QByteArray& description)
{
    QByteArray b;
    // Always 99 lines, one per address 1 to 99: "O" with the description for a meter in use, "X"
    // with an empty description otherwise; meters outside 1 to 99 are left out.
    for (int i = 1; i <= 99; ++i)
        if (meters.contains(i))
            b += "O\t" + description + "\r\n";
        else
            b += "X\t\r\n";
    return b;
}

void writeProgramSettings(const QString& cfgDir, const QByteArray& port, const QList<int>& meters,
                          const QString& dataDir, const QByteArray& protocol)
{
    const QDir cfg(cfgDir);
    writeFile(cfg.filePath(QStringLiteral("Comm.CFG")),
              port + "\r\n9600\r\nN\r\n8\r\n1\r\n" + protocol + "\r\nOFF\r\n");
    writeFile(cfg.filePath(QStringLiteral("SetEnv.INI")), rosterFile(meters));
    if (!dataDir.isEmpty())
        writeFile(cfg.filePath(QStringLiteral("SaveData.INI")),
                  "Yes\r\n1\r\nsec\r\n" + dataDir.toUtf8() + "\r\nLOG\r\n0\r\n0\r\n0\r\n");
}
