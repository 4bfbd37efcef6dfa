#pragma once
#include "GridTextCache.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

/// Paints button, check-box and drop-down cells, edits drop-down cells with a list, and reports a
/// button cell pressed and released over itself.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

Q_SIGNALS:
    void buttonClicked(const QModelIndex& index);

private:
    // A cell of one line of text, painted as the style paints an item view item (panel, text inside
    // the focus margins, elided, focus frame) but with one plain text draw: the style lays the text
    // out three times per cell, which is most of the time a screenful of rows takes to paint; a text
    // laid out once is kept, as the same rows are painted again and again.
    // Anything else (icons, check marks, several lines, style sheets) goes the style's way.
    bool paintPlainText(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QPersistentModelIndex m_pressed;
    mutable GridTextCache m_texts;
};
