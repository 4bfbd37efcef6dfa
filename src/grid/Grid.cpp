/*
 * Joins a GridModel it owns, an optional outside model, a table view, two header views and a
 * separate vertical scroll bar into one frame, and turns its column and row numbers (from 1, with
 * 0 for the row header and the header row) into model indices by subtracting one. Most getters
 * read the own table while it is shown, else the outside model's data and header roles, while
 * setters of kinds, colours, notes and buttons always write the own table. applyHeader must run
 * after anything that changes header rows, corner text or the shown model. Printing and page
 * counts read cells back through the GridSheet overrides.
 */
#include "Grid.h"

#include "GridDelegate.h"
#include "GridFile.h"
#include "GridHeaders.h"
#include "GridTableView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTableView>
#include <cmath>

// Members are built in declaration order, and m_view is built last because it takes the bar and
// both header views made before it; m_model starts as the own table, so every getter takes its
// own-table branch until setModel.
Grid::Grid(QWidget* parent)
    : QFrame(parent)
    , m_own(new GridModel(this))
    , m_model(m_own)
    , m_bar(new QScrollBar(Qt::Vertical, this))
    , m_header(new GridHeaderView(*this, this))
    , m_rowHeader(new GridRowHeaderView(this))
    , m_view(new GridTableView(m_bar, m_header, m_rowHeader, this))
{
    // The frame holds the view and the bar that scrolls the whole table beside it.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_view->setFrameShape(QFrame::NoFrame);
    // The view and the row header must show the same source model; setModel rebinds both together.
    m_view->setSourceModel(m_own);
    m_rowHeader->setSourceModel(m_own);
    auto* delegate = new GridDelegate(this);
    m_view->setItemDelegate(delegate);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_rowHeader->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is fixed at the font height plus 6 pixels, e.g. a 14-pixel font gives 20-pixel
    // rows.
    m_rowHeader->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_rowHeader->setDefaultAlignment(Qt::AlignCenter);
    m_view->setWordWrap(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_bar);
    // Only the own table's check changes are forwarded; an outside model has no such signal here.
    connect(m_own, &GridModel::checkChanged, this, &Grid::checkChanged);
    // The clicked index belongs to the view's window model, so it is mapped back to a source index
    // first; e.g. source row 0, column 2 is reported as cellClicked(3, 1), and an index that maps
    // to nothing is ignored.
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& shown) {
        const QModelIndex index = m_view->windowModel()->mapToSource(shown);
        if (!index.isValid())
            return;
        emit cellClicked(index.column() + 1, index.row() + 1);
        // A drop-down cell opens its list on a single click rather than waiting for a double
        // click; cellKind is Text for outside models, so they never take this path.
        if (m_model == m_own && cellKind(index.column() + 1, index.row() + 1) == GridCellKind::ComboBox)
            m_view->edit(shown);
    });
    // Button clicks come from the delegate with a shown index, mapped and numbered from 1 like
    // plain clicks.
    connect(delegate, &GridDelegate::buttonClicked, this, [this](const QModelIndex& shown) {
        const QModelIndex index = m_view->windowModel()->mapToSource(shown);
        if (index.isValid())
            emit buttonClicked(index.column() + 1, index.row() + 1);
    });
    // The corner cell shows its text like a header cell.
    if (auto* corner = m_view->findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    m_print.header.clear();
}

Grid::~Grid() = default;

void Grid::setModel(QAbstractItemModel* model)
{
    // A null model falls back to the own table, so m_model is never null.
    m_model = model ? model : m_own;
    m_view->setSourceModel(m_model);
    m_rowHeader->setSourceModel(m_model);
    // Header levels and corner text differ between the own table and an outside model (which has
    // one level), so the header is laid out again.
    applyHeader();
}

