/*
 * A table widget built on QTableView that addresses cells by 1-based column and row, with row 0
 * and column 0 standing for the headers. It works on its own GridModel unless setModel installs
 * another model. Many getters branch on m_model == m_own: they read the own model directly, or
 * else go through the item model's data roles and header data. Most setters write only the own
 * model. A custom horizontal header draws one or two header rows with spanning cells, and a row
 * header caches its size hint. A delegate paints button and drop-down cells, paints plain text
 * fast and turns button clicks into buttonClicked; printing lays the sheet into pages with
 * layoutPages and draws each with paintPage.
 */
#include "Grid.h"

#include "GridFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cmath>

/// Column headers of one or two rows with spanning cells; knows nothing of the table's meaning.
class GridHeaderView : public QHeaderView {
public:
    explicit GridHeaderView(Grid* grid)
        : QHeaderView(Qt::Horizontal, grid)
        , m_grid(grid)
    {
        // Sections here neither sort nor highlight; paintEvent draws every cell by hand.
        setSectionsClickable(false);
        setHighlightSections(false);
    }
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        // One row height per header level, so a two-level header is twice as tall.
        s.setHeight(rowHeight() * m_levels);
        return s;
    }
    void setLevels(int levels) { m_levels = levels; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        const int levels = m_levels;
        const int h = rowHeight();
        const QList<GridSpan> spans = m_grid->sheetSpans();
        // Only sections in sight are painted, over the visual range a..b. logicalIndexAt gives -1
        // where no section lies, so the range falls back to the first or the last section.
        const int first = logicalIndexAt(0), last = logicalIndexAt(viewport()->width() - 1);
        const int a = first < 0 ? 0 : visualIndex(first);
        const int b = last < 0 ? count() - 1 : visualIndex(last);
        auto sectionRect = [&](int logical) {
            return QRect(sectionViewportPosition(logical), 0, sectionSize(logical), h);
        };
        for (int level = 0; level < levels; ++level) {
            for (int v = a; v <= b; ++v) {
                const int logical = logicalIndex(v);
                if (isSectionHidden(logical))
                    continue;
                // Header sections count from 0 but grid columns from 1, hence the +1 here and the
                // c - 1 below.
                const int column = logical + 1;
                QRect r = sectionRect(logical).translated(0, level * h);
                QString text = m_grid->headerText(column, level);
                bool skip = false;
                // A section under a span paints the whole span or nothing. The span is drawn once,
                // at its first visible section in sight and from its top level. It is widened
                // right over its later visible sections and down over its levels, and the other
                // cells it covers are skipped.
                for (const GridSpan& sp : spans) {
                    if (column < sp.column || column >= sp.column + sp.columns || level < sp.level
                        || level >= sp.level + sp.levels)
                        continue;
                    // Paint a span at its first visible section in sight.
                    bool earlierShown = false;
                    // Some earlier column of the span is visible at or after the first visual
                    // index in sight, so it has painted the span already.
                    for (int c = sp.column; c < column; ++c)
                        earlierShown |= !isSectionHidden(c - 1) && visualIndex(c - 1) >= a;
                    // Lower levels of a two-level span lie inside the span's rectangle, so they
                    // are skipped too.
                    if (level != sp.level || earlierShown) { skip = true; break; }
                    int right = r.right();
                    // c <= count() keeps a span that reaches past the last column within the
                    // header's sections.
                    for (int c = column + 1; c < sp.column + sp.columns && c <= count(); ++c)
                        if (!isSectionHidden(c - 1))
                            right = std::max(right, sectionRect(c - 1).right());
                    r = QRect(r.left(), sp.level * h, right - r.left() + 1, sp.levels * h);
                    text = m_grid->headerText(sp.column, sp.level);
                }
                if (skip)
                    continue;
                QStyleOptionHeader opt;
                initStyleOption(&opt);
                opt.rect = r;
                opt.section = logical;
                opt.text = text;
                opt.textAlignment = Qt::AlignCenter;
                opt.position = QStyleOptionHeader::Middle;
                style()->drawControl(QStyle::CE_Header, &opt, &p, this);
            }
        }
    }

