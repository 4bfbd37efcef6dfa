/*
 * Paints each cell by the kind it reads from the model's GridRole::Kind: button cells as a style
 * push button with an optional face colour, others through a one-line fast path or the base
 * delegate, with a down arrow drawn over drop-down cells. Drop-down cells are edited in a
 * QComboBox filled from GridRole::Choices and write the chosen text back as EditRole. A button
 * click is tracked from press to release in m_pressed, which paint also reads to draw the pressed
 * button sunken.
 */
#include "GridDelegate.h"

#include "GridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto kind = GridCellKind(index.data(GridRole::Kind).toInt());
    if (kind == GridCellKind::Button) {
        QStyleOptionButton b;
        // One pixel is left on each side so neighbouring buttons do not touch.
        b.rect = option.rect.adjusted(1, 1, -1, -1);
        b.text = index.data(Qt::EditRole).toString();
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (m_pressed == index)
            b.state |= QStyle::State_Sunken;
        b.palette = option.palette;
        const QColor face = index.data(GridRole::ButtonFace).value<QColor>();
        if (face.isValid()) {
            b.palette.setColor(QPalette::Button, face);
            // The face is also filled beneath the button, so the colour shows with styles that
            // ignore the palette's button colour.
            p->fillRect(b.rect, face);
        }
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &b, p, w);
        return;
    }
    if (!paintPlainText(p, option, index))
        QStyledItemDelegate::paint(p, option, index);
    if (kind == GridCellKind::ComboBox) {
        QStyleOption arrow;
        // A 10 × 8 arrow ending 4 pixels inside the cell's right edge, e.g. right edge 199 places
        // it at x 185..194, drawn over any text beneath it.
        arrow.rect = QRect(option.rect.right() - 14, option.rect.center().y() - 4, 10, 8);
        arrow.palette = option.palette;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, p);
    }
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (GridCellKind(index.data(GridRole::Kind).toInt()) == GridCellKind::ComboBox) {
        auto* box = new QComboBox(parent);
        box->addItems(index.data(GridRole::Choices).toStringList());
        return box;
    }
    // Every kind but a drop-down gets the base delegate's editor.
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The list shows the cell's current text; a text not among the choices leaves the box's
        // selection unchanged.
        box->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    // A button cell consumes the press, so the view neither selects it nor starts editing, and
    // remembers which cell was pressed.
    if (GridCellKind(index.data(GridRole::Kind).toInt()) == GridCellKind::Button) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = index;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // A click counts only when release happens over the same cell that was pressed;
            // m_pressed is cleared either way, so a later release elsewhere does nothing.
            const bool hit = m_pressed == index
                && option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
            m_pressed = QPersistentModelIndex();
            if (hit)
                emit buttonClicked(index);
            return false; // the view still reports the click
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool GridDelegate::paintPlainText(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Falls back to the style (returns false) for decorations, check marks, style sheets, several
    // lines or wrapped text, since those need the style's own layout.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    if (opt.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)
        || style->inherits("QStyleSheetStyle") || opt.text.contains(u'\n') || opt.text.contains(QChar::LineSeparator)
        || (opt.features & QStyleOptionViewItem::WrapText))
        return false;
    p->save();
    p->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);
    // The colour group follows the item's enabled and active state, the same choice the style
    // makes for item text.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                                ? QPalette::Normal
                                                                            : QPalette::Inactive;
    p->setPen(
        opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    p->setFont(opt.font);
    // The text keeps the focus frame margin plus one pixel from each side of the cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QStaticText laid = m_texts.text(opt.text, opt.font);
    // Text wider than the room is elided; the elided string is cached as a text of its own, so a
    // narrow column still lays out each string once.
    if (laid.size().width() > textRect.width())
        laid = m_texts.text(QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, textRect.width()), opt.font);
    Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    if (!(align & (Qt::AlignRight | Qt::AlignHCenter)))
        align |= Qt::AlignLeft; // justified or unset: as the style lays out one line
    p->drawStaticText(alignedTextPosition(textRect, laid.size(), align), laid);
    // The focus frame is drawn last, over the text, as the style does.
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, w);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = opt.palette.color(
            group, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, w);
    }
    p->restore();
    return true;
}
