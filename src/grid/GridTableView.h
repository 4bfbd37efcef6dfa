#pragma once
#include "GridWindowModel.h"

#include <QPersistentModelIndex>
#include <QTableView>

class QScrollBar;

/// A table view over the rows in sight of a source table (GridWindowModel). Its vertical scroll bar is
/// the given bar, which runs over the whole source; keys, wheel and scrolling to a cell move the window,
/// and the current cell is kept as a source cell while it is out of sight.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    /// The headers are the view's from the start, so no default header is ever bound to the model.
    GridTableView(QScrollBar* bar, QHeaderView* columns, QHeaderView* rows, QWidget* parent);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_window->sourceModel(); }
    GridWindowModel* windowModel() const { return m_window; }

    /// The current cell of the source; invalid when none.
    QModelIndex sourceCurrent() const { return m_current; }
    /// Makes a source cell current and brings it into sight.
    void setSourceCurrent(const QModelIndex& source);
    /// Moves the least that shows a source row wholly.
    void revealSourceRow(int row);
    /// Where a source cell is in the viewport; empty when not in sight.
    QRect sourceCellRect(const QModelIndex& source) const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void fitRowsInSight();
    void closeOpenEditor();
    void windowChanged();

    GridWindowModel* m_window;
    QScrollBar* m_bar;
    QPersistentModelIndex m_current; ///< of the source
    bool m_remapping = false;
};
