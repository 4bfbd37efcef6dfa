/*
 * Hands out QStaticText laid out for the given font and cached by text; a change of font or a
 * cache holding m_capacity entries empties the whole cache first.
 */
#include "GridTextCache.h"

const QStaticText& GridTextCache::text(const QString& text, const QFont& font)
{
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
