/*
 * Lists the ports to offer: the system's serial ports as sorted device paths, then COM1 to COM16
 * followed by each system path that no COM name maps to.
 */
#include "link/ui/PortChoices.h"

#include "link/LinkSettings.h"

#include <QSerialPortInfo>

namespace {
constexpr int kComPorts = 16;
}

QStringList systemPortPaths()
{
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        paths.append(info.systemLocation());
    paths.sort();
    return paths;
}

QStringList portChoices(const QStringList& systemPorts)
{
    QStringList choices;
    QStringList comDevices;
    for (int n = 1; n <= kComPorts; ++n) {
        choices.append(QStringLiteral("COM%1").arg(n));
        comDevices.append(devicePathForPort(choices.last()));
    }
    // A path that devicePathForPort already gives for a COM name is left out, so no device shows
    // twice.
    for (const QString& path : systemPorts)
        if (!comDevices.contains(path) && !choices.contains(path))
            choices.append(path);
    return choices;
}
