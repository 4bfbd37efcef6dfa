/*
 * Draws a clickable path label on light green inside a sunken frame. Its size is fixed at 360
 * pixels wide and one text line high, plus padding and frame. paintEvent draws the text itself,
 * elided in the middle, while text() keeps the whole path; a left-button release inside the label
 * emits clicked.
 */
#include "logging/ui/FolderLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kLightGreen{0xC0, 0xFF, 0xC0};
constexpr int kWidth = 360;
constexpr int kPadding = 4;
} // namespace

FolderLabel::FolderLabel(QWidget* parent)
    : QLabel(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kLightGreen);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("Click to choose the folder"));
}

QSize FolderLabel::sizeHint() const
{
    return {kWidth, fontMetrics().height() + 2 * (kPadding + frameWidth())};
}

QSize FolderLabel::minimumSizeHint() const
{
    // Same as sizeHint, so a layout cannot squeeze the label below one line.
    return sizeHint();
}

void FolderLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release still inside the label counts, so dragging off before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

void FolderLabel::paintEvent(QPaintEvent*)
{
    // Long paths keep both ends visible: the drive or root and the last folder are what people read.
    QPainter painter(this);
    drawFrame(&painter);
    // Padding is horizontal only; the height already includes it through sizeHint.
    const QRect area = contentsRect().adjusted(kPadding, 0, -kPadding, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}
