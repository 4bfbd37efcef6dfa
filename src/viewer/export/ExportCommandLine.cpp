/*
 * Parses and validates the export command line and provides the helpers around it. isCommandTime
 * checks a --from or --to text. printableText escapes control characters so a message stays on one
 * line. wantsCommandLine tells whether any argument is an option, and exportUsage holds the help
 * text. parseExportCommand walks the arguments once, filling an ExportCommand and stopping at the
 * first error. It then requires a kind and a file and checks the order of the times.
 */
#include "viewer/export/ExportCommandLine.h"

#include <QDateTime>
#include <QRegularExpression>

bool isCommandTime(const QString& text)
{
    // The pattern fixes the shape and the digit counts. QDateTime then refuses values the digits
    // alone would allow, such as month 13 or hour 24.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return form.match(text).hasMatch() && QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

QString printableText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

bool wantsCommandLine(const QStringList& arguments)
{
    // Any argument starting with two dashes counts, even an unknown one, which parseExportCommand
    // then refuses with a message.
    for (const QString& a : arguments)
        if (a.startsWith(QLatin1String("--")))
            return true;
    return false;
}

QString exportUsage()
{
    return QStringLiteral(
        "Usage:\n"
        "  VZ3_GView --export-text OUT [--from \"YYYY-MM-DD HH:MM:SS\"] [--to \"YYYY-MM-DD HH:MM:SS\"]\n"
        "            [--labels datetime|time|elapsed] FILE\n"
        "  VZ3_GView --export-excel OUT [same options] FILE\n"
        "  VZ3_GView --stats [--from \"YYYY-MM-DD HH:MM:SS\"] [--to \"YYYY-MM-DD HH:MM:SS\"] FILE...\n"
        "  VZ3_GView --help\n"
        "  VZ3_GView [FILE]     opens the viewer's window (with FILE loaded)\n"
        "\n"
        "Loads the data file FILE and writes its samples to OUT, byte for byte as the viewer's\n"
        "Save to Text (--export-text) or Save to Excel (--export-excel) would.\n"
        "  --from, --to   first and last time of the range, both included (default: the whole file)\n"
        "  --labels       first column: date and time (default), time only, or elapsed time\n"
        "OUT is written at the path given (no extension is added); an existing file is replaced.\n"
        "Exit status 0 on success; otherwise a message on standard error and no OUT written.\n"
        "\n"
        "--stats prints, for each FILE and series (PV, SV, MV, in this order), one line of ten\n"
        "TAB-separated fields over the samples from --from to --to (default: the whole file):\n"
        "  file  series  samples  min  min-time  max  max-time  mean  first  last\n"
        "A point without a value is no sample. Numbers with a \".\" point (25.3, 100, -0.5), times\n"
        "\"YYYY-MM-DD HH:MM:SS\" (of the first minimum and maximum); with no samples the fields after\n"
        "samples are empty. Exit status 1 when a FILE cannot be read (the others are still printed),\n"
        "2 for wrong arguments.\n");
}

ParsedExportCommand parseExportCommand(const QStringList& arguments)
{
    ParsedExportCommand r;
    ExportCommand& c = r.command;
    // fail stores the reason in r and returns r, so every error path ends parsing at once.
    auto fail = [&](const QString& why) {
        r.error = why;
        return r;
    };
    bool haveKind = false, haveFrom = false, haveTo = false, haveLabels = false;
    // A lone --help or -h returns with no error and nothing else set. The same flag alongside
    // other arguments is refused in the loop.
    if (arguments.size() == 1 && (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h")))
        return r;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // value takes the next argument as this option's operand and moves i past it. It fails
        // when the option is the last argument, so a trailing "--to" is an error.
        auto value = [&](QString& into) {
            if (i + 1 >= arguments.size())
                return false;
            into = arguments[++i];
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            return fail(QStringLiteral("--help takes no other arguments"));
        } else if (a == QLatin1String("--export-text") || a == QLatin1String("--export-excel")) {
            if (haveKind)
                return fail(QStringLiteral("only one of --export-text and --export-excel may be given"));
            haveKind = true;
            c.kind = a == QLatin1String("--export-text") ? ExportCommand::Kind::Text : ExportCommand::Kind::Excel;
            if (!value(c.out) || c.out.isEmpty())
                return fail(QStringLiteral("%1 needs an output file").arg(a));
        } else if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            // --from and --to share this branch. seen and time are references bound to whichever
            // flag and field belong to the option given.
            bool& seen = a == QLatin1String("--from") ? haveFrom : haveTo;
            QString& time = a == QLatin1String("--from") ? c.from : c.to;
            if (seen)
                return fail(QStringLiteral("%1 given twice").arg(a));
            seen = true;
            if (!value(time))
                return fail(QStringLiteral("%1 needs a time \"YYYY-MM-DD HH:MM:SS\"").arg(a));
            if (!isCommandTime(time))
                return fail(
                    QStringLiteral("%1: \"%2\" is not a time \"YYYY-MM-DD HH:MM:SS\"").arg(a, printableText(time)));
        } else if (a == QLatin1String("--labels")) {
            if (haveLabels)
                return fail(QStringLiteral("--labels given twice"));
            haveLabels = true;
            QString which;
            if (!value(which))
                return fail(QStringLiteral("--labels needs datetime, time or elapsed"));
            if (which == QLatin1String("datetime"))
                c.labels = XLabelFormat::DateTime;
            else if (which == QLatin1String("time"))
                c.labels = XLabelFormat::Time;
            else if (which == QLatin1String("elapsed"))
                c.labels = XLabelFormat::ElapsedTime;
            else
                return fail(
                    QStringLiteral("--labels: \"%1\" is not datetime, time or elapsed").arg(printableText(which)));
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return fail(QStringLiteral("unknown option %1 (see --help)").arg(printableText(a)));
        } else {
            // A second argument that is not an option is refused rather than replacing the first
            // file.
            if (!c.file.isEmpty())
                return fail(QStringLiteral("only one data file may be given"));
            c.file = a;
        }
    }
    if (!haveKind)
        return fail(QStringLiteral("give --export-text OUT or --export-excel OUT (see --help)"));
    if (c.file.isEmpty())
        return fail(QStringLiteral("no data file given"));
    // Both times have the fixed form YYYY-MM-DD HH:MM:SS, so comparing the texts orders them as
    // times. Equal times pass and select a single instant.
    if (haveFrom && haveTo && c.from > c.to)
        return fail(QStringLiteral("--from %1 is later than --to %2").arg(c.from, c.to));
    return r;
}
