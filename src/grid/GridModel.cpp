/*
 * Holds one table's texts, colours, cell kinds, choices and notes, and exposes the data cells to
 * Qt views. Every coordinate is shifted by one between the grid's numbering, where 0 is the
 * header, and Qt's. Each row and header row is a list of cells that grows only as far as a cell is
 * written, so reads past a list's end give empty values. Rarely used attributes live in a shared
 * vector of extras that a cell points at by index, created on the first write. Colours are stored
 * packed with 0 meaning none, and a cell's own colour falls back to its row's; setters report
 * changes through changed() as dataChanged or headerDataChanged.
 */
#include "GridModel.h"

#include <algorithm>

namespace {
QRgb pack(const QColor& c)
{
    // Alpha is forced to 255, so every valid colour, black included, packs to a nonzero value and
    // 0 can mean none; alpha itself is not kept.
    return c.isValid() ? (c.rgb() | 0xff000000u) : 0;
}
QColor unpack(QRgb v)
{
    return v ? QColor::fromRgb(v) : QColor();
}
} // namespace

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void GridModel::setSize(int columns, int rows)
{
    // A reset rather than row or column signals, since both dimensions may change at once.
    beginResetModel();
    // Negative sizes become 0. Row colours and cell lists are cut back to the new size, with
    // columns + 1 cells per list because of column 0; shorter lists stay short and grow on write.
    m_columns = std::max(0, columns);
    m_rows.resize(std::size_t(std::max(0, rows)));
    if (m_rowLook.size() > m_rows.size())
        m_rowLook.resize(m_rows.size());
    for (auto& r : m_rows)
        if (r.size() > m_columns + 1)
            r.resize(m_columns + 1);
    for (auto& h : m_header)
        if (h.size() > m_columns + 1)
            h.resize(m_columns + 1);
    endResetModel();
}

void GridModel::setColumns(int columns)
{
    setSize(columns, rows());
}

void GridModel::setRows(int rows)
{
    // Unlike setSize, this sends insert or remove signals, so views keep their state for the
    // remaining rows; going from 5 to 8 rows inserts Qt rows 5 to 7.
    rows = std::max(0, rows);
    const int old = this->rows();
    if (rows > old) {
        beginInsertRows({}, old, rows - 1);
        m_rows.resize(std::size_t(rows));
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows({}, rows, old - 1);
        m_rows.resize(std::size_t(rows));
        if (m_rowLook.size() > m_rows.size())
            m_rowLook.resize(m_rows.size());
        endRemoveRows();
    }
}

void GridModel::setHeaderRows(int count)
{
    // Counts outside 1 to 2 are clamped, and every column section is announced because either
    // level may now show.
    m_headerRows = std::clamp(count, 1, 2);
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, m_columns - 1));
}

const GridModel::Cell* GridModel::cell(int column, int row) const
{
    // Out of range gives nullptr, and so does a cell past its row's list, which has not been
    // written yet.
    if (column < 0 || column > m_columns || row < 0 || row > rows())
        return nullptr;
    const QList<Cell>& r = row == 0 ? m_header[0] : m_rows[std::size_t(row - 1)];
    return column < r.size() ? &r[column] : nullptr;
}

GridModel::Cell* GridModel::cellForWrite(int column, int row)
{
    if (column < 0 || column > m_columns || row < 0 || row > rows())
        return nullptr;
    QList<Cell>& r = row == 0 ? m_header[0] : m_rows[std::size_t(row - 1)];
    // Writing grows the row's list up to the column, with empty, colourless cells in between.
    if (r.size() <= column)
        r.resize(column + 1);
    return &r[column];
}

const GridModel::Extra* GridModel::extra(int column, int row) const
{
    const Cell* c = cell(column, row);
    return c && c->extra >= 0 ? &m_extras[std::size_t(c->extra)] : nullptr;
}

GridModel::Extra* GridModel::extraForWrite(int column, int row)
{
    Cell* c = cellForWrite(column, row);
    if (!c)
        return nullptr;
    // A cell's first need of an Extra appends one to the shared vector, and the cell keeps its
    // index.
    if (c->extra < 0) {
        c->extra = int(m_extras.size());
        m_extras.emplace_back();
    }
    return &m_extras[std::size_t(c->extra)];
}

