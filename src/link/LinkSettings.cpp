/*
 * Converts the seven Comm.CFG texts to and from the file, into the port's settings text and line
 * shape, and turns a port text into a device path. Loading and saving use the same fixed line
 * order (Port, Baudrate, ParityBit, DataBit, StopBit, Protocol, RtsControl), so both functions
 * must change together.
 */
#include "link/LinkSettings.h"

#include "shared/NumberText.h"
#include "shared/SettingsFile.h"

#include <QDir>

QString LinkSettings::portSettingsText() const
{
    return Baudrate + u',' + ParityBit + u',' + DataBit + u',' + StopBit;
}

WireTime::Line LinkSettings::wireLine() const
{
    return wireLineOf(Baudrate, ParityBit, DataBit, StopBit);
}

WireTime::Line wireLineOf(QStringView baudrate, QStringView parity, QStringView dataBits, QStringView stopBits)
{
    const int baud = NumberText::wholeNumber(baudrate);
    const QString p = parity.trimmed().toString().toUpper();
    const int parityBits = p == QLatin1String("E") || p == QLatin1String("O") ? 1 : 0;
    // Any data-bit text other than 7 counts as 8, so "5" gives 8.
    const int data = NumberText::wholeNumber(dataBits) == 7 ? 7 : 8;
    const int stop = NumberText::wholeNumber(stopBits) == 2 ? 2 : 1;
    // The frame is a start bit, the data bits, any parity bit and the stop bits:
    // "9600","E","7","2" gives {9600, 11}, while "9600","N","8","1" gives {9600, 10}.
    return {baud > 0 ? baud : 9600, 1 + data + parityBits + stop};
}

LinkSettings LoadLinkSettings(const QString& cfgDir)
{
    const auto lines = SettingsFile::readLines(QDir(cfgDir).filePath(QLatin1String(kCommCfgName)));
    // Lines past the seventh are ignored.
    if (!lines || lines->size() < 7)
        return {};
    const QStringList& l = *lines;
    return LinkSettings{l[0], l[1], l[2], l[3], l[4], l[5], l[6]};
}

bool saveLinkSettings(const QString& cfgDir, const LinkSettings& s)
{
    return SettingsFile::saveLines(QDir(cfgDir).filePath(QLatin1String(kCommCfgName)),
                                   {s.Port, s.Baudrate, s.ParityBit, s.DataBit, s.StopBit, s.Protocol, s.RtsControl});
}

int portNumber(const QString& portText)
{
    // The number is read from the fourth character on: "COM12" gives 12; a text shorter than three
    // characters leaves an empty view.
    return NumberText::wholeNumber(QStringView(portText).mid(qMin<qsizetype>(3, portText.size())));
}

QString devicePathForPort(const QString& portText)
{
    if (portText.startsWith(u'/'))
        return portText;
    const int n = portNumber(portText);
    if (n < 1)
        return {};
    // Port numbers start at 1 and devices at 0: "COM1" gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}