private:
    int rowHeight() const { return std::max(fontMetrics().height() + 8, 22); }
    Grid* m_grid;
    int m_levels = 1; // kept here: the header is asked for its size while the grid is torn down
};

/// Row headers. Their size hint reads the header texts of up to 200 rows through the style, and the
/// table view asks for it several times while it opens; it is kept until the texts, the rows or the
/// font change.
class GridRowHeaderView : public QHeaderView {
public:
    explicit GridRowHeaderView(QWidget* parent)
        : QHeaderView(Qt::Vertical, parent)
    {
        // As the table view's own row header.
        setSectionsClickable(true);
        setHighlightSections(true);
        // A new section count can change the width the row numbers need, so the cached hint is
        // dropped.
        connect(this, &QHeaderView::sectionCountChanged, this, [this] { m_hint = QSize(); });
    }
    QSize sizeHint() const override
    {
        // Measured again when no hint is held or when the font or style differ from those it was
        // measured with; a null QSize is invalid, so clearing m_hint forces the next call to
        // measure.
        if (!m_hint.isValid() || m_hintFont != font() || m_hintStyle != style()) {
            m_hint = QHeaderView::sizeHint();
            m_hintFont = font();
            m_hintStyle = style();
        }
        return m_hint;
    }
    void setModel(QAbstractItemModel* model) override
    {
        // Cuts the previous model's connections so its signals no longer clear this header's hint.
        if (this->model())
            disconnect(this->model(), nullptr, this, nullptr);
        m_hint = QSize();
        QHeaderView::setModel(model);
        if (!model)
            return;
        // Every model change that can alter the row header texts or their number forgets the hint.
        auto forget = [this] { m_hint = QSize(); };
        connect(model, &QAbstractItemModel::headerDataChanged, this, forget);
        connect(model, &QAbstractItemModel::modelReset, this, forget);
        connect(model, &QAbstractItemModel::layoutChanged, this, forget);
        connect(model, &QAbstractItemModel::rowsInserted, this, forget);
        connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
        connect(model, &QAbstractItemModel::rowsMoved, this, forget);
    }

private:
    mutable QSize m_hint;
    mutable QFont m_hintFont;
    mutable const QStyle* m_hintStyle = nullptr;
};

