#pragma once
#include <QAbstractTableModel>
#include <QPointer>

/// The rows of a source table that are in sight: rows top() … top() + rowCount() - 1 of the source,
/// columns, cells and headers passed through. A view over it keeps records only for the rows in sight,
/// so a table of a million rows opens and scrolls as fast as one of thirty.
class GridWindowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridWindowModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_source; }

    /// Rows that fit wholly in sight; one more is shown for the row cut by the bottom edge.
    void setRowsInSight(int rows);
    int rowsInSight() const { return m_inSight; }
    /// First source row shown, kept within 0 … maxTop().
    void setTop(int top);
    int top() const { return m_top; }
    /// The top that shows the last source row wholly.
    int maxTop() const;
    /// Moves the window the least distance that shows source row wholly.
    void reveal(int sourceRow);

    /// Invalid when the source cell is not in the window.
    QModelIndex mapFromSource(const QModelIndex& source) const;
    QModelIndex mapToSource(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    /// The window is about to show other source rows: an open editor must give its text back now.
    void aboutToMove();
    /// Top, rows shown or the source length changed.
    void windowChanged();

private:
    int sourceRows() const;
    /// Brings top and the rows shown in line with the source; contentChanged repaints all rows shown.
    void resync(int wantedTop, bool contentChanged);
    void forwardData(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void forwardHeader(Qt::Orientation orientation, int first, int last);

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    int m_top = 0;
    int m_shown = 0;
    int m_inSight = 1;
};
