/*
 * Captures a meter's settings registers as raw values and reads and writes them as a line-based
 * text file. MeterSettings::of copies each register listed by SettingsRegisters out of a
 * ParameterMap, and laidOver puts the stored values back over a map. lines() and parse() lay them
 * over an empty map to work out how each raw value shows. lines() writes a commented header of
 * keys and one line per register with its shown text. parse() reads such text back and refuses the
 * file at the first point where it disagrees with itself, naming the line.
 */
#include "setup/MeterSettings.h"

#include "meters/ParameterMap.h"
#include "setup/InputTypes.h"
#include "setup/ParameterSheet.h"
#include "setup/SettingsRegisters.h"
#include "shared/SettingsFile.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Used both to write and to parse the saved time, so a saved line reads back only while the two
// uses share this format.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

namespace Key {
const QString kFormat = QStringLiteral("format");
const QString kMeter = QStringLiteral("meter");
const QString kDescription = QStringLiteral("description");
const QString kInputType = QStringLiteral("input type");
const QString kUnit = QStringLiteral("unit");
const QString kDecimals = QStringLiteral("decimals");
const QString kSaved = QStringLiteral("saved");
} // namespace Key

QString shownText(const ParameterMap& map, const SettingsRegister& r)
{
    // The text the parameter sheet shows at the register's cell, with the decimals the same map
    // yields.
    return ParameterSheet::displayText(map, r.column, r.row, ParameterSheet::displayDecimals(map));
}

QString unitText(qint64 unit)
{
    const QStringList words = ParameterSheet::words(SettingsRegisters::kUnit);
    // Values outside 0..size−2 fall to the last word. With three words, 0 and 1 map to themselves,
    // and 2, 7 or −1 all give the third.
    return unit >= 0 && unit < words.size() - 1 ? words[int(unit)] : words.last();
}

/// A shown value agrees with the raw one when the texts are equal or both are the same number.
bool agrees(const QString& shown, const QString& expected)
{
    if (shown == expected)
        return true;
    // Both texts must parse as numbers: "12.0" agrees with "12", but "12 " with a trailing word
    // does not.
    bool a = false, b = false;
    const double x = shown.toDouble(&a);
    const double y = expected.toDouble(&b);
    return a && b && x == y;
}

} // namespace

MeterSettings MeterSettings::of(const ParameterMap& map, int meter, const QString& description, const QDateTime& saved)
{
    MeterSettings s;
    s.meter = meter;
    s.description = description;
    s.saved = saved;
    // Keys come from SettingsRegisters::all(), not from the map, so values holds one entry per
    // listed register.
    for (const SettingsRegister& r : SettingsRegisters::all())
        s.values[r.reg] = map.raw(r.reg);
    return s;
}

ParameterMap MeterSettings::laidOver(const ParameterMap& map) const
{
    // Works on a copy, so the caller's map is left as it was; stored values override what the map
    // held.
    ParameterMap out = map;
    for (auto it = values.begin(); it != values.end(); ++it)
        out.set(it.key(), it.value());
    return out;
}