void GridModel::changed(int column, int row, const QList<int>& roles)
{
    // Row 0 with a column is reported as horizontal section column - 1, so (3, 0) gives 2; column
    // 0 with a row is reported as vertical section row - 1; the corner (0, 0) is not reported.
    if (row == 0 || column == 0) {
        if (row == 0 && column > 0)
            emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
        else if (row > 0)
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    const QModelIndex i = index(row - 1, column - 1);
    // An empty roles list means any role may have changed.
    emit dataChanged(i, i, roles);
}

QString GridModel::text(int column, int row) const
{
    const Cell* c = cell(column, row);
    return c ? c->text : QString();
}

void GridModel::setText(int column, int row, const QString& text)
{
    if (Cell* c = cellForWrite(column, row)) {
        c->text = text;
        changed(column, row);
    }
}

QString GridModel::headerText(int column, int level) const
{
    // Level 0 or below is the top header row, which is row 0 of the cells; only level 1 has a
    // second row, and higher levels read as empty.
    if (level <= 0)
        return text(column, 0);
    if (level > 1 || column < 0 || column > m_columns)
        return {};
    return column < m_header[1].size() ? m_header[1][column].text : QString();
}

void GridModel::setHeaderText(int column, int level, const QString& text)
{
    if (level <= 0)
        return setText(column, 0, text);
    if (level > 1 || column < 0 || column > m_columns)
        return;
    if (m_header[1].size() <= column)
        m_header[1].resize(column + 1);
    m_header[1][column].text = text;
    // The corner of the second header row has no section to announce.
    if (column > 0)
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

QColor GridModel::cellColor(int column, int row, bool fore) const
{
    const Cell* c = cell(column, row);
    return c ? unpack(fore ? c->fore : c->back) : QColor();
}

QColor GridModel::background(int column, int row) const
{
    QColor c = cellColor(column, row, false);
    // The row's colour applies only where the cell has none; m_rowLook can be shorter than the
    // rows because it grows only when a row colour is set.
    if (!c.isValid() && row > 0 && std::size_t(row - 1) < m_rowLook.size())
        c = unpack(m_rowLook[std::size_t(row - 1)].back);
    return c;
}

QColor GridModel::foreground(int column, int row) const
{
    QColor c = cellColor(column, row, true);
    if (!c.isValid() && row > 0 && std::size_t(row - 1) < m_rowLook.size())
        c = unpack(m_rowLook[std::size_t(row - 1)].fore);
    return c;
}

void GridModel::setBackground(int column, int row, const QColor& color)
{
    if (Cell* c = cellForWrite(column, row)) {
        c->back = pack(color);
        changed(column, row, {Qt::BackgroundRole});
    }
}

void GridModel::setForeground(int column, int row, const QColor& color)
{
    if (Cell* c = cellForWrite(column, row)) {
        c->fore = pack(color);
        changed(column, row, {Qt::ForegroundRole});
    }
}

void GridModel::setRowBackground(int row, const QColor& color)
{
    if (row < 1 || row > rows())
        return;
    if (m_rowLook.size() < std::size_t(row))
        m_rowLook.resize(std::size_t(row));
    m_rowLook[std::size_t(row - 1)].back = pack(color);
    // Every data cell of the row is announced for this one role; the row header is not.
    if (m_columns > 0)
        emit dataChanged(index(row - 1, 0), index(row - 1, m_columns - 1), {Qt::BackgroundRole});
}

void GridModel::setRowForeground(int row, const QColor& color)
{
    if (row < 1 || row > rows())
        return;
    if (m_rowLook.size() < std::size_t(row))
        m_rowLook.resize(std::size_t(row));
    m_rowLook[std::size_t(row - 1)].fore = pack(color);
    if (m_columns > 0)
        emit dataChanged(index(row - 1, 0), index(row - 1, m_columns - 1), {Qt::ForegroundRole});
}

void GridModel::setKind(int column, int row, GridCellKind kind)
{
    if (Extra* e = extraForWrite(column, row)) {
        e->kind = kind;
        // kindSet lets a cell's kind override its column's kind even when the cell's kind is Text.
        e->kindSet = true;
        changed(column, row);
    }
}

void GridModel::setColumnKind(int column, GridCellKind kind)
{
    // Any column number is stored, but only a data column in range is announced to views.
    m_columnKinds[column] = kind;
    if (rows() > 0 && column >= 1 && column <= m_columns)
        emit dataChanged(index(0, column - 1), index(rows() - 1, column - 1));
}

GridCellKind GridModel::kind(int column, int row) const
{
    // Header cells read as Text whatever their column's kind.
    if (row < 1)
        return GridCellKind::Text;
    if (const Extra* e = extra(column, row); e && e->kindSet)
        return e->kind;
    return m_columnKinds.value(column, GridCellKind::Text);
}

void GridModel::setButtonFace(int column, int row, const QColor& color)
{
    if (Extra* e = extraForWrite(column, row)) {
        e->face = pack(color);
        changed(column, row);
    }
}

QColor GridModel::buttonFace(int column, int row) const
{
    const Extra* e = extra(column, row);
    return e ? unpack(e->face) : QColor();
}

void GridModel::setChoices(int column, int row, const QStringList& choices)
{
    // No change is announced for choices.
    if (Extra* e = extraForWrite(column, row))
        e->choices = choices;
}

QStringList GridModel::choices(int column, int row) const
{
    const Extra* e = extra(column, row);
    return e ? e->choices : QStringList();
}

void GridModel::setNote(int column, int row, const QString& note)
{
    // Clearing the note of a cell that has no Extra does not create one.
    if (note.isEmpty() && !extra(column, row))
        return;
    if (Extra* e = extraForWrite(column, row)) {
        e->note = note;
        changed(column, row, {Qt::ToolTipRole});
    }
}

QString GridModel::note(int column, int row) const
{
    const Extra* e = extra(column, row);
    return e ? e->note : QString();
}

void GridModel::clearRange(int column1, int row1, int column2, int row2)
{
    // Corners may come in any order and are clamped to the table, headers included: (5, 4, 2, 1)
    // on 3 columns and at least 4 rows clears columns 2 to 3 of rows 1 to 4.
    const int c1 = std::clamp(std::min(column1, column2), 0, m_columns);
    const int c2 = std::clamp(std::max(column1, column2), 0, m_columns);
    const int r1 = std::clamp(std::min(row1, row2), 0, rows());
    const int r2 = std::clamp(std::max(row1, row2), 0, rows());
    for (int r = r1; r <= r2; ++r) {
        QList<Cell>& cells = r == 0 ? m_header[0] : m_rows[std::size_t(r - 1)];
        // Cells past a row's list are already empty. Only texts are cleared; colours, kinds and
        // notes stay.
        for (int c = c1; c <= std::min(c2, int(cells.size()) - 1); ++c)
            cells[c].text.clear();
    }
    // Qt indices are clamped at 0, so (0, 0, 3, 2) announces index(0, 0) to index(1, 2); the
    // header signals then cover every section.
    if (rows() > 0 && m_columns > 0)
        emit dataChanged(index(std::max(0, r1 - 1), std::max(0, c1 - 1)),
                         index(std::max(0, r2 - 1), std::max(0, c2 - 1)));
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, m_columns - 1));
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rows() - 1));
}

