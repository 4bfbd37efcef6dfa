#include "viewer/export/ExcelExport.h"

#include "viewer/export/FileBeside.h"
#include "viewer/export/ValueText.h"
#include "viewer/export/WorkbookCheck.h"

#include <QFile>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <xlsxwriter.h>

namespace ExcelExport {
namespace {

const char* const kHeader[] = {"Date/Time"};

// The library's own words are generic ("Zip generic error"); the system's say what went wrong.
QString why(lxw_error error, int systemError)
{
    return systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError))
                            : QString::fromLatin1(lxw_strerror(error));
}

lxw_error writeValue(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, double value)
{
    if (value == NoValue)
        return LXW_NO_ERROR;
    if (!std::isfinite(value)) // a workbook has no number for these; keep them readable as text
        return worksheet_write_string(sheet, row, column, ValueText::general(value).toLatin1().constData(), nullptr);
    return worksheet_write_number(sheet, row, column, value, nullptr);
}

// Frees the workbook on every path; only close() writes the file, so a cancelled export is not
// packed first.
struct Workbook {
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
    const auto failed = [&](const QString& reason) {
        return ExportResult::failed(QStringLiteral("cannot write %1: %2").arg(path, reason));
    };
    FileBeside out(path);
    if (!out.isValid())
        return failed(out.error());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    // The rows wait in temporary files until the package is written, in the system's temporary
    // folder: never beside the workbook, where a signal between their creation and unlinking would
    // leave one in the user's folder.
    const QString temporary = QDir::tempPath();
    QByteArray tmpdir = QFile::encodeName(temporary);
    options.tmpdir = tmpdir.data();
    const QByteArray name = QFile::encodeName(out.libraryPath());
    errno = 0;
    Workbook book{workbook_new_opt(name.constData(), &options)};
    if (!book.book)
        return failed(why(LXW_ERROR_CREATING_XLSX_FILE, errno));

    const qsizetype total = samples.count();
    const int columns = samples.columnCount();
    lxw_worksheet* sheet = nullptr;
    QByteArray label;
    // An empty selection still gives a workbook: Data1 with its header row.
    for (qsizetype i = 0; i < std::max<qsizetype>(total, 1); ++i) {
        if (i % kSheetSamples == 0) {
            const QByteArray sheetName = "Data" + QByteArray::number(i / kSheetSamples + 1);
            sheet = workbook_add_worksheet(book.book, sheetName.constData());
            if (!sheet)
                return failed(QStringLiteral("cannot add sheet %1").arg(QLatin1String(sheetName)));
            worksheet_write_string(sheet, 0, 0, kHeader[0], nullptr);
            for (int c = 0; c < columns; ++c)
                worksheet_write_string(sheet, 0, lxw_col_t(c + 1), samples.columnName(c, false).constData(), nullptr);
        }
        if (i >= total)
            break;
        const auto row = lxw_row_t(i % kSheetSamples + 1);
        label.resize(0);
        samples.appendLabel(i, label);
        // A time text kept as read: cells are UTF-8, and a NUL would end the cell's text early.
        if (std::any_of(label.cbegin(), label.cend(), [](char c) { return (c & 0x80) || c == '\0'; }))
            label = QString::fromLatin1(label).replace(QChar(0), QChar::ReplacementCharacter).toUtf8();
        lxw_error e = worksheet_write_string(sheet, row, 0, label.constData(), nullptr);
        for (int c = 0; c < columns && e == LXW_NO_ERROR; ++c)
            if (const std::optional<double> v = samples.value(i, c))
                e = writeValue(sheet, row, lxw_col_t(c + 1), *v);
        if (e != LXW_NO_ERROR)
            return failed(why(e, 0));
        if (progress && (i + 1) % kExportProgressStep == 0 && !progress(i + 1, total))
            return {ExportResult::Cancelled, {}};
    }
    errno = 0;
    if (const lxw_error e = book.close(); e != LXW_NO_ERROR)
        return failed(why(e, errno));
    // The library does not check every write of its temporary files: read the package back.
    std::vector<qsizetype> sheetRows(std::size_t(std::max<qsizetype>(1, (total + kSheetSamples - 1) / kSheetSamples)),
                                     kSheetSamples + 1);
    sheetRows.back() = total - (qsizetype(sheetRows.size()) - 1) * kSheetSamples + 1;
    if (const QString incomplete = WorkbookCheck::verify(out.handle(), sheetRows); !incomplete.isEmpty())
        return failed(QStringLiteral("the workbook came out incomplete (%1); the disk or the temporary folder %2 "
                                     "may be full, or a file size limit reached")
                          .arg(incomplete, temporary));
    if (!out.commit())
        return failed(out.error());
    if (progress)
        progress(total, total);
    return {};
}

} // namespace ExcelExport