// Pushes header levels and corner text into the views and forces a relayout now, so a changed
// header height takes effect at once.
void Grid::applyHeader()
{
    m_rowHeader->setCornerText(headerText(0, 0));
    m_header->setLevels(headerRowCount());
    m_header->updateGeometry();
    m_view->updateGeometry();
    // QTableView keeps the old header height until it lays itself out again.
    m_header->resize(m_header->width(), m_header->sizeHint().height());
    m_view->doItemsLayout();
    m_header->viewport()->update();
    if (auto* corner = m_view->findChild<QAbstractButton*>())
        corner->update();
    // Sent synchronously so the view recomputes its geometry before this call returns rather than
    // at the next event loop pass.
    QEvent e(QEvent::LayoutRequest);
    QApplication::sendEvent(m_view, &e);
}

void Grid::setColumnCount(int columns)
{
    // Sizing acts on the own table only, even while an outside model is shown.
    m_own->setColumns(columns);
}
void Grid::setRowCount(int rows)
{
    m_own->setRows(rows);
}
int Grid::columnCount() const
{
    // Both counts exclude column 0 and row 0, so data columns run 1..columnCount in either case.
    return m_model == m_own ? m_own->columns() : m_model->columnCount();
}
int Grid::rowCount() const
{
    return m_model == m_own ? m_own->rows() : m_model->rowCount();
}
int Grid::headerRowCount() const
{
    // An outside model always counts as one header level.
    return m_model == m_own ? m_own->headerRows() : 1;
}

void Grid::setHeaderRowCount(int count)
{
    m_own->setHeaderRows(count);
    applyHeader();
}

QModelIndex Grid::indexOf(int column, int row) const
{
    // For example (1, 1) gives index(0, 0); column 0 or row 0 give a negative row or column and so
    // an invalid index.
    return m_model->index(row - 1, column - 1);
}

Qt::Alignment Grid::sheetAlignment(int column, int row) const
{
    // A shown model may align its cells (numbers to the right); the printout follows the screen.
    if (m_model == m_own || row < 1 || column < 1)
        return Qt::AlignLeft;
    const QVariant a = m_model->data(indexOf(column, row), Qt::TextAlignmentRole);
    // The mask keeps only the horizontal part, e.g. AlignRight | AlignVCenter becomes AlignRight;
    // no role value or no horizontal bit gives AlignLeft.
    const Qt::Alignment horizontal = Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask;
    return a.isValid() && horizontal ? horizontal : Qt::AlignLeft;
}

QString Grid::text(int column, int row) const
{
    if (m_model == m_own)
        return m_own->text(column, row);
    // With an outside model row 0 reads the horizontal header, column 0 the vertical header, and
    // the corner is always empty.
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
    if (m_model == m_own) {
        m_own->setText(column, row, text);
        // The corner text is shown on the corner button, so it needs the header refreshed.
        if (column == 0 && row == 0)
            applyHeader();
    } else if (row > 0 && column > 0) {
        // Header and row-header cells of an outside model are not written.
        m_model->setData(indexOf(column, row), text, Qt::EditRole);
    }
}

void Grid::setHeaderText(int column, int level, const QString& text)
{
    m_own->setHeaderText(column, level, text);
    // Column 0 is the corner, whose text applyHeader copies to the corner button.
    if (column == 0)
        applyHeader();
    m_header->viewport()->update();
}

QString Grid::headerText(int column, int level) const
{
    if (m_model == m_own)
        return m_own->headerText(column, level);
    // Only level 0 exists for an outside model; column 0 there goes to text(0, 0), which is empty.
    return level == 0 ? text(column, 0) : QString();
}

void Grid::setCellBackground(int column, int row, const QColor& color)
{
    m_own->setBackground(column, row, color);
}
void Grid::setCellForeground(int column, int row, const QColor& color)
{
    m_own->setForeground(column, row, color);
}
void Grid::setRowBackground(int row, const QColor& color)
{
    m_own->setRowBackground(row, color);
}
void Grid::setRowForeground(int row, const QColor& color)
{
    m_own->setRowForeground(row, color);
}

QColor Grid::cellBackground(int column, int row) const
{
    if (m_model == m_own)
        return m_own->background(column, row);
    // A role with no colour gives an invalid QColor, as do header and row-header cells.
    return row > 0 && column > 0 ? m_model->data(indexOf(column, row), Qt::BackgroundRole).value<QColor>() : QColor();
}

