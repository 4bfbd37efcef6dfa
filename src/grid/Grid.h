#pragma once
#include "GridModel.h"
#include "GridPrint.h"

#include <QFrame>

class QAbstractItemModel;
class QPrinter;
class QScrollBar;
class QTableView;
class GridHeaderView;
class GridRowHeaderView;
class GridTableView;

/// A table window part: data rows and columns from 1, header rows, row header, cell kinds, colours,
/// notes, printing and saving. Shows its own GridModel or any table model given to it (rows of such a
/// model are its rows from 1, its header data the headers). The view holds only the rows in sight, so
/// a table of any length opens at once. Knows nothing of what the table means.
class Grid : public QFrame, public GridSheet {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    /// The grid's own table (also when another model is shown).
    GridModel& table() { return *m_own; }
    /// Shows model instead of the own table; nullptr shows the own table again.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }
    /// The view of the rows in sight: its model rows are not the table's rows (see cellRect).
    QTableView* view() const;
    /// Width the frame and the vertical scroll bar take beside the columns.
    int chromeWidth() const;

    void setColumnCount(int columns);
    void setRowCount(int rows);
    int columnCount() const;
    int rowCount() const;
    void setHeaderRowCount(int count); ///< 1 or 2
    int headerRowCount() const;

    QString text(int column, int row) const;
    void setText(int column, int row, const QString& text);
    void setHeaderText(int column, int level, const QString& text);
    QString headerText(int column, int level) const;

    void setCellBackground(int column, int row, const QColor& color);
    QColor cellBackground(int column, int row) const; ///< in effect (cell, else row)
    void setCellForeground(int column, int row, const QColor& color);
    QColor cellForeground(int column, int row) const;
    void setRowBackground(int row, const QColor& color);
    void setRowForeground(int row, const QColor& color);
    void setColumnWidth(int column, int pixels); ///< column 0 = row header
    void setColumnWidthChars(int column, double characters);
    int columnWidth(int column) const;
    void setColumnHidden(int column, bool hidden); ///< cells are kept
    bool isColumnHidden(int column) const;
    void addHeaderSpan(int level, int column, int columns, int levels);

    void setCellKind(int column, int row, GridCellKind kind);
    void setColumnKind(int column, GridCellKind kind);
    GridCellKind cellKind(int column, int row) const;
    void setButton(int column, int row, const QString& caption, const QColor& face = {});
    void setButtonFace(int column, int row, const QColor& face);
    QColor buttonFace(int column, int row) const;
    void setChoices(int column, int row, const QStringList& choices);
    void setNote(int column, int row, const QString& note);
    QString note(int column, int row) const;
    void setEditable(bool editable); ///< whether typing changes text cells

    void clearRange(int column1, int row1, int column2, int row2);
    void clearRows(); ///< no data rows
    void setActiveRow(int row);
    int activeRow() const;
    /// Scrolls the least that shows a row wholly, without making it active.
    void scrollToRow(int row);
    /// Where a data cell is drawn in the view's viewport; empty when it is not in sight.
    QRect cellRect(int column, int row) const;

    bool saveFile(const QString& path, bool withColors = false) const;
    bool loadFile(const QString& path);

    GridPrintSettings& printSettings() { return m_print; }
    const GridPrintSettings& printSettings() const { return m_print; }
    int pageCount() const;
    /// Prints the pages of the settings' range to printer, showing the abort message with Cancel when
    /// parent is given. Returns false when cancelled or when the printer cannot start.
    bool print(QPrinter& printer, QWidget* messageParent = nullptr) const;
    /// Prints to outputFile as PDF when set, else to the default printer.
    bool print(QWidget* messageParent = nullptr) const;

    // GridSheet
    int sheetColumns() const override { return columnCount(); }
    int sheetRows() const override { return rowCount(); }
    int sheetHeaderRows() const override { return headerRowCount(); }
    QString sheetText(int column, int row) const override { return text(column, row); }
    QString sheetHeaderText(int column, int level) const override { return headerText(column, level); }
    QColor sheetBackground(int column, int row) const override { return cellBackground(column, row); }
    QColor sheetForeground(int column, int row) const override { return cellForeground(column, row); }
    Qt::Alignment sheetAlignment(int column, int row) const override;
    double sheetColumnWidth(int column) const override;
    QList<GridSpan> sheetSpans() const override { return m_spans; }
    int sheetLastUsedRow() const override;

Q_SIGNALS:
    void cellClicked(int column, int row);
    void buttonClicked(int column, int row);
    void checkChanged(int column, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QModelIndex indexOf(int column, int row) const;
    void applyHeader();

    GridModel* m_own;
    QAbstractItemModel* m_model;
    QScrollBar* m_bar;
    GridHeaderView* m_header;
    GridRowHeaderView* m_rowHeader;
    GridTableView* m_view;
    QList<GridSpan> m_spans;
    GridPrintSettings m_print;
    bool m_editable = true;
};