namespace MeterSettingsFile {

QString inputTypeText(qint64 inp)
{
    // Code 3 gives "3 (J)"; a code not on the sheet gives just the number.
    for (const InputTypes::SheetRow& row : InputTypes::sheet())
        if (row.no == QString::number(inp))
            return QStringLiteral("%1 (%2)").arg(inp).arg(row.type);
    return QString::number(inp);
}

QStringList lines(const MeterSettings& settings)
{
    // Laid over an empty map, so the decimals and shown texts depend only on the stored values, as
    // parse recomputes them.
    const ParameterMap map = settings.laidOver(ParameterMap());
    QStringList out{
        QStringLiteral("# VZ3 meter settings. The raw value is what is written to the meter; the value after"),
        QStringLiteral("# it is how the parameter sheet shows it. Edit both, or delete the shown value."),
        QStringLiteral("%1: %2").arg(Key::kFormat).arg(kFormat),
    };
    // A file cut down by hand may name no meter; written again, it still names none.
    if (settings.meter > 0)
        out << QStringLiteral("%1: %2").arg(Key::kMeter).arg(settings.meter);
    out << QStringLiteral("%1: %2").arg(Key::kDescription, settings.description);
    // The input type and unit lines appear only when their register is held. The decimals line is
    // always written, but parse checks it only when input type, unit and decimal point are all
    // present.
    if (settings.values.contains(SettingsRegisters::kInputType))
        out << QStringLiteral("%1: %2").arg(Key::kInputType,
                                            inputTypeText(settings.values[SettingsRegisters::kInputType]));
    if (settings.values.contains(SettingsRegisters::kUnit))
        out << QStringLiteral("%1: %2").arg(Key::kUnit, unitText(settings.values[SettingsRegisters::kUnit]));
    out << QStringLiteral("%1: %2").arg(Key::kDecimals).arg(ParameterSheet::displayDecimals(map));
    if (settings.saved.isValid())
        out << QStringLiteral("%1: %2").arg(Key::kSaved, settings.saved.toString(kTimeFormat));
    out << QString() << QStringLiteral("# reg  name        raw  shown");
    for (auto it = settings.values.begin(); it != settings.values.end(); ++it) {
        const SettingsRegister* r = SettingsRegisters::find(it.key());
        // Registers unknown to SettingsRegisters are skipped, since parse would refuse them.
        if (!r)
            continue;
        // Register 5 becomes "0005", the name is left-aligned in six, and the raw value is
        // right-aligned in eight. Parse splits on any whitespace, so the widths only help reading.
        out << QStringLiteral("%1  %2 %3  %4")
                   .arg(it.key(), 4, 10, QLatin1Char('0'))
                   .arg(r->name, -6)
                   .arg(it.value(), 8)
                   .arg(shownText(map, *r));
    }
    return out;
}

ReadResult parse(const QStringList& lines)
{
    // A key starts with a letter and may hold letters and spaces, as in "input type: 3 (J)"; the
    // value runs to the end of the line.
    static const QRegularExpression keyLine(QStringLiteral("^([A-Za-z][A-Za-z ]*):\\s?(.*)$"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const auto fail = [](int line, const QString& why) {
        return ReadResult{std::nullopt, QStringLiteral("line %1: %2").arg(line).arg(why)};
    };

    MeterSettings s;
    QMap<QString, QPair<int, QString>> header; // key -> line, value
    QMap<int, QPair<int, QString>> shown;      // register -> line, shown text
    for (int i = 0; i < lines.size(); ++i) {
        const int n = i + 1;
        const QString line = lines[i].trimmed();
        // Lines are trimmed first, so indented comments and blank lines are skipped too.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A line that starts with a letter must be a key line; any other line is read as a
        // register line.
        if (line[0].isLetter()) {
            const QRegularExpressionMatch m = keyLine.match(line);
            if (!m.hasMatch())
                return fail(n, QStringLiteral("neither \"key: value\" nor a register line"));
            // Keys are lowercased, so "Format:" works; a repeated key keeps its last value and
            // line.
            header[m.captured(1).trimmed().toLower()] = {n, m.captured(2).trimmed()};
            continue;
        }
        // Parts are register, name, raw value, then the shown text, which may hold spaces and is
        // rejoined with single spaces.
        const QStringList f = line.split(space);
        bool regOk = false, valueOk = false;
        const int reg = f.value(0).toInt(&regOk);
        const qint64 value = f.value(2).toLongLong(&valueOk);
        // The checks run in this order, so the message names the first problem: shape, unknown
        // register, wrong name, bad raw value, duplicate. A zero-padded register such as "0005"
        // reads as 5.
        if (!regOk || f.size() < 3)
            return fail(n, QStringLiteral("a register line is: register, name, raw value [, shown value]"));
        const SettingsRegister* r = SettingsRegisters::find(reg);
        if (!r)
            return fail(n, QStringLiteral("register %1 is not a setting this file can hold").arg(reg));
        if (f[1] != r->name)
            return fail(n, QStringLiteral("register %1 is %2, not %3").arg(reg).arg(r->name, f[1]));
        if (!valueOk)
            return fail(n, QStringLiteral("%1: the raw value \"%2\" is not a whole number").arg(r->name, f[2]));
        if (s.values.contains(reg))
            return fail(n, QStringLiteral("register %1 (%2) is given twice").arg(reg).arg(r->name));
        s.values[reg] = value;
        if (f.size() > 3)
            shown[reg] = {n, f.mid(3).join(u' ')};
    }

    const auto has = [&header](const QString& key) { return header.contains(key); };
    // The header is checked after every line has been read, so an error on a register line is
    // reported before a missing or unknown format.
    if (!has(Key::kFormat))
        return {std::nullopt, QStringLiteral("not a meter settings file (no \"format:\" line)")};
    if (header[Key::kFormat].second != QString::number(kFormat))
        return fail(header[Key::kFormat].first,
                    QStringLiteral("format %1 is not known").arg(header[Key::kFormat].second));
    // A file holding only a header is refused.
    if (s.values.isEmpty())
        return {std::nullopt, QStringLiteral("the file holds no register")};
    // The meter line is optional; without it, s.meter is left as constructed.
    if (has(Key::kMeter)) {
        bool ok = false;
        s.meter = header[Key::kMeter].second.toInt(&ok);
        if (!ok || s.meter < 1 || s.meter > 99)
            return fail(header[Key::kMeter].first, QStringLiteral("the meter address must be 1 to 99"));
    }
    // A missing key gives an empty pair, so a file with no description reads as an empty
    // description.
    s.description = header.value(Key::kDescription).second;
    if (has(Key::kSaved))
        s.saved = QDateTime::fromString(header[Key::kSaved].second, kTimeFormat);

    // What the file says twice must say the same both times. Without the input type, unit and decimal
    // point the file cannot say how a value with decimals shows: that one is not compared.
    const ParameterMap map = s.laidOver(ParameterMap());
    const bool setupGiven = s.values.contains(SettingsRegisters::kInputType)
        && s.values.contains(SettingsRegisters::kUnit) && s.values.contains(SettingsRegisters::kDecimalPoint);
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        // find returns a register here, because shown only holds registers the loop has already
        // found.
        const SettingsRegister& r = *SettingsRegisters::find(it.key());
        // A register depends on the decimals when showing it with 0 and with 1 decimal gives
        // different texts.
        const bool followsDecimals = ParameterSheet::displayText(map, r.column, r.row, 0)
            != ParameterSheet::displayText(map, r.column, r.row, 1);
        if (!setupGiven && followsDecimals)
            continue;
        const QString expected = shownText(map, r);
        if (!agrees(it.value().second, expected))
            return fail(it.value().first,
                        QStringLiteral("%1: the raw value %2 shows as %3, not %4")
                            .arg(r.name)
                            .arg(s.values[r.reg])
                            .arg(expected, it.value().second));
    }
    // Reg 0 checks the key without any register. Otherwise a key whose register is absent is not
    // checked.
    const auto checkHeader = [&](const QString& key, int reg, const QString& expected) -> std::optional<ReadResult> {
        if (!has(key) || (reg && !s.values.contains(reg)))
            return std::nullopt;
        const QString given = header[key].second;
        // Only the first word of the input type is compared, so "3 (J)" matches "3" and a changed
        // type name is no error.
        const bool same = key == Key::kInputType ? given.section(u' ', 0, 0) == expected.section(u' ', 0, 0)
                                                 : given == expected;
        if (same)
            return std::nullopt;
        return fail(header[key].first,
                    QStringLiteral("%1 \"%2\" does not match the register lines (%3)").arg(key, given, expected));
    };
    if (auto e = checkHeader(Key::kInputType, SettingsRegisters::kInputType,
                             inputTypeText(s.values.value(SettingsRegisters::kInputType))))
        return *e;
    if (auto e = checkHeader(Key::kUnit, SettingsRegisters::kUnit, unitText(s.values.value(SettingsRegisters::kUnit))))
        return *e;
    // The decimals line is checked only when the file gives enough to compute the display
    // decimals.
    if (setupGiven) {
        if (auto e = checkHeader(Key::kDecimals, 0, QString::number(ParameterSheet::displayDecimals(map))))
            return *e;
    }
    // On success, the settings come with an empty reason.
    return {s, {}};
}

bool save(const QString& path, const MeterSettings& settings, QString* reason)
{
    // Writes the text of lines(); load reads such text back through parse.
    return SettingsFile::writeLines(path, lines(settings), reason);
}

ReadResult load(const QString& path)
{
    const std::optional<QStringList> text = SettingsFile::readLines(path);
    // A file that cannot be read gets a reason with no line number, unlike parse's errors.
    if (!text)
        return {std::nullopt, QStringLiteral("the file cannot be read")};
    return parse(*text);
}

} // namespace MeterSettingsFile