QColor Grid::cellForeground(int column, int row) const
{
    if (m_model == m_own)
        return m_own->foreground(column, row);
    return row > 0 && column > 0 ? m_model->data(indexOf(column, row), Qt::ForegroundRole).value<QColor>() : QColor();
}

void Grid::setColumnWidth(int column, int pixels)
{
    // Column 0 is the row header, whose width is fixed rather than set as a section.
    if (column == 0)
        m_view->verticalHeader()->setFixedWidth(pixels);
    else
        m_view->setColumnWidth(column - 1, pixels);
}

void Grid::setColumnWidthChars(int column, double characters)
{
    // Adds 8 pixels of padding, e.g. 10 characters at an average width of 7 give 78 pixels.
    setColumnWidth(column, int(std::lround(characters * m_view->fontMetrics().averageCharWidth() + 8)));
}

int Grid::columnWidth(int column) const
{
    // The row header may report width 0 before it is laid out, so its size hint is taken when
    // larger; a hidden header with no width counts as 0.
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
    // Header spans are painted over the header viewport and must follow the changed columns.
    m_header->viewport()->update();
}

bool Grid::isColumnHidden(int column) const
{
    // isVisibleTo(this) reports the hidden flag even while the Grid itself is not on screen, where
    // isVisible would be false for every column 0.
    return column == 0 ? !m_view->verticalHeader()->isVisibleTo(const_cast<Grid*>(this))
                       : m_view->isColumnHidden(column - 1);
}

double Grid::sheetColumnWidth(int column) const
{
    // Hidden columns get width 0 so the page layout gives them no room.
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
    // An outside model has no notion of empty rows, so every row counts as used.
    return rowCount();
}

void Grid::addHeaderSpan(int level, int column, int columns, int levels)
{
    // A span covers at least one column and one or two levels, e.g. levels 5 becomes 2; spans are
    // appended as given, duplicates included.
    m_spans.append({level, column, std::max(1, columns), std::clamp(levels, 1, 2)});
    m_header->viewport()->update();
}

void Grid::setCellKind(int column, int row, GridCellKind kind)
{
    m_own->setKind(column, row, kind);
}
void Grid::setColumnKind(int column, GridCellKind kind)
{
    m_own->setColumnKind(column, kind);
}
GridCellKind Grid::cellKind(int column, int row) const
{
    return m_model == m_own ? m_own->kind(column, row) : GridCellKind::Text;
}

void Grid::setButton(int column, int row, const QString& caption, const QColor& face)
{
    // The caption is stored as the cell text, which the delegate paints as the button label.
    m_own->setKind(column, row, GridCellKind::Button);
    m_own->setText(column, row, caption);
    m_own->setButtonFace(column, row, face);
}

void Grid::setButtonFace(int column, int row, const QColor& face)
{
    m_own->setButtonFace(column, row, face);
}
QColor Grid::buttonFace(int column, int row) const
{
    return m_own->buttonFace(column, row);
}

void Grid::setChoices(int column, int row, const QStringList& choices)
{
    // Giving choices also turns the cell into a drop-down, so no separate setCellKind is needed.
    m_own->setKind(column, row, GridCellKind::ComboBox);
    m_own->setChoices(column, row, choices);
}

void Grid::setNote(int column, int row, const QString& note)
{
    m_own->setNote(column, row, note);
}
QString Grid::note(int column, int row) const
{
    if (m_model == m_own)
        return m_own->note(column, row);
    // Notes of an outside model come from its tool tip role.
    return row > 0 && column > 0 ? m_model->data(indexOf(column, row), Qt::ToolTipRole).toString() : QString();
}

