#pragma once
#include "viewer/export/StatsText.h"

#include <QWidget>

class QTableWidget;

/// The window statistics: a table of StatsText's rows (file, series, samples, min and its time,
/// max and its time, mean, first, last); Ctrl+C copies them as TAB-separated text with a heading.
class StatsPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatsPanel(QWidget* parent = nullptr);
    void setRows(const QList<StatsText::Row>& rows);
    /// What Ctrl+C puts on the clipboard.
    QByteArray text() const { return StatsText::text(m_rows); }
    void copy() const;
    QTableWidget& table() { return *m_table; }

private:
    QTableWidget* m_table;
    QList<StatsText::Row> m_rows;
};
