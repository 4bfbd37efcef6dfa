/*
 * Writes samples as a fixed-width CR LF text file through a FileBeside, so the target is replaced
 * only after a complete write. Each row is built straight into a buffer. It holds the label, then
 * either PV, SV and MV for one file or one field per column for several, each right-aligned by
 * putField. The buffer goes to disk about every megabyte. Progress is reported every
 * kExportProgressStep rows and may cancel.
 */
#include "viewer/export/TextExport.h"

#include "viewer/export/FileBeside.h"
#include "viewer/export/ValueText.h"

#include <cstring>

namespace TextExport {
namespace {

constexpr qsizetype kChunk = 1 << 20;

char* putField(char* o, double value, char point)
{
    char text[ValueText::kMaxLength];
    const int n = ValueText::general(value, point, text);
    // "25.3" (4 characters) gets 6 blanks; a text of 10 or more characters gets a single blank, so
    // fields stay apart.
    for (int i = n < kFieldWidth ? kFieldWidth - n : 1; i > 0; --i)
        *o++ = ' ';
    std::memcpy(o, text, std::size_t(n));
    return o + n;
}

QByteArray headerOf(const ExportSamples& samples)
{
    if (samples.isSingleFile())
        return headerLine();
    // The label column heading is 19 characters plus a blank, then each brief name is
    // right-aligned like a value: "PV1" gets 7 blanks.
    QByteArray line = QByteArrayLiteral("Date/Time          ");
    line += ' ';
    for (int c = 0; c < samples.columnCount(); ++c) {
        const QByteArray name = samples.columnName(c, true);
        line += QByteArray(name.size() < kFieldWidth ? kFieldWidth - name.size() : 1, ' ');
        line += name;
    }
    return line + "\r\n";
}

// A row of several files: an empty field where a file has no sample.
void appendColumns(QByteArray& out, const ExportSamples& samples, qsizetype i, char point)
{
    const qsizetype at = out.size();
    out.resize(at + 3 + qsizetype(samples.columnCount()) * (ValueText::kMaxLength + 1));
    char* o = out.data() + at;
    *o++ = ' ';
    for (int c = 0; c < samples.columnCount(); ++c) {
        if (const std::optional<double> v = samples.value(i, c)) {
            o = putField(o, *v, point);
        } else {
            // An empty cell is kFieldWidth blanks, so the later columns stay aligned.
            std::memset(o, ' ', kFieldWidth);
            o += kFieldWidth;
        }
    }
    *o++ = '\r';
    *o++ = '\n';
    out.resize(o - out.constData());
}

} // namespace

QByteArray headerLine()
{
    return QByteArrayLiteral("Date/Time                   PV        SV        MV\r\n");
}

void appendValues(QByteArray& out, double pv, double sv, double mv, char point)
{
    // Written in place: room for three fields at their longest, then cut to what was written.
    const qsizetype at = out.size();
    out.resize(at + 3 + qsizetype(3) * (ValueText::kMaxLength + 1));
    char* o = out.data() + at;
    *o++ = ' ';
    o = putField(o, pv, point);
    o = putField(o, sv, point);
    o = putField(o, mv, point);
    *o++ = '\r';
    *o++ = '\n';
    out.resize(o - out.constData());
}

ExportResult write(const QString& path, const ExportSamples& samples, char point, const ExportProgress& progress)
{
    FileBeside file(path);
    const auto failed = [&] {
        return ExportResult::failed(QStringLiteral("cannot write %1: %2").arg(path, file.error()));
    };
    if (!file.isValid())
        return failed();
    QByteArray buffer = headerOf(samples);
    const bool single = samples.isSingleFile();
    buffer.reserve(kChunk + 256);
    const qsizetype total = samples.count();
    auto flush = [&] {
        const bool ok = file.write(buffer);
        buffer.resize(0); // keeps the room
        return ok;
    };
    for (qsizetype i = 0; i < total; ++i) {
        samples.appendLabel(i, buffer);
        if (single)
            appendValues(buffer, samples.pv(i), samples.sv(i), samples.mv(i), point);
        else
            appendColumns(buffer, samples, i, point);
        // Written out once the buffer reaches kChunk, so memory stays near one chunk whatever the
        // row count.
        if (buffer.size() >= kChunk && !flush())
            return failed();
        // With 20000 rows, progress is told 8192 and 16384 here, then 20000 after the commit.
        if (progress && (i + 1) % kExportProgressStep == 0 && !progress(i + 1, total))
            return {ExportResult::Cancelled, {}}; // the unfinished file goes with `file`
    }
    // The last partial chunk is written, then commit syncs and renames. If either fails,
    // file.error() goes into the message and the unfinished file is removed.
    if (!flush() || !file.commit())
        return failed();
    if (progress)
        progress(total, total);
    return {};
}

} // namespace TextExport
