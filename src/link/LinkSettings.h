#pragma once
#include "protocol/WireTime.h"

#include <QString>

/// The seven serial link settings, as texts exactly as they stand in Comm.CFG.
struct LinkSettings {
    QString Port = QStringLiteral("COM1");
    QString Baudrate = QStringLiteral("9600");
    QString ParityBit = QStringLiteral("N");
    QString DataBit = QStringLiteral("8");
    QString StopBit = QStringLiteral("1");
    QString Protocol = QStringLiteral("STD");
    QString RtsControl = QStringLiteral("OFF");

    /// 0 when the protocol is exactly "STD", otherwise 2.
    int ChecksumLength() const { return Protocol == QLatin1String("STD") ? 0 : 2; }
    bool rtsSwitching() const { return RtsControl == QLatin1String("ON"); }
    /// Baud rate, parity, data bits and stop bits joined by commas ("9600,N,8,1").
    QString portSettingsText() const;
    /// The line these settings run the port at.
    WireTime::Line wireLine() const;

    bool operator==(const LinkSettings&) const = default;
};

/// The line that the texts of port settings give, read as the port adapter reads them: the baud rate
/// (9600, the port's own default which it keeps, when the text holds no number above 0), a parity bit
/// for "E" or "O", 7 data bits and 2 stop bits only when they say so.
WireTime::Line wireLineOf(QStringView baudrate, QStringView parity, QStringView dataBits, QStringView stopBits);

inline constexpr const char* kCommCfgName = "Comm.CFG";

/// Reads Comm.CFG from cfgDir; a missing, short or unreadable file gives all seven defaults.
LinkSettings LoadLinkSettings(const QString& cfgDir);
/// Rewrites Comm.CFG whole (seven CR LF lines). False when it could not be written.
bool saveLinkSettings(const QString& cfgDir, const LinkSettings& settings);

/// The device a port text names: a text starting with "/" is a path used as it stands; "COMn"
/// (the number after the first three characters) is /dev/ttyS{n-1}. Empty when n is below 1.
QString devicePathForPort(const QString& portText);
/// The port number of a "COMn" text: the numeric value from the fourth character on.
int portNumber(const QString& portText);