namespace {

/// Paints button, check-box and drop-down cells and turns clicks on them into the grid's notifications.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(Grid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The kind comes from the model's GridRole::Kind; a model without that role reads as 0.
        const auto kind = GridCellKind(index.data(GridRole::Kind).toInt());
        if (kind == GridCellKind::Button) {
            QStyleOptionButton b;
            // A button fills the cell less one pixel on each side, with the cell's text as
            // caption; it shows sunken while a press on this cell has not been released.
            b.rect = option.rect.adjusted(1, 1, -1, -1);
            b.text = index.data(Qt::EditRole).toString();
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            if (m_pressed == index)
                b.state |= QStyle::State_Sunken;
            b.palette = option.palette;
            const QColor face = index.data(GridRole::ButtonFace).value<QColor>();
            // A valid face colour fills the button's rectangle and becomes its Button palette
            // colour; an invalid one leaves the style's own look.
            if (face.isValid()) {
                b.palette.setColor(QPalette::Button, face);
                p->fillRect(b.rect, face);
            }
            const QWidget* w = option.widget;
            (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &b, p, w);
            return;
        }
        // Other cells try the fast plain-text paint and fall back to the standard delegate when it
        // declines.
        if (!paintPlainText(p, option, index))
            QStyledItemDelegate::paint(p, option, index);
        if (kind == GridCellKind::ComboBox) {
            QStyleOption arrow;
            // Drop-down cells get a 10 × 8 down arrow at the right edge, vertically centred, drawn
            // over the text.
            arrow.rect = QRect(option.rect.right() - 14, option.rect.center().y() - 4, 10, 8);
            arrow.palette = option.palette;
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, p);
        }
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Drop-down cells edit in a combo box filled from GridRole::Choices; setEditorData and
        // setModelData recognise it by type and move its current text in and out as EditRole.
        if (GridCellKind(index.data(GridRole::Kind).toInt()) == GridCellKind::ComboBox) {
            auto* box = new QComboBox(parent);
            box->addItems(index.data(GridRole::Choices).toStringList());
            return box;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // A press on a button cell is taken and the cell remembered. The release emits
        // buttonClicked with 1-based column and row only when it comes inside the same cell, so
        // dragging off cancels the click.
        if (GridCellKind(index.data(GridRole::Kind).toInt()) == GridCellKind::Button) {
            if (event->type() == QEvent::MouseButtonPress) {
                m_pressed = index;
                return true;
            }
            if (event->type() == QEvent::MouseButtonRelease) {
                const bool hit = m_pressed == index && option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
                m_pressed = QPersistentModelIndex();
                if (hit)
                    emit m_grid->buttonClicked(index.column() + 1, index.row() + 1);
                return false; // the view still reports the click
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    // A cell of one line of text, painted as the style paints an item view item (panel, text inside
    // the focus margins, elided, focus frame) but with one plain text draw: the style lays the text
    // out three times per cell, which is most of the time a screenful of rows takes to paint.
    // Anything else (icons, check marks, several lines, style sheets) goes the style's way.
    bool paintPlainText(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        // Declines, leaving the cell to the style, for icons, check boxes, style sheets, text with
        // line breaks and wrapped text.
        if (opt.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)
            || style->inherits("QStyleSheetStyle") || opt.text.contains(u'\n')
            || opt.text.contains(QChar::LineSeparator) || (opt.features & QStyleOptionViewItem::WrapText))
            return false;
        p->save();
        // Clipped to the cell so neither the panel nor long text reaches its neighbours.
        p->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);
        // The colour group follows the cell: disabled, else active window, else inactive.
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                              ? QPalette::Normal
                                                                               : QPalette::Inactive;
        p->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(opt.font);
        // Text is inset by the style's focus frame margin plus one pixel on each side.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        QString text = opt.text;
        const QFontMetrics fm(opt.font);
        // Measuring a string is as dear as drawing it; the sum of its characters' advances is cheap
        // and settles most cells.
        int roughWidth = 0;
        for (QChar c : std::as_const(text))
            roughWidth += fm.horizontalAdvance(c);
        // The real width is measured only when the cheap sum exceeds the room, and the text is
        // elided only when the real width does too.
        if (roughWidth > textRect.width() && fm.horizontalAdvance(text) > textRect.width())
            text = fm.elidedText(text, opt.textElideMode, textRect.width());
        p->drawText(textRect, int(QStyle::visualAlignment(opt.direction, opt.displayAlignment)) | Qt::TextSingleLine, text);
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // The focus option takes the base QStyleOption fields (state, palette, rect,
            // direction) from the item option.
            focus.QStyleOption::operator=(opt);
            focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, w);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor = opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, w);
        }
        // Restores the clip, pen and font set above.
        p->restore();
        return true;
    }

    Grid* m_grid;
    // The pressed button cell, held as a persistent index so it follows rows that move while the
    // mouse is down.
    QPersistentModelIndex m_pressed;
};

} // namespace

Grid::Grid(QWidget* parent)
    : QWidget(parent)
    , m_own(new GridModel(this))
    , m_model(m_own)
    , m_view(new QTableView(this))
    , m_header(new GridHeaderView(this))
{
    // The row header is set before the model, so the hint cache connects to the model when the
    // view hands it over.
    m_view->setVerticalHeader(new GridRowHeaderView(m_view));
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_own);
    m_view->setItemDelegate(new GridDelegate(this));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height from the font: its height plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_view->setWordWrap(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_own, &GridModel::checkChanged, this, &Grid::checkChanged);
    // Clicks report 1-based column and row; on the own model a drop-down cell opens its editor on
    // a single click.
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        emit cellClicked(index.column() + 1, index.row() + 1);
        if (m_model == m_own && cellKind(index.column() + 1, index.row() + 1) == GridCellKind::ComboBox)
            m_view->edit(index);
    });
    // The corner cell shows its text like a header cell.
    if (auto* corner = m_view->findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    m_print.header.clear();
}

Grid::~Grid() = default;

