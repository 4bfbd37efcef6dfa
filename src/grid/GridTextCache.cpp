/*
 * Lays out cell texts once per font and keeps them in a hash keyed by the text, and places a
 * laid-out text inside a cell rectangle by its alignment. The returned reference points into the
 * hash, so it holds only until the next call, which may clear or grow it.
 */
#include "GridTextCache.h"

const QStaticText& GridTextCache::text(const QString& text, const QFont& font)
{
    // A new font or a full hash empties the whole cache at once rather than evicting single
    // entries.
    if (font != m_font || m_texts.size() >= m_capacity) {
        m_texts.clear();
        m_font = font;
    }
    auto it = m_texts.find(text);
    if (it == m_texts.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText); // a cell showing "<b>" shows those three characters
        laid.prepare(QTransform(), font);
        it = m_texts.insert(text, laid);
    }
    return *it;
}

QPointF alignedTextPosition(const QRect& area, const QSizeF& size, Qt::Alignment alignment)
{
    // Centred by default: an area at left 10, width 100 and a text 40 wide give x = 40; with
    // AlignRight, x = 70.
    double x = area.left() + (area.width() - size.width()) / 2;
    if (alignment & Qt::AlignLeft)
        x = area.left();
    else if (alignment & Qt::AlignRight)
        x = area.left() + area.width() - size.width();
    double y = area.top() + (area.height() - size.height()) / 2;
    if (alignment & Qt::AlignTop)
        y = area.top();
    else if (alignment & Qt::AlignBottom)
        y = area.top() + area.height() - size.height();
    return {x, y};
}
