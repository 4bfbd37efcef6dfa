/*
 * Writes samples to a text file in fixed-width columns: a header, then one line per sample with
 * its label and PV, SV and MV right-aligned, each line ending in CR LF. write builds lines with
 * appendLine in one string buffer and hands the buffer to a QSaveFile whenever it reaches 1 MiB.
 * It reports progress every kExportProgressStep lines, and a progress callback returning false
 * cancels the export. The target file is replaced only by the commit after the last flush.
 */
#include "viewer/TextExport.h"

#include "viewer/ValueText.h"

#include <QSaveFile>
#include <cstring>

namespace TextExport {
namespace {

constexpr std::size_t kChunk = 1 << 20;

// Right-aligns the formatted value in kFieldWidth characters: a text of n characters gets
// kFieldWidth - n spaces before it, and one that fills or exceeds the field still gets a single
// space so values never run together.
void appendField(std::string& out, double value, char point)
{
    char text[ValueText::kMaxLength];
    const int n = ValueText::general(value, point, text);
    out.append(n < kFieldWidth ? std::size_t(kFieldWidth - n) : 1, ' ');
    out.append(text, std::size_t(n));
}

} // namespace

QByteArray headerLine()
{
    return QByteArrayLiteral("Date/Time                   PV        SV        MV\r\n");
}

void appendLine(std::string& out, const QString& label, double pv, double sv, double mv, char point)
{
    const qsizetype n = label.size();
    const std::size_t at = out.size();
    // Characters above U+00FF have no single byte here and become '?'; the rest are written as
    // their Latin-1 byte.
    out.resize(at + std::size_t(n) + 1);
    char* o = out.data() + at;
    const QChar* s = label.constData();
    for (qsizetype i = 0; i < n; ++i)
        o[i] = s[i].unicode() < 256 ? char(s[i].unicode()) : '?';
    o[n] = ' ';
    appendField(out, pv, point);
    appendField(out, sv, point);
    appendField(out, mv, point);
    out.append("\r\n", 2);
}

ExportResult write(const QString& path, const ExportSamples& samples, char point, const ExportProgress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ExportResult::failed(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    const QByteArray header = headerLine();
    std::string buffer(header.constData(), std::size_t(header.size()));
    buffer.reserve(kChunk + 256);
    const qsizetype total = samples.count();
    auto flush = [&] {
        const bool ok = file.write(buffer.data(), qint64(buffer.size())) == qint64(buffer.size());
        buffer.clear();
        return ok;
    };
    for (qsizetype i = 0; i < total; ++i) {
        appendLine(buffer, samples.label(i), samples.pv(i), samples.sv(i), samples.mv(i), point);
        if (buffer.size() >= kChunk && !flush())
            return ExportResult::failed(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        if (progress && (i + 1) % kExportProgressStep == 0 && !progress(i + 1, total)) {
            file.cancelWriting();
            return {ExportResult::Cancelled, {}};
        }
    }
    if (!flush() || !file.commit())
        return ExportResult::failed(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (progress)
        progress(total, total);
    return {};
}

} // namespace TextExport
