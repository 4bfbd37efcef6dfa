/*
 * Writes samples to an .xlsx workbook with libxlsxwriter at the path FileBeside gives, and commits
 * that file only after the workbook is closed without error. Rows are split over sheets Data1,
 * Data2 and so on, each with a header row followed by up to kSheetSamples samples. The progress
 * callback is called every kExportProgressStep rows and can cancel the export by returning false.
 * A last call then reports the full count.
 */
#include "viewer/ExcelExport.h"

#include "viewer/FileBeside.h"
#include "viewer/ValueText.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace ExcelExport {
namespace {

const char* const kHeader[] = {"Date/Time", "PV", "SV", "MV"};

QString why(lxw_error error)
{
    return QString::fromLatin1(lxw_strerror(error));
}

lxw_error writeValue(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, double value)
{
    // A missing value leaves its cell empty rather than writing a number.
    if (value == NoValue)
        return LXW_NO_ERROR;
    if (!std::isfinite(value)) // a workbook has no number for these; keep them readable as text
        return worksheet_write_string(sheet, row, column, ValueText::general(value).toLatin1().constData(), nullptr);
    return worksheet_write_number(sheet, row, column, value, nullptr);
}

// Frees the workbook on every path; only close() writes the file, so a cancelled export is not
// packed first.
struct Workbook {
    // Set to null by close(), because workbook_close already frees the workbook and the destructor
    // must not free it a second time.
    lxw_workbook* book;
    ~Workbook()
    {
        if (book)
            lxw_workbook_free(book);
    }
    lxw_error close()
    {
        const lxw_error e = workbook_close(book);
        book = nullptr;
        return e;
    }
};

} // namespace

ExportResult write(const QString& path, const ExportSamples& samples, const ExportProgress& progress)
{
    FileBeside out(path);
    if (!out.isValid())
        return ExportResult::failed(QStringLiteral("cannot write %1: %2").arg(path, out.error()));
    lxw_workbook_options options{};
    // In constant-memory mode each row is flushed once it is finished, so rows must come in
    // ascending order, as the loop writes them; zip64 lets the package pass 4 GB.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    const QByteArray name = QFile::encodeName(out.path());
    Workbook book{workbook_new_opt(name.constData(), &options)};
    if (!book.book)
        return ExportResult::failed(QStringLiteral("cannot write %1").arg(path));

    const qsizetype total = samples.count();
    lxw_worksheet* sheet = nullptr;
    QByteArray label;
    // An empty selection still gives a workbook: Data1 with its header row.
    for (qsizetype i = 0; i < std::max<qsizetype>(total, 1); ++i) {
        // Sample i goes to sheet i / kSheetSamples + 1 and row i % kSheetSamples + 1. If
        // kSheetSamples were 1000, sample 2500 would land in Data3, row 501.
        if (i % kSheetSamples == 0) {
            const QByteArray sheetName = "Data" + QByteArray::number(i / kSheetSamples + 1);
            sheet = workbook_add_worksheet(book.book, sheetName.constData());
            if (!sheet)
                return ExportResult::failed(QStringLiteral("cannot add sheet %1").arg(QLatin1String(sheetName)));
            for (lxw_col_t c = 0; c < 4; ++c)
                worksheet_write_string(sheet, 0, c, kHeader[c], nullptr);
        }
        // With no samples, the single pass only creates Data1 and its header before stopping here.
        if (i >= total)
            break;
        const auto row = lxw_row_t(i % kSheetSamples + 1);
        label.resize(0);
        samples.appendLabel(i, label);
        // A time text kept as read: cells are UTF-8, and a NUL would end the cell's text early.
        if (std::any_of(label.cbegin(), label.cend(), [](char c) { return (c & 0x80) || c == '\0'; }))
            label = QString::fromLatin1(label).replace(QChar(0), QChar::ReplacementCharacter).toUtf8();
        lxw_error e = worksheet_write_string(sheet, row, 0, label.constData(), nullptr);
        // The columns are written in the order PV, SV, MV, and the first error ends the export
        // with that error's text.
        if (e == LXW_NO_ERROR)
            e = writeValue(sheet, row, 1, samples.pv(i));
        if (e == LXW_NO_ERROR)
            e = writeValue(sheet, row, 2, samples.sv(i));
        if (e == LXW_NO_ERROR)
            e = writeValue(sheet, row, 3, samples.mv(i));
        if (e != LXW_NO_ERROR)
            return ExportResult::failed(QStringLiteral("cannot write %1: %2").arg(path, why(e)));
        // A false return cancels the export: the Workbook destructor frees the book without
        // writing it, and out is never committed.
        if (progress && (i + 1) % kExportProgressStep == 0 && !progress(i + 1, total))
            return {ExportResult::Cancelled, {}};
    }
    // Only this call packs the workbook and writes it to disk.
    if (const lxw_error e = book.close(); e != LXW_NO_ERROR)
        return ExportResult::failed(QStringLiteral("cannot write %1: %2").arg(path, why(e)));
    if (!out.commit())
        return ExportResult::failed(QStringLiteral("cannot write %1: %2").arg(path, out.error()));
    // The final call reports completion, and its answer is ignored.
    if (progress)
        progress(total, total);
    return {};
}

} // namespace ExcelExport
