/*
 * Draws a status lamp as a rounded square with its caption to the right of it. The caption doubles
 * as the tooltip and decides the width that sizeHint asks for.
 */
#include "monitor/ui/Lamp.h"

#include <QPainter>

namespace {
const QColor kBorder(0xC0, 0xC0, 0xFF);
const QColor kLit(0xFF, 0x00, 0x00);
constexpr int kBox = 18;
} // namespace

Lamp::Lamp(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
{
    setToolTip(caption);
}

// Repaints only on a real change, so a caller can set the same state on every refresh at no cost.
void Lamp::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

// Box plus a 8-pixel gap plus caption plus 4 pixels; e.g. caption 30 wide, font height 16 gives 60
// by 22.
QSize Lamp::sizeHint() const
{
    const QFontMetrics fm(font());
    return {kBox + 8 + fm.horizontalAdvance(m_caption) + 4, qMax(kBox, fm.height()) + 4};
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5 offset keeps the outer half of the 2-pixel pen inside the widget; the box is centred
    // vertically.
    const QRectF box(1.5, (height() - kBox) / 2.0, kBox, kBox);
    p.setPen(QPen(kBorder, 2));
    p.setBrush(m_lit ? QBrush(kLit) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(box, 2, 2);
    p.setPen(Qt::white);
    // Text starts 7 pixels right of the box and takes the rest of the width.
    p.drawText(QRectF(box.right() + 7, 0, width() - box.right() - 7, height()), Qt::AlignVCenter | Qt::AlignLeft,
               m_caption);
}
