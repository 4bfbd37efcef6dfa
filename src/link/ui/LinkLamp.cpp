#include "link/ui/LinkLamp.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

LinkLamp::LinkLamp(const QColor& litColour, QWidget* parent)
    : QWidget(parent)
    , m_litColour(litColour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The lamp flashes with every frame on the line: it paints its whole square itself, the panel's
    // colour around the disc, so that a flash repaints no more than the lamp.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LinkLamp::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

QImage LinkLamp::face(bool lit)
{
    QImage& image = m_faces[lit];
    const qreal dpr = devicePixelRatioF();
    if (!image.isNull() && image.devicePixelRatio() == dpr)
        return image;
    image = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    p.fillRect(rect(), palette().brush(QPalette::Window));
    p.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height()) - 2;
    const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // A grey rim keeps the idle black lamp visible on the dark panel.
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.5));
    p.setBrush(lit ? m_litColour : kIdleColour);
    p.drawEllipse(r);
    return image;
}

void LinkLamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, face(m_lit));
}

void LinkLamp::resizeEvent(QResizeEvent*)
{
    m_faces[0] = m_faces[1] = QImage();
}

void LinkLamp::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        m_faces[0] = m_faces[1] = QImage();
    QWidget::changeEvent(event);
}
