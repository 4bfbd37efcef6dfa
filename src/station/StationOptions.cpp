/*
 * The option table is the single definition of each command-line option: its name, the names of
 * its values, its help line, and an apply function that stores the values and returns an error
 * text. parseStationOptions matches each argument to an entry, gathers the entry's values from an
 * "=" suffix or the following arguments, and calls apply. stationUsage prints the same table, so a
 * new entry appears in both.
 */
#include "station/StationOptions.h"

#include <algorithm>

const QList<StationOption>& stationOptions()
{
    // The function-local static is built on the first call and shared by parsing and the usage
    // text.
    static const QList<StationOption> options{
        {QStringLiteral("--config"),
         {QStringLiteral("DIR")},
         QStringLiteral("the folder of Comm.CFG, SetEnv.INI, SaveData.INI and Publish.CFG (default: VZ3's)"),
         [](StationOptions& o, const QStringList& v) {
             o.configDir = v.first();
             return o.configDir.isEmpty() ? QStringLiteral("--config needs a folder") : QString();
         }},
        {QStringLiteral("--port"),
         {QStringLiteral("DEVICE")},
         QStringLiteral("the serial port to use instead of the one Comm.CFG names (/dev/ttyUSB0, COM1)"),
         [](StationOptions& o, const QStringList& v) {
             o.port = v.first();
             return o.port.isEmpty() ? QStringLiteral("--port needs a device") : QString();
         }},
        {QStringLiteral("--check"),
         {},
         QStringLiteral("read and check the settings, say what would be done, and exit (1 when they are unusable)"),
         [](StationOptions& o, const QStringList&) {
             o.check = true;
             return QString();
         }},
        {QStringLiteral("--backup"),
         {QStringLiteral("ADDR"), QStringLiteral("FILE")},
         QStringLiteral("save the settings of meter ADDR to FILE (.VZP) and exit"),
         [](StationOptions& o, const QStringList& v) {
             bool ok = false;
             // value() yields an empty string for a missing index, and toInt fails on it, so a
             // missing address is rejected. "--backup 0 a.vzp" is rejected by the range check.
             o.backupMeter = v.value(0).toInt(&ok);
             o.settingsFile = v.value(1);
             if (!ok || o.backupMeter < 1 || o.backupMeter > 99)
                 return QStringLiteral("--backup needs a meter address 1 to 99");
             return o.settingsFile.isEmpty() ? QStringLiteral("--backup needs a file") : QString();
         }},
        {QStringLiteral("--restore"),
         {QStringLiteral("FILE"), QStringLiteral("ADDR[,ADDR...]")},
         QStringLiteral("write the settings of FILE to the meters one after the other, print what differed, and exit "
                        "(0: every register reads back as written)"),
         [](StationOptions& o, const QStringList& v) {
             o.settingsFile = v.value(0);
             // Clearing first makes a repeated --restore replace the earlier list rather than add
             // to it.
             o.restoreMeters.clear();
             // For "3, 5,3" the parts give 3, then 5 after trimming, then a second 3 that is
             // rejected as a duplicate. An empty list splits into one empty part, which fails
             // toInt, so at least one address is needed.
             for (const QString& part : v.value(1).split(u',')) {
                 bool ok = false;
                 const int meter = part.trimmed().toInt(&ok);
                 if (!ok || meter < 1 || meter > 99 || o.restoreMeters.contains(meter))
                     return QStringLiteral("--restore needs meter addresses 1 to 99, each once: %1").arg(v.value(1));
                 o.restoreMeters << meter;
             }
             return o.settingsFile.isEmpty() ? QStringLiteral("--restore needs a file") : QString();
         }},
        {QStringLiteral("--dry-run"),
         {},
         QStringLiteral("with --restore: read and compare only, write nothing"),
         [](StationOptions& o, const QStringList&) {
             o.dryRun = true;
             return QString();
         }},
        {QStringLiteral("--help"),
         {},
         QStringLiteral("show this text"),
         [](StationOptions& o, const QStringList&) {
             o.help = true;
             return QString();
         }},
    };
    return options;
}

ParsedStationOptions parseStationOptions(const QStringList& arguments)
{
    ParsedStationOptions parsed;
    for (int i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        QStringList values;
        // Only arguments starting with "--" are split, and only at the first '='. "--port=COM1"
        // gives the name "--port" and the value "COM1"; "--port=" gives an empty value, which
        // apply rejects.
        if (const int eq = name.indexOf(u'='); name.startsWith(QLatin1String("--")) && eq > 0) {
            values << name.mid(eq + 1);
            name.truncate(eq);
        }
        const auto& table = stationOptions();
        const auto option = std::find_if(table.begin(), table.end(),
                                         [&](const StationOption& o) { return o.name == name; });
        if (option == table.end()) {
            parsed.error = QStringLiteral("unknown option %1 (see --help)").arg(arguments[i]);
            return parsed;
        }
        const int wanted = int(option->values.size());
        // "--check=1" brings one value to an option that wants none. "--backup=3 x.vzp" brings one
        // of two, and the second is taken from the next argument.
        if (values.size() > wanted) {
            parsed.error = QStringLiteral("%1 takes no value").arg(name);
            return parsed;
        }
        // The following arguments are taken as values even when they start with "--", so "--config
        // --check" makes "--check" the folder.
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
    const StationOptions& o = parsed.options;
    // These checks run after every argument has been read, so the order of the options on the line
    // does not matter.
    if (o.backupMeter > 0 && !o.restoreMeters.isEmpty())
        parsed.error = QStringLiteral("--backup and --restore exclude each other");
    else if (o.dryRun && o.restoreMeters.isEmpty())
        parsed.error = QStringLiteral("--dry-run goes with --restore");
    return parsed;
}

QString stationUsage()
{
    QString text = QStringLiteral(
        "Usage: vz3-station [OPTION]...\n"
        "Polls the meters, writes their data files and publishes them, without a window.\n\n");
    for (const StationOption& o : stationOptions()) {
        const QString left = QString(o.name + u' ' + o.values.join(u' ')).trimmed();
        // A width of -18 pads the left column on the right to 18 characters; a longer entry pushes
        // its help text further right.
        text += QStringLiteral("  %1  %2\n").arg(left, -18).arg(o.help);
    }
    return text;
}
