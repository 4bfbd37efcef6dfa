#pragma once
#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>

/// Texts laid out once for one font, so a cell painted again with the same text costs only its glyphs.
/// Holds at most a few thousand texts; it starts afresh when full or when the font changes.
class GridTextCache {
public:
    explicit GridTextCache(int capacity = 4096)
        : m_capacity(capacity)
    {
    }
    const QStaticText& text(const QString& text, const QFont& font);

private:
    QHash<QString, QStaticText> m_texts;
    QFont m_font;
    int m_capacity;
};

/// Where a laid-out text of size goes in area for an alignment already made visual (left/right, not
/// leading/trailing); the text is centred on an axis the alignment does not name.
QPointF alignedTextPosition(const QRect& area, const QSizeF& size, Qt::Alignment alignment);
