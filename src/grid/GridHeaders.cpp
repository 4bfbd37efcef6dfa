/*
 * Draws a grid's column headers in one or two rows, with each header span painted once as a single
 * merged section, and a row header whose width is measured from the table's row labels and cached.
 * The column header reads texts and spans from the sheet on every paint and has the style draw
 * each section. Its height is the row height times the level count set from outside. The row
 * header clears its cached width when its source model reports label or row changes, and measures
 * again when the font or style differ. For plain one-line labels, the base paintSection builds its
 * option through initStyleOptionForIndex, which blanks the text. paintSection then draws that text
 * itself from cached laid-out texts, and the two methods pass state through mutable members.
 */
#include "GridHeaders.h"

#include "GridPrint.h"

#include <QPainter>
#include <QStaticText>
#include <algorithm>

GridHeaderView::GridHeaderView(const GridSheet& sheet, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_sheet(sheet)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

QSize GridHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    // One row height per header level: a 14-pixel font line gives max(22, 22) = 22 per row, so 44
    // for two levels.
    s.setHeight(rowHeight() * m_levels);
    return s;
}

int GridHeaderView::rowHeight() const
{
    return std::max(fontMetrics().height() + 8, 22);
}

void GridHeaderView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const int h = rowHeight();
    const QList<GridSpan> spans = m_sheet.sheetSpans();
    // Only visual indices between the sections at the viewport's edges are painted; when an edge
    // lies past the sections, logicalIndexAt gives -1 and the range runs to the first or last
    // section.
    const int first = logicalIndexAt(0), last = logicalIndexAt(viewport()->width() - 1);
    const int a = first < 0 ? 0 : visualIndex(first);
    const int b = last < 0 ? count() - 1 : visualIndex(last);
    auto sectionRect = [&](int logical) { return QRect(sectionViewportPosition(logical), 0, sectionSize(logical), h); };
    for (int level = 0; level < m_levels; ++level) {
        for (int v = a; v <= b; ++v) {
            const int logical = logicalIndex(v);
            if (isSectionHidden(logical))
                continue;
            // Header logical indices count from 0 and the sheet's columns from 1, since column 0
            // holds the row captions; hence the offset here and the c - 1 below.
            const int column = logical + 1;
            QRect r = sectionRect(logical).translated(0, level * h);
            QString text = m_sheet.sheetHeaderText(column, level);
            bool skip = false;
            for (const GridSpan& sp : spans) {
                if (column < sp.column || column >= sp.column + sp.columns || level < sp.level
                    || level >= sp.level + sp.levels)
                    continue;
                // Paint a span at its first visible section in sight.
                bool earlierShown = false;
                // An earlier column of the span counts only when it is visible and not scrolled
                // off to the left; otherwise this section draws the span from its own left edge,
                // so its text stays in sight.
                for (int c = sp.column; c < column; ++c)
                    earlierShown |= !isSectionHidden(c - 1) && visualIndex(c - 1) >= a;
                // Lower rows of a span are covered by the rectangle drawn from its top row. A span
                // at level 0 with 2 levels over columns 2 to 4 is drawn once, at column 2 level 0,
                // three sections wide and two rows high.
                if (level != sp.level || earlierShown) {
                    skip = true;
                    break;
                }
                int right = r.right();
                for (int c = column + 1; c < sp.column + sp.columns && c <= count(); ++c)
                    if (!isSectionHidden(c - 1))
                        right = std::max(right, sectionRect(c - 1).right());
                // The rectangle starts at the span's top row and is levels rows high, whatever
                // level the loop is on, and it shows the text of the span's first cell.
                r = QRect(r.left(), sp.level * h, right - r.left() + 1, sp.levels * h);
                text = m_sheet.sheetHeaderText(sp.column, sp.level);
            }
            if (skip)
                continue;
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = r;
            opt.section = logical;
            opt.text = text;
            opt.textAlignment = Qt::AlignCenter;
            opt.position = QStyleOptionHeader::Middle;
            style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        }
    }
}

GridRowHeaderView::GridRowHeaderView(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // As the table view's own row header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

void GridRowHeaderView::setSourceModel(QAbstractItemModel* source)
{
    // Connections to a previous source are dropped first, so its signals no longer clear the
    // cached width.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    forgetHint();
    if (!source)
        return;
    auto forget = [this] { forgetHint(); };
    // A change to the row labels or to the rows themselves can change the widest label, so each of
    // these clears the cached width; horizontal header changes leave it.
    m_connections << connect(source, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Vertical)
            forgetHint();
    });
    m_connections << connect(source, &QAbstractItemModel::modelReset, this, forget);
    m_connections << connect(source, &QAbstractItemModel::layoutChanged, this, forget);
    m_connections << connect(source, &QAbstractItemModel::rowsInserted, this, forget);
    m_connections << connect(source, &QAbstractItemModel::rowsRemoved, this, forget);
    m_connections << connect(source, &QAbstractItemModel::rowsMoved, this, forget);
}

