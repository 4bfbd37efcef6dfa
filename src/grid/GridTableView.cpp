/*
 * A table view that shows a sliding window of a source model's rows through a GridWindowModel it
 * owns, scrolled by an outside scroll bar while its own vertical bar is held at zero. The current
 * cell is kept as a persistent source index in m_current, so it survives the window moving.
 * windowChanged syncs the bar and re-selects the window cell for that source cell. m_remapping
 * stops currentChanged from overwriting m_current while the window or this class moves the view's
 * current index. scrollTo and moveCursor convert between window rows and source rows by adding or
 * subtracting the window's top.
 */
#include "GridTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

GridTableView::GridTableView(QScrollBar* bar, QHeaderView* columns, QHeaderView* rows, QWidget* parent)
    : QTableView(parent)
    , m_window(new GridWindowModel(this))
    , m_bar(bar)
{
    // Connected before the view's own handlers: when the window adds or drops rows, the current cell
    // the view moves or drops is a window cell, not the user's choice.
    auto hold = [this] { m_remapping = true; };
    // The flag stays set until windowChanged clears it, so any current index the view moves
    // meanwhile is not taken as m_current.
    connect(m_window, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(m_window, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(m_window, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(m_window, &GridWindowModel::aboutToMove, this, &GridTableView::closeOpenEditor);
    connect(m_window, &GridWindowModel::windowChanged, this, &GridTableView::windowChanged);
    setHorizontalHeader(columns);
    setVerticalHeader(rows);
    QTableView::setModel(m_window);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Grid lines are filled in after the cells: the view's own strokes them pixel by pixel.
    setShowGrid(false);
    // The bar drives the window's top row; windowChanged sets the bar back without feeding that
    // value back to setTop.
    connect(m_bar, &QScrollBar::valueChanged, m_window, &GridWindowModel::setTop);
    windowChanged();
}

void GridTableView::setSourceModel(QAbstractItemModel* source)
{
    // The old current cell belongs to the old source, so it is dropped before the source changes.
    m_current = QPersistentModelIndex();
    m_window->setSourceModel(source);
}

void GridTableView::closeOpenEditor()
{
    // An editor belongs to a window row; give its text to the source row it was opened on before
    // that row scrolls away. The editor is the viewport's child that has (or last had) the focus.
    if (state() != EditingState)
        return;
    QWidget* editor = viewport()->focusWidget();
    // The focus widget may sit inside the editor, so the search climbs to the viewport's direct
    // child.
    while (editor && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (!editor)
        editor = indexWidget(currentIndex());
    if (editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridTableView::windowChanged()
{
    m_remapping = false;
    {
        // Blocking signals keeps these settings from calling setTop back on the window.
        const QSignalBlocker still(m_bar);
        m_bar->setRange(0, m_window->maxTop());
        m_bar->setPageStep(m_window->rowsInSight());
        m_bar->setValue(m_window->top());
    }
    m_bar->setVisible(m_window->maxTop() > 0);
    const QModelIndex shown = m_window->mapFromSource(m_current);
    // Nothing is done when the window already shows m_current as current, or when there is no
    // selection model.
    if (shown == currentIndex() || !selectionModel())
        return;
    m_remapping = true;
    if (shown.isValid())
        selectionModel()->setCurrentIndex(shown, selectionCommand(shown, nullptr));
    else
        selectionModel()->clear();
    m_remapping = false;
}

void GridTableView::setSourceCurrent(const QModelIndex& source)
{
    m_current = source;
    if (source.isValid())
        m_window->reveal(source.row());
    windowChanged();
}

void GridTableView::revealSourceRow(int row)
{
    m_window->reveal(row);
}

QRect GridTableView::sourceCellRect(const QModelIndex& source) const
{
    const QModelIndex shown = m_window->mapFromSource(source);
    return shown.isValid() ? visualRect(shown) : QRect();
}

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Only moves made by the user or the view itself update the source current; remapped moves
    // keep it.
    if (!m_remapping)
        m_current = m_window->mapToSource(current);
    QTableView::currentChanged(current, previous);
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != m_window) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // The window row plus the window's top gives the source row.
    const int row = m_window->top() + index.row();
    // The delayed scroll after a click must not pull a drop-down or text editor away from its row.
    const bool editing = state() == EditingState && index == currentIndex();
    if (!editing) {
        const int inSight = m_window->rowsInSight();
        switch (hint) {
        case PositionAtTop:
            m_window->setTop(row);
            break;
        case PositionAtBottom:
            // With 20 rows in sight, placing source row 100 at the bottom sets the top to 81.
            m_window->setTop(row - inSight + 1);
            break;
        case PositionAtCenter:
            m_window->setTop(row - inSight / 2);
            break;
        default:
            m_window->reveal(row);
            break;
        }
    }
    const QModelIndex shown = m_window->index(row - m_window->top(), index.column());
    // The window index is taken again after the top moved, and the base class scrolls only
    // horizontally, since the window always fits.
    if (shown.isValid())
        QTableView::scrollTo(shown, EnsureVisible); // for the columns
}

QModelIndex GridTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QAbstractItemModel* source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    if (rows == 0 || m_window->columnCount() == 0)
        return {};
    // If the current cell has scrolled out of the window, it is revealed first so the move starts
    // from it; with no current cell, the base class decides.
    if (!m_current.isValid() || m_window->mapFromSource(m_current) != currentIndex()) {
        // Nothing current, or current out of sight: start from it once it is in sight.
        if (m_current.isValid())
            m_window->reveal(m_current.row());
        else
            return QTableView::moveCursor(action, modifiers);
    }
    const int row = m_current.row();
    const int inSight = m_window->rowsInSight();
    int target = -1;
    int column = m_current.column();
    const bool control = modifiers & Qt::ControlModifier;
    switch (action) {
    case MoveUp:
        target = row - 1;
        break;
    case MoveDown:
        target = row + 1;
        break;
    case MovePageUp:
        target = row - inSight;
        break;
    case MovePageDown:
        target = row + inSight;
        break;
    case MoveHome:
    case MoveEnd:
        if (control) {
            // Ctrl+Home and Ctrl+End go to the first or last source row, taking their column from
            // the base class's plain Home or End.
            target = action == MoveHome ? 0 : rows - 1;
            column = QTableView::moveCursor(action, Qt::NoModifier).column();
        }
        break;
    default:
        break;
    }
    // Up and PageUp past the top leave the target negative, and the clamp turns it into row 0;
    // other sideways moves go through the base class and are mapped to source rows.
    if (target < 0 && !(action == MoveUp || action == MovePageUp)) {
        // Along the row; Tab past the end of a row goes on in the next source row.
        const QModelIndex moved = m_window->mapToSource(QTableView::moveCursor(action, modifiers));
        if (!moved.isValid())
            return {};
        target = moved.row();
        column = moved.column();
        // When Tab wraps to an earlier window row, it goes on to the next source row instead, and
        // past the last source row it goes back to row 0; Shift+Tab works the same way in reverse.
        if (action == MoveNext && target < row)
            target = row + 1 < rows ? row + 1 : 0;
        if (action == MovePrevious && target > row)
            target = row > 0 ? row - 1 : rows - 1;
    }
    target = std::clamp(target, 0, rows - 1);
    // The target row is brought into the window before its window index is computed.
    m_window->reveal(target);
    return m_window->index(target - m_window->top(), column);
}

void GridTableView::wheelEvent(QWheelEvent* event)
{
    // Vertical wheel turns go to the grid's own bar; Alt-wheel and horizontal turns stay with the
    // table.
    if (event->angleDelta().y() != 0 && !(event->modifiers() & Qt::AltModifier)) {
        QApplication::sendEvent(m_bar, event);
        return;
    }
    QTableView::wheelEvent(event);
}

void GridTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    const QRect area = event->rect();
    // Lines stop at the last row's and the last column's edge, so empty space past the table gets
    // no grid.
    const int bottom = std::min(area.bottom(), rows->length() - rows->offset() - 1);
    const int right = std::min(area.right(), columns->length() - columns->offset() - 1);
    if (bottom < area.top() || right < area.left())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());
    for (int v = std::max(0, rows->visualIndexAt(area.top())); v < rows->count(); ++v) {
        const int row = rows->logicalIndex(v);
        // Each line is the last pixel row of its section, one pixel tall.
        const int y = rows->sectionViewportPosition(row) + rows->sectionSize(row) - 1;
        if (y > bottom)
            break;
        painter.fillRect(QRect(area.left(), y, right - area.left() + 1, 1), color);
    }
    for (int v = std::max(0, columns->visualIndexAt(area.left())); v < columns->count(); ++v) {
        const int column = columns->logicalIndex(v);
        // Hidden columns have no edge of their own to draw.
        if (columns->isSectionHidden(column))
            continue;
        const int x = columns->sectionViewportPosition(column) + columns->sectionSize(column) - 1;
        if (x > right)
            break;
        painter.fillRect(QRect(x, area.top(), 1, bottom - area.top() + 1), color);
    }
}

void GridTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitRowsInSight();
}

void GridTableView::updateGeometries()
{
    QTableView::updateGeometries();
    // The window always fits; rows are scrolled by the grid's own bar.
    verticalScrollBar()->setRange(0, 0);
    fitRowsInSight();
}

void GridTableView::fitRowsInSight()
{
    // Rows in sight is the whole number of default-height rows that fit, so 500 pixels at 30 per
    // row gives 16; the floor of 1 avoids dividing by zero.
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    m_window->setRowsInSight(viewport()->height() / rowHeight);
}