int GridModel::lastUsedRow() const
{
    // Scans from the bottom and skips column 0, so a row with only a caption does not count.
    for (int r = rows(); r >= 1; --r)
        for (qsizetype c = 1; c < m_rows[std::size_t(r - 1)].size(); ++c)
            if (!m_rows[std::size_t(r - 1)][c].text.isEmpty())
                return r;
    return 0;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
}
int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column() + 1, r = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        // Check box cells show no text, only the check state derived from it.
        return kind(c, r) == GridCellKind::CheckBox ? QVariant() : QVariant(text(c, r));
    case Qt::EditRole:
        return text(c, r);
    case Qt::CheckStateRole:
        if (kind(c, r) != GridCellKind::CheckBox)
            return {};
        // The text is read as a number: "1" or "2.5" is checked, while "0", "-1", empty or
        // non-numeric text is unchecked.
        return text(c, r).toDouble() > 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole: {
        const QColor b = background(c, r);
        return b.isValid() ? QVariant(b) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor f = foreground(c, r);
        return f.isValid() ? QVariant(f) : QVariant();
    }
    case Qt::ToolTipRole: {
        const QString n = note(c, r);
        return n.isEmpty() ? QVariant() : QVariant(n);
    }
    case GridRole::Kind:
        return int(kind(c, r));
    case GridRole::Choices:
        return choices(c, r);
    case GridRole::ButtonFace:
        return buttonFace(c, r);
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    const int c = index.column() + 1, r = index.row() + 1;
    if (role == Qt::CheckStateRole) {
        // Only Qt::Checked writes "1" and any other state writes "0". An unchanged value returns
        // early, so checkChanged fires only on a real toggle, after setText has announced the
        // text.
        const QString t = value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        if (t == text(c, r))
            return true;
        setText(c, r, t);
        emit checkChanged(c, r);
        return true;
    }
    if (role == Qt::EditRole) {
        setText(c, r, value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    // Check boxes are toggled rather than edited, buttons are neither, and every other kind is
    // editable in place.
    switch (kind(index.column() + 1, index.row() + 1)) {
    case GridCellKind::CheckBox:
        return f | Qt::ItemIsUserCheckable;
    case GridCellKind::Button:
        return f;
    default:
        return f | Qt::ItemIsEditable;
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return headerText(section + 1, 0);
        // HeaderLevel + 0 and + 1 give the texts of the two header rows; any other horizontal role
        // gives nothing.
        if (role >= GridRole::HeaderLevel && role < GridRole::HeaderLevel + 2)
            return headerText(section + 1, role - GridRole::HeaderLevel);
        return {};
    }
    if (role == Qt::DisplayRole) {
        const QString t = text(0, section + 1);
        // A row without a caption shows its number from 1, so Qt section 2 shows "3".
        return t.isEmpty() ? QString::number(section + 1) : t;
    }
    return {};
}