void Grid::setModel(QAbstractItemModel* model)
{
    // Null returns to the own model. headerRowCount is 1 for any other model, so applyHeader
    // resets the header to one level.
    m_model = model ? model : m_own;
    m_view->setModel(m_model);
    m_header->setModel(m_model);
    applyHeader();
}

void Grid::applyHeader()
{
    // The levels are set first, because the resize below reads sizeHint, which multiplies the row
    // height by them.
    m_header->setLevels(headerRowCount());
    m_header->updateGeometry();
    m_view->updateGeometry();
    // QTableView keeps the old header height until it lays itself out again.
    m_header->resize(m_header->width(), m_header->sizeHint().height());
    m_view->doItemsLayout();
    m_header->viewport()->update();
    // sendEvent delivers the layout request at once, so the view places itself under the new
    // header height before this returns.
    QEvent e(QEvent::LayoutRequest);
    QApplication::sendEvent(m_view, &e);
}

void Grid::setColumnCount(int columns) { m_own->setColumns(columns); }
void Grid::setRowCount(int rows) { m_own->setRows(rows); }
// Counts and header levels come from the own model when it is current; any other model has one
// header row.
int Grid::columnCount() const { return m_model == m_own ? m_own->columns() : m_model->columnCount(); }
int Grid::rowCount() const { return m_model == m_own ? m_own->rows() : m_model->rowCount(); }
int Grid::headerRowCount() const { return m_model == m_own ? m_own->headerRows() : 1; }

void Grid::setHeaderRowCount(int count)
{
    m_own->setHeaderRows(count);
    applyHeader();
}

QModelIndex Grid::indexOf(int column, int row) const
{
    // Converts the 1-based grid numbers to the model's 0-based row and column.
    return m_model->index(row - 1, column - 1);
}

QString Grid::text(int column, int row) const
{
    if (m_model == m_own)
        return m_own->text(column, row);
    // On another model the corner reads as empty and row 0 and column 0 read the horizontal and
    // vertical header data.
    if (row == 0 && column == 0)
        return {};
    if (row == 0)
        return m_model->headerData(column - 1, Qt::Horizontal).toString();
    if (column == 0)
        return m_model->headerData(row - 1, Qt::Vertical).toString();
    return m_model->data(indexOf(column, row)).toString();
}

void Grid::setText(int column, int row, const QString& text)
{
    // On another model only body cells are written, as EditRole; header and corner writes are
    // ignored.
    if (m_model == m_own) {
        m_own->setText(column, row, text);
        if (column == 0 && row == 0)
            m_view->viewport()->update();
    } else if (row > 0 && column > 0) {
        m_model->setData(indexOf(column, row), text, Qt::EditRole);
    }
}

void Grid::setHeaderText(int column, int level, const QString& text)
{
    // Header texts go only to the own model; the header repaints to show them.
    m_own->setHeaderText(column, level, text);
    m_header->viewport()->update();
}

QString Grid::headerText(int column, int level) const
{
    if (m_model == m_own)
        return m_own->headerText(column, level);
    // Another model has one header level, taken from its horizontal header data.
    return level == 0 ? text(column, 0) : QString();
}

// Colour setters write only the own model.
void Grid::setCellBackground(int column, int row, const QColor& color) { m_own->setBackground(column, row, color); }
void Grid::setCellForeground(int column, int row, const QColor& color) { m_own->setForeground(column, row, color); }
void Grid::setRowBackground(int row, const QColor& color) { m_own->setRowBackground(row, color); }
void Grid::setRowForeground(int row, const QColor& color) { m_own->setRowForeground(row, color); }

QColor Grid::cellBackground(int column, int row) const
{
    if (m_model == m_own)
        return m_own->background(column, row);
    // Another model answers through BackgroundRole for body cells; header cells give an invalid
    // colour.
    return row > 0 && column > 0 ? m_model->data(indexOf(column, row), Qt::BackgroundRole).value<QColor>() : QColor();
}

QColor Grid::cellForeground(int column, int row) const
{
    if (m_model == m_own)
        return m_own->foreground(column, row);
    // Same as cellBackground but through ForegroundRole.
    return row > 0 && column > 0 ? m_model->data(indexOf(column, row), Qt::ForegroundRole).value<QColor>() : QColor();
}

