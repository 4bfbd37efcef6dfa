#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <vector>

enum class GridCellKind { Text, Button, CheckBox, ComboBox };

/// A header cell that covers several columns and/or both header rows.
struct GridSpan {
    int level = 0;   ///< header row the span starts in (0 = top)
    int column = 1;  ///< first column
    int columns = 1; ///< number of columns covered
    int levels = 1;  ///< number of header rows covered
};

/// Item roles beyond Qt's that the grid's view reads.
namespace GridRole {
enum : int {
    Kind = Qt::UserRole + 1,          ///< GridCellKind as int
    Choices = Qt::UserRole + 2,       ///< QStringList of a drop-down cell
    ButtonFace = Qt::UserRole + 3,    ///< QColor of a push-button cell
    HeaderLevel = Qt::UserRole + 100, ///< + level: text of a header row
};
} // namespace GridRole

/// The content of one table: texts, colours, cell kinds and notes of data cells, header rows and row
/// header, with rows and columns numbered from 1 (0 = headers). Knows nothing of views or files.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    void setSize(int columns, int rows);
    void setColumns(int columns);
    void setRows(int rows);
    int columns() const { return m_columns; }
    int rows() const { return int(m_rows.size()); }
    void setHeaderRows(int count); ///< 1 or 2
    int headerRows() const { return m_headerRows; }

    /// Column 0 is the row header, row 0 the (top) header row, (0, 0) the corner.
    QString text(int column, int row) const;
    void setText(int column, int row, const QString& text);
    QString headerText(int column, int level) const;
    void setHeaderText(int column, int level, const QString& text);

    QColor background(int column, int row) const; ///< the cell's, else its row's; invalid when none
    QColor cellBackground(int column, int row) const { return cellColor(column, row, false); }
    void setBackground(int column, int row, const QColor& color);
    QColor foreground(int column, int row) const;
    void setForeground(int column, int row, const QColor& color);
    void setRowBackground(int row, const QColor& color);
    void setRowForeground(int row, const QColor& color);

    void setKind(int column, int row, GridCellKind kind);
    void setColumnKind(int column, GridCellKind kind);
    GridCellKind kind(int column, int row) const;
    void setButtonFace(int column, int row, const QColor& color);
    QColor buttonFace(int column, int row) const;
    void setChoices(int column, int row, const QStringList& choices);
    QStringList choices(int column, int row) const;
    void setNote(int column, int row, const QString& note);
    QString note(int column, int row) const;

    /// Empties the texts of a rectangle of cells (corners in any order, headers included).
    void clearRange(int column1, int row1, int column2, int row2);
    /// The last row that holds a text, 0 when none.
    int lastUsedRow() const;

    // QAbstractTableModel: Qt rows and columns are ours minus 1.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    /// A check box was changed through the view (not by setText).
    void checkChanged(int column, int row);

private:
    struct Cell {
        QString text;
        QRgb back = 0; ///< 0 = none, else colour with alpha 255
        QRgb fore = 0;
        int extra = -1;
    };
    struct Extra {
        GridCellKind kind = GridCellKind::Text;
        bool kindSet = false;
        QString note;
        QStringList choices;
        QRgb face = 0;
    };
    struct RowLook {
        QRgb back = 0, fore = 0;
    };
    const Cell* cell(int column, int row) const;
    Cell* cellForWrite(int column, int row);
    Extra* extraForWrite(int column, int row);
    const Extra* extra(int column, int row) const;
    QColor cellColor(int column, int row, bool fore) const;
    void changed(int column, int row, const QList<int>& roles = {});

    int m_columns = 0;
    int m_headerRows = 1;
    std::vector<QList<Cell>> m_rows; ///< data rows; column 0 is the row header
    QList<Cell> m_header[2];         ///< header rows; column 0 is the corner
    std::vector<RowLook> m_rowLook;
    std::vector<Extra> m_extras;
    QHash<int, GridCellKind> m_columnKinds;
};
