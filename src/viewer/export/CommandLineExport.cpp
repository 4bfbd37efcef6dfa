#include "viewer/export/CommandLineExport.h"

#include "viewer/DataFileLoader.h"
#include "viewer/export/ExcelExport.h"
#include "viewer/export/StatsCommand.h"
#include "viewer/export/TextExport.h"
#include "viewer/export/ValueText.h"

#include <QTextStream>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace CommandLineExport {
namespace {

/// The workbook library writes lines of its own to standard error when a write fails; the command
/// line's contract is one line of ours. Standard error goes nowhere while the export runs.
class LibraryLinesSilenced {
public:
    LibraryLinesSilenced()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~LibraryLinesSilenced()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    LibraryLinesSilenced(const LibraryLinesSilenced&) = delete;
    LibraryLinesSilenced& operator=(const LibraryLinesSilenced&) = delete;

private:
    int m_saved = -1;
};

/// No sample in the asked range: the export gets the header alone.
class NoSamples final : public ExportSamples {
public:
    qsizetype count() const override { return 0; }
    void appendLabel(qsizetype, QByteArray&) const override { }
    double pv(qsizetype) const override { return NoValue; }
    double sv(qsizetype) const override { return NoValue; }
    double mv(qsizetype) const override { return NoValue; }
};

void complain(QTextStream& err, const QString& message)
{
    // Paths and the system's words may hold anything; the message stays one line.
    err << "VZ3_GView: " << printableText(message) << Qt::endl;
}

} // namespace

bool selectTimes(SelectedRange& range, const QString& from, const QString& to)
{
    if (from.isEmpty() && to.isEmpty())
        return true;
    // The open end is the file's earliest or latest real time: its first or last text in text
    // order may be a line's junk, which is no time and would select nothing.
    range.RangeStart = from.isEmpty() ? range.store()->firstRealTime() : from;
    range.RangeEnd = to.isEmpty() ? range.store()->lastRealTime() : to;
    // The window keeps its previous selection when a range holds nothing; a script asked for
    // exactly this window of time, so it gets no samples rather than the whole file.
    return range.ApplyRange();
}

int runExport(const ExportCommand& command, QTextStream& err)
{
    const LoadResult loaded = LoadDataFile(command.file);
    if (loaded.outcome != LoadOutcome::Loaded) {
        complain(err, loadFailureText(loaded, command.file));
        return Failure;
    }
    SelectedRange range;
    range.selectAll(loaded.store);
    const bool empty = !selectTimes(range, command.from, command.to);
    range.Relabel(command.labels);
    const RangeSamples selected(range);
    const NoSamples none;
    const ExportSamples& samples = empty ? static_cast<const ExportSamples&>(none) : selected;
    ExportResult result;
    {
        const LibraryLinesSilenced quiet;
        result = command.kind == ExportCommand::Kind::Excel
            ? ExcelExport::write(command.out, samples)
            : TextExport::write(command.out, samples, char(ValueText::localePoint().unicode()));
    }
    if (!result.ok()) {
        complain(err, result.error);
        return Failure;
    }
    return Success;
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (StatsCommand::wanted(arguments))
        return StatsCommand::run(arguments, out, err);
    const ParsedExportCommand parsed = parseExportCommand(arguments);
    if (!parsed.ok()) {
        complain(err, parsed.error);
        return BadArguments;
    }
    if (parsed.command.kind == ExportCommand::Kind::Help) {
        out << exportUsage() << Qt::flush;
        return Success;
    }
    return runExport(parsed.command, err);
}

} // namespace CommandLineExport
