#include "link/ui/LinkLamp.h"

#include <QPainter>
#include <algorithm>

LinkLamp::LinkLamp(const QColor& litColour, QWidget* parent)
    : QWidget(parent)
    , m_litColour(litColour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LinkLamp::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

void LinkLamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height()) - 2;
    const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // A grey rim keeps the idle black lamp visible on the dark panel.
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.5));
    p.setBrush(colour());
    p.drawEllipse(r);
}
