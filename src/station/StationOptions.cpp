#include "station/StationOptions.h"

#include <algorithm>

const QList<StationOption>& stationOptions()
{
    static const QList<StationOption> options{
        {QStringLiteral("--config"), {QStringLiteral("DIR")},
         QStringLiteral("the folder of Comm.CFG, SetEnv.INI, SaveData.INI and Publish.CFG (default: VZ3's)"),
         [](StationOptions& o, const QStringList& v) {
             o.configDir = v.first();
             return o.configDir.isEmpty() ? QStringLiteral("--config needs a folder") : QString();
         }},
        {QStringLiteral("--port"), {QStringLiteral("DEVICE")},
         QStringLiteral("the serial port to use instead of the one Comm.CFG names (/dev/ttyUSB0, COM1)"),
         [](StationOptions& o, const QStringList& v) {
             o.port = v.first();
             return o.port.isEmpty() ? QStringLiteral("--port needs a device") : QString();
         }},
        {QStringLiteral("--check"), {},
         QStringLiteral("read and check the settings, say what would be done, and exit (1 when they are unusable)"),
         [](StationOptions& o, const QStringList&) {
             o.check = true;
             return QString();
         }},
        {QStringLiteral("--help"), {}, QStringLiteral("show this text"),
         [](StationOptions& o, const QStringList&) {
             o.help = true;
             return QString();
         }},
    };
    return options;
}

ParsedStationOptions ParseStationOptions(const QStringList& arguments)
{
    ParsedStationOptions parsed;
    for (int i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        QStringList values;
        if (const int eq = name.indexOf(u'='); name.startsWith(QLatin1String("--")) && eq > 0) {
            values << name.mid(eq + 1);
            name.truncate(eq);
        }
        const auto& table = stationOptions();
        const auto option = std::find_if(table.begin(), table.end(), [&](const StationOption& o) { return o.name == name; });
        if (option == table.end()) {
            parsed.error = QStringLiteral("unknown option %1 (see --help)").arg(arguments[i]);
            return parsed;
        }
        const int wanted = int(option->values.size());
        if (values.size() > wanted) {
            parsed.error = QStringLiteral("%1 takes no value").arg(name);
            return parsed;
        }
        while (values.size() < wanted && i + 1 < arguments.size())
            values << arguments[++i];
        if (values.size() < wanted) {
            parsed.error = QStringLiteral("%1 needs %2").arg(name, option->values.join(u' '));
            return parsed;
        }
        if (const QString error = option->apply(parsed.options, values); !error.isEmpty()) {
            parsed.error = error;
            return parsed;
        }
    }
    return parsed;
}

QString StationUsage()
{
    QString text = QStringLiteral("Usage: vz3-station [OPTION]...\n"
                                  "Polls the meters, writes their data files and publishes them, without a window.\n\n");
    for (const StationOption& o : stationOptions()) {
        const QString left = QString(o.name + u' ' + o.values.join(u' ')).trimmed();
        text += QStringLiteral("  %1  %2\n").arg(left, -18).arg(o.help);
    }
    return text;
}
