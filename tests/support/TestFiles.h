#pragma once
#include <QByteArray>
#include <QString>

/// Writes a fixture file, making its folder; a fixture that cannot be written ends the test run.
void writeFile(const QString& path, const QByteArray& bytes);
/// The bytes of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);
/// What the Python lines print (trimmed) for the first sheet of the workbook at path, opened with
/// openpyxl as ws; empty when Python fails.
QByteArray workbookPrint(const QString& path, const QString& printLines);
