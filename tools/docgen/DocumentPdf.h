#pragma once
#include <QString>
#include <QStringList>

/// What one PDF is made of: an optional cover page and the documents after it, each an HTML file
/// whose images and style sheet are found relative to the file. Knows no window and no widget.
struct PdfJob {
    QString coverHtml;    ///< first page(s) without a footer; empty for none
    QStringList bodyHtml; ///< each starts on a new page
    QString outputPdf;
    QString title; ///< PDF title and the left part of the footer
};

/// Lays the documents out on A4 pages with 20 mm margins, scales images that are wider than the
/// text to the text width, and writes the PDF with "title" and "Page n of N" in a footer.
/// Returns an error text, empty on success.
QString writePdf(const PdfJob& job);
