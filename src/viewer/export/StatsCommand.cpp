/*
 * Parses and runs the --stats command. parse checks the arguments and collects the data files and
 * an optional time window. run loads each file in turn, selects all of it, narrows that to the
 * window and prints one statistics line per series. Output goes only to the given streams. A file
 * that fails to load sets the failure status, but the remaining files are still printed.
 */
#include "viewer/export/StatsCommand.h"

#include "viewer/ChartPlan.h"
#include "viewer/DataFileLoader.h"
#include "viewer/export/CommandLineExport.h"
#include "viewer/export/ExportCommandLine.h"
#include "viewer/export/StatsText.h"

#include <QTextStream>

namespace StatsCommand {

bool wanted(const QStringList& arguments)
{
    // Any argument equal to "--stats" counts, wherever it stands, even after a file name.
    return arguments.contains(QStringLiteral("--stats"));
}

Parsed parse(const QStringList& arguments)
{
    Parsed r;
    // Each problem returns at once, so error holds the first one found.
    auto fail = [&](const QString& why) {
        r.error = why;
        return r;
    };
    bool haveFrom = false, haveTo = false, haveStats = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--stats")) {
            if (haveStats)
                return fail(QStringLiteral("--stats given twice"));
            haveStats = true;
        } else if (a == QLatin1String("--from") || a == QLatin1String("--to")) {
            bool& seen = a == QLatin1String("--from") ? haveFrom : haveTo;
            QString& time = a == QLatin1String("--from") ? r.from : r.to;
            if (seen)
                return fail(QStringLiteral("%1 given twice").arg(a));
            seen = true;
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("%1 needs a time \"YYYY-MM-DD HH:MM:SS\"").arg(a));
            // The next argument is taken as the time even when it starts with "-", and i skips it
            // so it is never read as a file.
            time = arguments[++i];
            if (!isCommandTime(time))
                return fail(
                    QStringLiteral("%1: \"%2\" is not a time \"YYYY-MM-DD HH:MM:SS\"").arg(a, printableText(time)));
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return fail(QStringLiteral("%1 is not an option of --stats (see --help)").arg(printableText(a)));
        } else {
            // Everything else, including a lone "-", is a data file, kept in the order given.
            r.files.append(a);
        }
    }
    if (r.files.isEmpty())
        return fail(QStringLiteral("no data file given"));
    // Both passed isCommandTime, so in their fixed-width year-to-second layout, comparing the text
    // orders them as times.
    if (haveFrom && haveTo && r.from > r.to)
        return fail(QStringLiteral("--from %1 is later than --to %2").arg(r.from, r.to));
    return r;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const Parsed parsed = parse(arguments);
    if (!parsed.error.isEmpty()) {
        err << "VZ3_GView: " << printableText(parsed.error) << Qt::endl;
        return CommandLineExport::BadArguments;
    }
    int status = CommandLineExport::Success;
    for (const QString& file : parsed.files) {
        const LoadResult loaded = LoadDataFile(file);
        if (loaded.outcome != LoadOutcome::Loaded) {
            err << "VZ3_GView: " << printableText(loadFailureText(loaded, file)) << Qt::endl;
            status = CommandLineExport::Failure;
            continue;
        }
        SelectedRange range;
        range.selectAll(loaded.store);
        // When selectTimes reports the file outside the window, each row's statistics are cleared
        // to their default, but the file still prints one line per series.
        const bool inWindow = CommandLineExport::selectTimes(range, parsed.from, parsed.to);
        for (int series = 0; series < ChartPlan::kSeriesCount; ++series) {
            StatsText::Row row = StatsText::row(file, range, series);
            if (!inWindow)
                row.stats = {};
            out << QString::fromUtf8(StatsText::line(row)) << '\n';
        }
    }
    // Flushed so that all buffered lines are written before the exit status goes back to the
    // caller.
    out.flush();
    return status;
}

} // namespace StatsCommand
