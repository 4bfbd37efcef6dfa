// Times a grid over 1,000,000 rows (a model over the data) opening, scrolling to the end and painting
// the rows in sight once, against filling a QTableWidget with 100,000 items, in the same run. Prints
// medians in ms.
#include "grid/Grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTableWidget>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {
/// Four columns over arrays held elsewhere.
class ArrayModel : public QAbstractTableModel {
public:
    explicit ArrayModel(const std::vector<double>& v) : m_v(v) {}
    int rowCount(const QModelIndex& = {}) const override { return int(m_v.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        return i.column() == 0 ? QString::number(i.row()) : QString::number(m_v[std::size_t(i.row())] + i.column(), 'g', 15);
    }
    const std::vector<double>& m_v;
};
double median(std::vector<double> v) { std::sort(v.begin(), v.end()); return v[v.size() / 2]; }

/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // --grid-only: no reference, for profiling the grid alone.
    const bool gridOnly = QCoreApplication::arguments().contains(QStringLiteral("--grid-only"));
    std::vector<double> values(1000000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = double(i) * 0.1;
    std::vector<double> tGrid, tRef;
    for (int r = 0; r < 9; ++r) {
        {
            QElapsedTimer t;
            t.start();
            ArrayModel model(values);
            Grid grid;
            grid.resize(800, 600);
            grid.setModel(&model);
            PaintCounter painted;
            grid.view()->viewport()->installEventFilter(&painted);
            grid.show();
            grid.setActiveRow(int(values.size()));
            while (painted.paints == 0)
                QApplication::processEvents();
            tGrid.push_back(t.nsecsElapsed() / 1e6);
            const QRect last = grid.cellRect(1, int(values.size()));
            if (last.isEmpty() || !grid.view()->viewport()->rect().contains(last)) {
                QTextStream(stderr) << "the last row is not in sight\n";
                return 1;
            }
        }
        if (!gridOnly) {
            QElapsedTimer t;
            t.start();
            QTableWidget table(25000, 4);
            for (int row = 0; row < 25000; ++row)
                for (int c = 0; c < 4; ++c)
                    table.setItem(row, c, new QTableWidgetItem(QString::number(values[std::size_t(row)] + c, 'g', 15)));
            tRef.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    QTextStream(stdout) << "grid_1M_open_scroll_ms " << median(tGrid) << "\ntablewidget_100k_fill_ms " << (tRef.empty() ? 0.0 : median(tRef)) << "\n";
    return 0;
}