void Grid::setColumnWidth(int column, int pixels)
{
    // Column 0 is the row header, whose width is fixed; other columns map to view column column -
    // 1.
    if (column == 0)
        m_view->verticalHeader()->setFixedWidth(pixels);
    else
        m_view->setColumnWidth(column - 1, pixels);
}

void Grid::setColumnWidthChars(int column, double characters)
{
    // Width in average characters plus 8 pixels. Example: 10 characters at 7 pixels each give 78
    // pixels.
    setColumnWidth(column, int(std::lround(characters * m_view->fontMetrics().averageCharWidth() + 8)));
}

int Grid::columnWidth(int column) const
{
    // The row header counts when visible or when it already has a width, and is then reported no
    // narrower than its size hint.
    if (column == 0)
        return m_view->verticalHeader()->isVisible() || m_view->verticalHeader()->width() > 0
            ? std::max(m_view->verticalHeader()->width(), m_view->verticalHeader()->sizeHint().width())
            : 0;
    return m_view->columnWidth(column - 1);
}

void Grid::setColumnHidden(int column, bool hidden)
{
    if (column == 0)
        m_view->verticalHeader()->setVisible(!hidden);
    else
        m_view->setColumnHidden(column - 1, hidden);
    m_header->viewport()->update();
}

bool Grid::isColumnHidden(int column) const
{
    // isVisibleTo(this) tells whether the row header would show with the grid, so the answer holds
    // while the grid itself is hidden.
    return column == 0 ? !m_view->verticalHeader()->isVisibleTo(const_cast<Grid*>(this))
                       : m_view->isColumnHidden(column - 1);
}

double Grid::sheetColumnWidth(int column) const
{
    // Width for the printed sheet: 0 for hidden columns; a row header not yet laid out (width 0)
    // uses its size hint.
    if (isColumnHidden(column))
        return 0;
    if (column == 0) {
        const int w = m_view->verticalHeader()->width();
        return w > 0 ? w : m_view->verticalHeader()->sizeHint().width();
    }
    return m_view->columnWidth(column - 1);
}

int Grid::sheetLastUsedRow() const
{
    if (m_model == m_own)
        return m_own->lastUsedRow();
    // On another model every row counts as used.
    return rowCount();
}

void Grid::addHeaderSpan(int level, int column, int columns, int levels)
{
    // A span covers at least one column and one or two levels; spans are appended, so the same
    // range added twice is kept twice.
    m_spans.append({level, column, std::max(1, columns), std::clamp(levels, 1, 2)});
    m_header->viewport()->update();
}

void Grid::setCellKind(int column, int row, GridCellKind kind) { m_own->setKind(column, row, kind); }
void Grid::setColumnKind(int column, GridCellKind kind) { m_own->setColumnKind(column, kind); }
// Cell kinds live only in the own model; every cell of another model is plain text.
GridCellKind Grid::cellKind(int column, int row) const { return m_model == m_own ? m_own->kind(column, row) : GridCellKind::Text; }

void Grid::setButton(int column, int row, const QString& caption, const QColor& face)
{
    // The caption is stored as the cell text, which the delegate paints on the button.
    m_own->setKind(column, row, GridCellKind::Button);
    m_own->setText(column, row, caption);
    m_own->setButtonFace(column, row, face);
}

void Grid::setButtonFace(int column, int row, const QColor& face) { m_own->setButtonFace(column, row, face); }
QColor Grid::buttonFace(int column, int row) const { return m_own->buttonFace(column, row); }

void Grid::setChoices(int column, int row, const QStringList& choices)
{
    // Giving a cell choices also makes it a drop-down.
    m_own->setKind(column, row, GridCellKind::ComboBox);
    m_own->setChoices(column, row, choices);
}

void Grid::setNote(int column, int row, const QString& note) { m_own->setNote(column, row, note); }
QString Grid::note(int column, int row) const
{
    if (m_model == m_own)
        return m_own->note(column, row);
    return row > 0 && column > 0 ? m_model->data(indexOf(column, row), Qt::ToolTipRole).toString() : QString();
}

