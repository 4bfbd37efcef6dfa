/*
 * Turns the simulator's argument list into SimOptions and supplies the usage text. parseSimOptions
 * walks the arguments once and splits each into a name and a value. It checks the value with one
 * of the two number parsers or a non-empty test, and stops at the first failure with an error that
 * names it. After the walk it drops repeated meter addresses and rejects --link together with
 * --device. The caller acts on helpRequested first, then on error, and only then on the options.
 */
#include "SimOptions.h"

namespace {

/// "1,5,7" or a single number; each must lie within [low, high].
bool parseNumberList(const QString& text, int low, int high, QList<int>& out)
{
    // SkipEmptyParts lets "1,,5" and a trailing comma through as 1 and 5, while "" or "," alone
    // leaves no parts and fails.
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        // toInt fails on text such as "3a" or a number beyond int, so either counts as a bad
        // value, the same as one out of range.
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < low || n > high)
            return false;
        // Numbers are appended to whatever out already holds, which is how repeated --meters,
        // --silent and --ng options add up.
        out.append(n);
    }
    return true;
}

bool parseNumber(const QString& text, int low, int high, int& out)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        return false;
    out = n;
    return true;
}

} // namespace

QString simUsage()
{
    return QStringLiteral(
        "Usage: vz3-meter-sim [options]\n"
        "Simulated temperature controllers on a pseudo-terminal (or a real serial port).\n"
        "The first line of standard output is the port path to open.\n"
        "\n"
        "  --meters LIST         meter addresses 1..99, comma separated (default 1,2,3)\n"
        "  --protocol STD|SUM    frames without or with checksum (default STD)\n"
        "  --baud N              the line's pace, 10 bits a byte: a request is seen only once it could\n"
        "                        have come in, replies leave byte by byte; 0 = no pacing (default 9600)\n"
        "  --link PATH           also make the symbolic link PATH to the pseudo-terminal\n"
        "  --device PATH         use this serial port at --baud, 8N1, instead of a pseudo-terminal\n"
        "  --log FILE            record every frame in and out with a time stamp\n"
        "  --silent LIST         these addresses never answer (repeatable)\n"
        "  --ng LIST             these addresses refuse every request with NG, simulated or not (repeatable)\n"
        "  --bad-sum-every N     every Nth reply carries a wrong checksum (SUM only)\n"
        "  --garbage-every N     every Nth reply is preceded, or replaced, by garbage ending in LF\n"
        "  --split               send each reply in two chunks, 60 ms apart\n"
        "  --delay-ms N          wait N ms before replying\n"
        "  --twice-every N       every Nth reply is sent again after a pause, as by a meter that\n"
        "                        answers late and then answers the host's repeated request too\n"
        "  --twice-gap-ms N      the pause before the second copy (default 250)\n"
        "  --help                show this text\n");
}

SimOptionsResult parseSimOptions(const QStringList& arguments)
{
    SimOptionsResult result;
    SimOptions& o = result.options;
    bool metersGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Help is answered as soon as it is met, so a failing argument before it has already
        // returned an error, and arguments after it are never checked.
        if (arg == u"--help" || arg == u"-h") {
            result.helpRequested = true;
            return result;
        }
        if (arg == u"--split") {
            o.split = true;
            continue;
        }
        // Every other option takes one value, either "--name value" or "--name=value".
        QString name = arg;
        QString value;
        const qsizetype eq = arg.indexOf(u'=');
        // "--delay-ms=50" splits into "--delay-ms" and "50". Without an equals sign the next
        // argument is taken as the value whatever it looks like, so "--log --split" logs to a file
        // named "--split". An unrecognised name is reported only after its value has been taken,
        // so one standing last reads as a missing value.
        if (arg.startsWith(u"--") && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            result.error = QStringLiteral("missing value after %1").arg(arg);
            return result;
        }
        bool ok = true;
        if (name == u"--meters") {
            // The first --meters replaces the default 1,2,3 and later ones add to it, so "--meters
            // 4 --meters 2,4" gives 4,2,4 before duplicates are dropped.
            if (!metersGiven)
                o.meters.clear();
            metersGiven = true;
            ok = parseNumberList(value, 1, 99, o.meters);
        } else if (name == u"--protocol") {
            // Matching ignores case, so "sum" also selects the two-character checksum.
            const QString p = value.trimmed().toUpper();
            ok = p == u"STD" || p == u"SUM";
            o.checksumLength = p == u"SUM" ? 2 : 0;
        } else if (name == u"--baud") {
            ok = parseNumber(value, 0, 4000000, o.baud);
        } else if (name == u"--link") {
            o.linkPath = value;
            ok = !value.isEmpty();
        } else if (name == u"--device") {
            o.devicePath = value;
            ok = !value.isEmpty();
        } else if (name == u"--log") {
            o.logPath = value;
            ok = !value.isEmpty();
        } else if (name == u"--silent" || name == u"--ng") {
            QList<int> list;
            ok = parseNumberList(value, 1, 99, list);
            // Both targets are sets, so naming an address twice, in one list or across repeats,
            // has no further effect.
            QSet<int>& target = name == u"--silent" ? o.silent : o.refusing;
            for (int a : list)
                target.insert(a);
        } else if (name == u"--bad-sum-every") {
            ok = parseNumber(value, 0, 1000000, o.badSumEvery);
        } else if (name == u"--garbage-every") {
            ok = parseNumber(value, 0, 1000000, o.garbageEvery);
        } else if (name == u"--twice-every") {
            ok = parseNumber(value, 0, 1000000, o.twiceEvery);
        } else if (name == u"--twice-gap-ms") {
            ok = parseNumber(value, 0, 60000, o.twiceGapMs);
        } else if (name == u"--delay-ms") {
            ok = parseNumber(value, 0, 60000, o.delayMs);
        } else {
            result.error = QStringLiteral("unknown option %1").arg(arg);
            return result;
        }
        if (!ok) {
            result.error = QStringLiteral("bad value \"%1\" for %2").arg(value, name);
            return result;
        }
    }
    // A repeated address would make two meters answer one request.
    QList<int> unique;
    // Keeps the first occurrence of each address in its original order, so 4,2,4 becomes 4,2.
    for (int m : o.meters)
        if (!unique.contains(m))
            unique.append(m);
    o.meters = unique;
    // The error is set but the parsed options are still returned, so callers must test error
    // before using them.
    if (!o.linkPath.isEmpty() && !o.devicePath.isEmpty())
        result.error = QStringLiteral("--link and --device exclude each other");
    return result;
}
