#pragma once
#include "GridTextCache.h"

#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QPointer>

class GridSheet;

/// Column headers of one or two rows with spanning cells; knows nothing of the table's meaning.
class GridHeaderView : public QHeaderView {
public:
    explicit GridHeaderView(const GridSheet& sheet, QWidget* parent);
    QSize sizeHint() const override;
    void setLevels(int levels) { m_levels = levels; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight() const;
    const GridSheet& m_sheet;
    int m_levels = 1; // kept here: the header is asked for its size while the grid is torn down
};

/// Row headers of the rows in sight. Their width is measured over the whole table's row labels (the
/// first and last hundred, as a table view measures them), so it stays put while the rows scroll by; it
/// is kept until the labels, the rows, the font or the style change.
class GridRowHeaderView : public QHeaderView {
public:
    explicit GridRowHeaderView(QWidget* parent);
    QSize sizeHint() const override;
    /// The table whose row labels set the width.
    void setSourceModel(QAbstractItemModel* source);
    /// The text of the corner cell above the row labels, which the width makes room for too.
    void setCornerText(const QString& text);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    /// frame: the section around a one-line label in the header's font.
    QSize labelSize(int sourceRow, const QSize& frame) const;
    void forgetHint() { m_hint = QSize(); }

    QPointer<QAbstractItemModel> m_source;
    QString m_corner;
    QList<QMetaObject::Connection> m_connections;
    mutable QSize m_hint;
    mutable QFont m_hintFont;
    mutable const QStyle* m_hintStyle = nullptr;
    // A plain label is drawn from laid-out texts after the style has drawn its section.
    mutable GridTextCache m_labels;
    mutable QStyleOptionHeader m_label;
    mutable bool m_takeLabel = false;
};