void GridRowHeaderView::setCornerText(const QString& text)
{
    // An unchanged text keeps the cached width; a new one clears it, and updateGeometry makes the
    // layout ask sizeHint again.
    if (text == m_corner)
        return;
    m_corner = text;
    forgetHint();
    updateGeometry();
}

QSize GridRowHeaderView::labelSize(int sourceRow, const QSize& frame) const
{
    // A size hint the model gives for a row is used as it is, without measuring.
    const QVariant fixed = m_source->headerData(sourceRow, Qt::Vertical, Qt::SizeHintRole);
    if (fixed.isValid())
        return fixed.toSize();
    const QString text = m_source->headerData(sourceRow, Qt::Vertical, Qt::DisplayRole).toString();
    const QVariant font = m_source->headerData(sourceRow, Qt::Vertical, Qt::FontRole);
    // Multi-line labels and labels in their own font are measured in full by the style, using that
    // font's metrics.
    if (font.isValid() || text.contains(u'\n')) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.section = sourceRow;
        opt.fontMetrics = font.isValid() ? QFontMetrics(font.value<QFont>()) : fontMetrics();
        opt.text = text;
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this);
    }
    // The section around a one-line label is the same for every label; the sum of the characters'
    // advances is never narrower than the label and far cheaper than laying it out.
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (QChar c : text)
        width += metrics.horizontalAdvance(c);
    // With a frame of 12 by 24 and the label 17 at 7 pixels per digit, the result is 26 by 24.
    return {frame.width() + width, frame.height()};
}

QSize GridRowHeaderView::sizeHint() const
{
    // The cached hint is reused only while the font and style are the ones it was measured with.
    if (m_hint.isValid() && m_hintFont == font() && m_hintStyle == style())
        return m_hint;
    m_hintFont = font();
    m_hintStyle = style();
    QSize hint(0, defaultSectionSize());
    const int rows = m_source ? m_source->rowCount() : 0;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.text = QStringLiteral("0");
    // The frame is the section size for a one-character label minus that character's advance: the
    // padding the style puts around any one-line label.
    const QSize frame = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this)
        - QSize(fontMetrics().horizontalAdvance(opt.text), 0);
    const int head = std::min(rows, 100);
    for (int row = 0; row < head; ++row)
        hint = hint.expandedTo(labelSize(row, frame));
    // The second loop starts no earlier than the first stopped, so no row is measured twice: 150
    // rows measure 0 to 99, then 100 to 149; 50 rows measure only 0 to 49.
    for (int row = std::max(head, rows - 100); row < rows; ++row)
        hint = hint.expandedTo(labelSize(row, frame));
    if (rows == 0)
        hint.setWidth(QHeaderView::sizeHint().width());
    if (!m_corner.isEmpty()) {
        opt.text = m_corner;
        hint.setWidth(
            std::max(hint.width(), style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).width()));
    }
    m_hint = hint;
    return m_hint;
}

void GridRowHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The flag tells initStyleOptionForIndex, which runs inside the base paintSection, to keep the
    // label and blank the option's text.
    m_takeLabel = model() && !model()->headerData(logicalIndex, Qt::Vertical).toString().contains(u'\n')
        && !model()->headerData(logicalIndex, Qt::Vertical, Qt::FontRole).isValid();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    // initStyleOptionForIndex clears the flag when the style keeps the label, and then the style's
    // drawing is complete.
    if (!m_takeLabel)
        return;
    // Cleared so that initStyleOptionForIndex, if called outside paintSection, leaves options
    // alone.
    m_takeLabel = false;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &m_label, this);
    const QRect area = rect.adjusted(margin, margin, -margin, -margin);
    const QStaticText laid = m_labels.text(m_label.text, painter->font());
    // The label is placed inside the margins by its own alignment, mirrored for right-to-left
    // layouts.
    const QPointF at = alignedTextPosition(area, laid.size(),
                                           QStyle::visualAlignment(layoutDirection(), m_label.textAlignment));
    painter->save();
    painter->setClipRect(rect);
    // The text is drawn in the palette's button text brush with the current pen width and clipped
    // to the section; save and restore keep this from reaching the next section.
    painter->setPen(QPen(m_label.palette.brush(QPalette::ButtonText), painter->pen().widthF()));
    painter->drawStaticText(at, laid);
    painter->restore();
}

void GridRowHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // A highlighted section's label is the style's to draw (some styles make it bold).
    if (!m_takeLabel || (option->state & QStyle::State_On) || !option->icon.isNull()) {
        m_takeLabel = false;
        return;
    }
    // The whole option is copied before its text is blanked, so paintSection still has the label,
    // its alignment and its palette.
    m_label = *option;
    option->text.clear();
}
