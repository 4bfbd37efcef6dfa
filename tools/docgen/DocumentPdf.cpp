#include "DocumentPdf.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

// Layout happens at screen resolution, so that pixel sizes in the HTML (and screenshots) keep
// their on-screen proportions against the text; the PDF itself is vector text and full images.
constexpr int kDpi = 96;
constexpr qreal kMarginMm = 20;
constexpr qreal kFooterBand = 30; // reserved at the bottom of the paint area for the footer, in pixels

/// Shrinks every image that is wider than the text to the text width, keeping its proportions.
void fitImages(QTextDocument& doc, qreal maxWidth)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
            QImage picture = resource.value<QImage>();
            if (picture.isNull())
                picture.loadFromData(resource.toByteArray());
            qreal width = image.width() > 0 ? image.width() : picture.width();
            qreal height = image.height() > 0 ? image.height() : picture.height();
            if (width <= 0 || height <= 0)
                continue;
            if (image.width() <= 0 && image.height() > 0 && picture.height() > 0)
                width = height * picture.width() / picture.height();
            if (image.height() <= 0 && image.width() > 0 && picture.width() > 0)
                height = width * picture.height() / picture.width();
            if (width > maxWidth) {
                height = height * maxWidth / width;
                width = maxWidth;
            }
            image.setWidth(width);
            image.setHeight(height);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

/// Turns off ligatures ("fi", "fl" as one glyph) so that the PDF's text can be searched and copied as
/// typed: the text shaper leaves them out as soon as a letter spacing is set, and this one is invisible.
void avoidLigatures(QTextDocument& doc)
{
    QTextCursor cursor(&doc);
    cursor.select(QTextCursor::Document);
    QTextCharFormat spacing;
    spacing.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    spacing.setFontLetterSpacing(0.02);
    cursor.mergeCharFormat(spacing);
}

std::unique_ptr<QTextDocument> loadDocument(const QString& path, const QSizeF& pageSize, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    auto doc = std::make_unique<QTextDocument>();
    // Images and the style sheet link are resolved against the HTML file's own folder.
    doc->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + u'/'));
    doc->setDocumentMargin(0);
    doc->setHtml(QString::fromUtf8(file.readAll()));
    fitImages(*doc, pageSize.width());
    avoidLigatures(*doc);
    doc->setPageSize(pageSize);
    return doc;
}

int pageCount(const QTextDocument& doc)
{
    return qMax(1, doc.pageCount());
}

} // namespace

QString writePdf(const PdfJob& job)
{
    QPdfWriter writer(job.outputPdf);
    writer.setResolution(kDpi);
    writer.setTitle(job.title);
    writer.setCreator(QStringLiteral("vz3-docgen"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    const QRectF paintRect = writer.pageLayout().paintRectPixels(kDpi);
    // The footer takes the bottom band of the paint area, under the text.
    const QSizeF textSize(paintRect.width(), paintRect.height() - kFooterBand);

    QString error;
    std::vector<std::unique_ptr<QTextDocument>> docs;
    std::vector<bool> footers;
    if (!job.coverHtml.isEmpty()) {
        docs.push_back(loadDocument(job.coverHtml, textSize, &error));
        footers.push_back(false);
    }
    for (const QString& path : job.bodyHtml) {
        docs.push_back(loadDocument(path, textSize, &error));
        footers.push_back(true);
    }
    for (const auto& doc : docs)
        if (!doc)
            return error;

    int total = 0;
    for (const auto& doc : docs)
        total += pageCount(*doc);

    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("cannot write %1").arg(job.outputPdf);

    QFont footerFont(QStringLiteral("DejaVu Sans"));
    footerFont.setPointSizeF(8);
    footerFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    int page = 0;
    for (std::size_t d = 0; d < docs.size(); ++d) {
        QTextDocument& doc = *docs[d];
        const int pages = pageCount(doc);
        for (int p = 0; p < pages; ++p) {
            if (page > 0)
                writer.newPage();
            ++page;
            painter.save();
            // paintRectPixels is relative to the paper; the painter's origin is the paint rect.
            const QRectF clip(0, p * textSize.height(), textSize.width(), textSize.height());
            painter.translate(0, -clip.top());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = clip;
            context.palette.setColor(QPalette::Text, Qt::black);
            painter.setClipRect(clip);
            doc.documentLayout()->draw(&painter, context);
            painter.restore();
            if (footers[d]) {
                painter.save();
                painter.setFont(footerFont);
                painter.setPen(QColor(0x60, 0x60, 0x60));
                const qreal y = textSize.height() + kFooterBand - 14;
                painter.drawLine(QPointF(0, y - 4), QPointF(textSize.width(), y - 4));
                const QRectF band(0, y, textSize.width(), 20);
                painter.drawText(band, Qt::AlignLeft | Qt::AlignTop, job.title);
                painter.drawText(band, Qt::AlignRight | Qt::AlignTop,
                                 QStringLiteral("Page %1 of %2").arg(page).arg(total));
                painter.restore();
            }
        }
    }
    painter.end();
    return {};
}
