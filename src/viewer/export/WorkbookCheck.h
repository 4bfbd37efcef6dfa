#pragma once
#include <QString>
#include <QtGlobal>
#include <vector>

/// Reads a written workbook back and checks that it is whole: the zip package opens, every part
/// unpacks to its recorded size and checksum, every small XML part is well-formed, and each sheet
/// holds exactly the rows it was given, ending in its closing tag. The workbook library leaves
/// writes to its temporary files unchecked, so a full disk or a file-size limit can give a package
/// that looks complete and is not; this is the check that catches it. Knows nothing of samples.
namespace WorkbookCheck {

/// fd: the workbook, read with pread (its position is left alone). sheetRows[k]: the rows of
/// sheet k + 1, header row included. Returns an empty text when the workbook is whole, else why not.
QString verify(int fd, const std::vector<qsizetype>& sheetRows);

} // namespace WorkbookCheck