void Grid::setEditable(bool editable)
{
    m_editable = editable;
    // The same triggers as the constructor sets when editable; otherwise no key or click starts an
    // editor.
    m_view->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void Grid::clearRange(int column1, int row1, int column2, int row2)
{
    m_own->clearRange(column1, row1, column2, row2);
}
void Grid::clearRows()
{
    m_own->setRows(0);
}

void Grid::setActiveRow(int row)
{
    // Rows outside 1..rowCount are ignored.
    if (row < 1 || row > rowCount())
        return;
    int column = 0;
    // Picks the first visible column; e.g. with columns 1 and 2 hidden out of 4, view column 2
    // (grid column 3) becomes current.
    while (column < columnCount() && m_view->isColumnHidden(column))
        ++column;
    // When every column is hidden the index clamps to the last column, and to column 0 when there
    // are none.
    m_view->setSourceCurrent(m_model->index(row - 1, std::min(column, std::max(0, columnCount() - 1))));
}

int Grid::activeRow() const
{
    const QModelIndex i = m_view->sourceCurrent();
    // No current cell gives 0, which is never a data row.
    return i.isValid() ? i.row() + 1 : 0;
}

void Grid::scrollToRow(int row)
{
    // Rows outside 1..rowCount are ignored.
    if (row >= 1 && row <= rowCount())
        m_view->revealSourceRow(row - 1);
}

QRect Grid::cellRect(int column, int row) const
{
    return m_view->sourceCellRect(indexOf(column, row));
}

QTableView* Grid::view() const
{
    return m_view;
}

int Grid::chromeWidth() const
{
    // The frame takes frameWidth on both sides, plus the width of the separate scroll bar.
    return 2 * frameWidth() + m_bar->sizeHint().width();
}

bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    // Paints the corner as one standalone header section; returning true keeps the button from
    // painting over it.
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
    return QFrame::eventFilter(watched, event);
}

bool Grid::saveFile(const QString& path, bool withColors) const
{
    // Saves the own table even while an outside model is shown.
    return GridFile::save(*m_own, path, withColors);
}

bool Grid::loadFile(const QString& path)
{
    const bool ok = GridFile::load(*m_own, path);
    // Runs on failure too, so the views match whatever header the own table now has.
    applyHeader();
    return ok;
}

int Grid::pageCount() const
{
    // The whole table is laid out again on each call.
    return layoutPages(*this, m_print).pageCount();
}

bool Grid::print(QPrinter& printer, QWidget* messageParent) const
{
    const GridPageLayout layout = layoutPages(*this, m_print);
    const int total = layout.pageCount();
    // Page numbers are clamped into 1..total and last is never before first; e.g. with 5 pages,
    // firstPage 7 and lastPage 2 print page 5 alone.
    const int first = m_print.allPages ? 1 : std::clamp(m_print.firstPage, 1, total);
    const int last = m_print.allPages ? total : std::clamp(m_print.lastPage, first, total);
    printer.setDocName(m_print.jobName);
    // Full page with zero margins leaves all placement to the page layout, measured from the paper
    // edge.
    printer.setFullPage(true);
    printer.setPageSize(m_print.pageSize);
    printer.setPageOrientation(m_print.orientation);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&printer))
        return false;
    std::unique_ptr<QProgressDialog> message;
    if (messageParent) {
        // The range runs to last + 1 so the dialog never reaches its maximum, and so does not
        // close itself, while the last page is still being painted.
        message = std::make_unique<QProgressDialog>(m_print.abortMessage, tr("Cancel"), first, last + 1, messageParent);
        message->setWindowModality(Qt::WindowModal);
        message->setMinimumDuration(0);
        message->show();
    }
    const double dpi = printer.logicalDpiY();
    // After scaling one painter unit is a point (1/72 inch), and paintPage is given 72/dpi as the
    // size of one device pixel in points, e.g. 0.12 at 600 dpi.
    p.scale(printer.logicalDpiX() / 72.0, dpi / 72.0);
    for (int page = first; page <= last; ++page) {
        if (message) {
            message->setValue(page);
            // Lets the dialog handle a Cancel click between pages.
            QApplication::processEvents();
            if (message->wasCanceled()) {
                // Aborting drops the pages already sent, so a cancelled job prints nothing.
                printer.abort();
                return false;
            }
        }
        // Every page after the first starts on a new sheet.
        if (page > first)
            printer.newPage();
        paintPage(p, *this, m_print, layout, page, 72.0 / dpi);
    }
    return p.end();
}

bool Grid::print(QWidget* messageParent) const
{
    // HighResolution gives the printer's full resolution, which the point scaling in print()
    // relies on.
    QPrinter printer(QPrinter::HighResolution);
    if (!m_print.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_print.outputFile);
    }
    return print(printer, messageParent);
}