void Grid::setEditable(bool editable)
{
    m_editable = editable;
    // Turning editing back on restores the constructor's triggers.
    m_view->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void Grid::clearRange(int column1, int row1, int column2, int row2) { m_own->clearRange(column1, row1, column2, row2); }
// Clears by setting the own model's row count to 0.
void Grid::clearRows() { m_own->setRows(0); }

void Grid::setActiveRow(int row)
{
    // Rows outside 1..rowCount are ignored.
    if (row < 1 || row > rowCount())
        return;
    int column = 0;
    while (column < columnCount() && m_view->isColumnHidden(column))
        ++column;
    // The current cell goes to the first visible column; when all are hidden the loop runs past
    // the end and the min picks the last column.
    const QModelIndex index = m_model->index(row - 1, std::min(column, std::max(0, columnCount() - 1)));
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index, QAbstractItemView::EnsureVisible);
}

int Grid::activeRow() const
{
    const QModelIndex i = m_view->currentIndex();
    // 0 when no cell is current, else the 1-based row.
    return i.isValid() ? i.row() + 1 : 0;
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    // Paints the corner button as one header section showing header text (0, 0) and swallows the
    // paint so the button's own drawing is skipped.
    if (corner && event->type() == QEvent::Paint) {
        QPainter p(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.rect = corner->rect();
        opt.text = headerText(0, 0);
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        corner->style()->drawControl(QStyle::CE_Header, &opt, &p, corner);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Files are written from and read into the own model only, whatever model is shown.
bool Grid::saveFile(const QString& path, bool withColors) const { return GridFile::save(*m_own, path, withColors); }

bool Grid::loadFile(const QString& path)
{
    const bool ok = GridFile::load(*m_own, path);
    // The header is reapplied even when the load fails, since the own model may have changed.
    applyHeader();
    return ok;
}

int Grid::pageCount() const
{
    // Lays out the whole sheet again on each call.
    return layoutPages(*this, m_print).pageCount();
}

bool Grid::print(QPrinter& printer, QWidget* messageParent) const
{
    const GridPageLayout layout = layoutPages(*this, m_print);
    const int total = layout.pageCount();
    // A page range is clamped into 1..total, with the last page no lower than the first. Example:
    // 12 pages and a range of 10..20 print 10..12.
    const int first = m_print.allPages ? 1 : std::clamp(m_print.firstPage, 1, total);
    const int last = m_print.allPages ? total : std::clamp(m_print.lastPage, first, total);
    printer.setDocName(m_print.jobName);
    // Full page with zero margins puts the painter's origin at the paper's corner.
    printer.setFullPage(true);
    printer.setPageSize(m_print.pageSize);
    printer.setPageOrientation(m_print.orientation);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&printer))
        return false;
    std::unique_ptr<QProgressDialog> message;
    if (messageParent) {
        // The dialog runs from first to last + 1 and shows the page about to print, so it does not
        // reach its end inside the loop.
        message = std::make_unique<QProgressDialog>(m_print.abortMessage, tr("Cancel"), first, last + 1, messageParent);
        message->setWindowModality(Qt::WindowModal);
        message->setMinimumDuration(0);
        message->show();
    }
    const double dpi = printer.logicalDpiY();
    // The painter works in points: scaling by dpi / 72 makes 72 units one inch. Example: at 600
    // dpi one unit is 8.33 device pixels.
    p.scale(printer.logicalDpiX() / 72.0, dpi / 72.0);
    for (int page = first; page <= last; ++page) {
        if (message) {
            message->setValue(page);
            // Events run between pages so Cancel can be pressed; a cancel aborts the job and
            // returns false.
            QApplication::processEvents();
            if (message->wasCanceled()) {
                printer.abort();
                return false;
            }
        }
        // The printer starts on a page already, so only later pages ask for a new one.
        if (page > first)
            printer.newPage();
        // 72 / dpi is the size of one device pixel in those point units.
        paintPage(p, *this, m_print, layout, page, 72.0 / dpi);
    }
    return p.end();
}

bool Grid::print(QWidget* messageParent) const
{
    QPrinter printer(QPrinter::HighResolution);
    // A set output file sends the job to a PDF file instead of a printer.
    if (!m_print.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_print.outputFile);
    }
    return print(printer, messageParent);
}
