// The chart and grid components with sample data.
#include "Gallery.h"

#include "chart/Chart.h"
#include "grid/Grid.h"
#include "grid/GridPreview.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHBoxLayout>
#include <cmath>

namespace {

/// A million samples computed on request: the grid reads them, nothing is copied.
class SampleModel : public QAbstractTableModel {
public:
    // Only the row count is stored, and every cell is computed when the grid asks for it.
    explicit SampleModel(int rows)
        : m_rows(rows)
    {
    }
    int rowCount(const QModelIndex& = {}) const override { return m_rows; }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    // Rows 20 to 29 get a pale yellow background in every column. Column 0 is 2024-05-01 10:00
    // plus one second per row (row 100 gives 10:01:40), and the others show 25 + 10·sin(row/50 +
    // column) with one decimal, so row 0 in column 1 shows 33.4.
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role == Qt::BackgroundRole && i.row() >= 20 && i.row() < 30)
            return QColor(0xFF, 0xFF, 0xC0);
        if (role != Qt::DisplayRole)
            return {};
        if (i.column() == 0)
            return QDateTime(QDate(2024, 5, 1), QTime(10, 0))
                .addSecs(i.row())
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return QString::number(25 + 10 * std::sin(i.row() / 50.0 + i.column()), 'f', 1);
    }
    // Row headers are numbered from 1; column headers come from the four names, one for each
    // column that columnCount reports.
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Vertical)
            return QString::number(s + 1);
        static const char* names[] = {"Date / Time", "PV", "SV", "MV"};
        return QString::fromLatin1(names[s]);
    }

private:
    int m_rows;
};

// Each sample is 5 seconds after the previous one in the labels, while x is just the index. t runs
// from 0 to 1, and max(1, points − 1) keeps a single point from dividing by zero. SV steps from 60
// to 75 at the midpoint.
ChartData trendData(int points, bool gaps)
{
    ChartData d;
    d.values.resize(3);
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0));
    for (int k = 0; k < points; ++k) {
        const double t = k / double(std::max(1, points - 1));
        d.x.push_back(k);
        d.labels << start.addSecs(qint64(k) * 5).toString(QStringLiteral("HH:mm:ss"));
        d.values[0].push_back(60 + 25 * std::sin(t * 6.3) + 4 * std::sin(t * 55));
        d.values[1].push_back(t < 0.5 ? 60 : 75);
        d.values[2].push_back(50 + 40 * std::cos(t * 9));
    }
    // With gaps, series 0 loses points/12 samples from points/3 onwards; for 120 points that is
    // samples 40 to 49, marked kNoValue.
    if (gaps)
        for (int k = points / 3; k < points / 3 + points / 12; ++k)
            d.values[0][std::size_t(k)] = kNoValue;
    return d;
}

Chart* makeChart(const QString& mode)
{
    auto* chart = new Chart;
    const bool large = mode == QLatin1String("chart-large");
    // The large mode uses a million points with the labels dropped, and every 997th sample of
    // series 0 is raised to 100.
    ChartData data = trendData(large ? 1000000 : 120, true);
    if (large) {
        data.labels.clear();
        for (std::size_t k = 0; k < data.x.size(); k += 997) // a few sharp peaks that must survive decimation
            data.values[0][k] = 100;
    }
    chart->setData(std::move(data));
    const char* names[] = {"PV", "SV", "MV"};
    for (int s = 0; s < 3; ++s)
        chart->setSeriesLegend(s, QString::fromLatin1(names[s]));
    // MV is drawn against the secondary axis, which gets its own range of 0 to 100.
    chart->setSeriesOnSecondary(2, true);
    chart->setAxisTitle(ChartAxisId::Primary, QStringLiteral("PV / SV"));
    chart->setAxisTitle(ChartAxisId::Secondary, QStringLiteral("MV"));
    chart->setAxisTitle(ChartAxisId::X, large ? QStringLiteral("Sample") : QStringLiteral("Time"));
    chart->setAxisRange(ChartAxisId::Primary, 0, 110);
    chart->setAxisRange(ChartAxisId::Secondary, 0, 100);
    chart->setAxisDecimals(ChartAxisId::Primary, 1);
    chart->setAxisDecimals(ChartAxisId::Secondary, 1);
    chart->setTitle(QStringLiteral("Furnace 3 — zone temperatures"));
    // Cluster mode turns on 3D as well, so chart-3d and chart-cluster differ only in setCluster.
    chart->set3D(mode == QLatin1String("chart-3d") || mode == QLatin1String("chart-cluster"));
    chart->setCluster(mode == QLatin1String("chart-cluster"));
    if (mode == QLatin1String("chart-angle"))
        chart->setXLabelAngle(45);
    if (mode == QLatin1String("chart-zoom")) {
        chart->setZoomEnabled(true);
        chart->setScrollBarVisible(true);
        chart->zoomToX(30, 60);
        chart->setSeriesLineWidth(0, 2);
        chart->setSeriesLineWidth(1, 2);
        chart->setSeriesLineWidth(2, 2);
    }
    chart->setCursorPen(ChartCursorId::Vertical, Qt::red, Qt::DashLine);
    chart->setCursorPen(ChartCursorId::Horizontal, Qt::red, Qt::DashLine);
    // Both cursors follow the mouse and are hidden when it leaves; the chart is the connection's
    // context, so the lambdas go away with the chart.
    QObject::connect(chart, &Chart::mouseMoved, chart, [chart](QPoint p) {
        chart->setCursorPosition(ChartCursorId::Vertical, chart->xValueAt(p));
        chart->setCursorPosition(ChartCursorId::Horizontal, chart->primaryValueAt(p));
        chart->setCursorVisible(ChartCursorId::Vertical, true);
        chart->setCursorVisible(ChartCursorId::Horizontal, true);
    });
    QObject::connect(chart, &Chart::mouseLeft, chart, [chart] {
        chart->setCursorVisible(ChartCursorId::Vertical, false);
        chart->setCursorVisible(ChartCursorId::Horizontal, false);
    });
    // A static picture has no mouse, so chart-2d places the cursors at fixed values to show them.
    if (mode == QLatin1String("chart-2d")) {
        chart->setCursorPosition(ChartCursorId::Vertical, 70);
        chart->setCursorPosition(ChartCursorId::Horizontal, 40);
        chart->setCursorVisible(ChartCursorId::Vertical, true);
        chart->setCursorVisible(ChartCursorId::Horizontal, true);
    }
    return chart;
}

Grid* makeMonitorGrid()
{
    auto* g = new Grid;
    // Two header rows sit above eight data rows; cells are addressed as column first, then row.
    g->setHeaderRowCount(2);
    g->setColumnCount(12);
    g->setRowCount(8);
    const QStringList top{"M. No", "State", "PV", "SV", "MV", "ALARM", "", "", "Print", "", "", "SPEED"};
    const QStringList second{"", "", "", "", "", "1", "2", "3", "CONTROL", "", "", ""};
    for (int c = 1; c <= 12; ++c) {
        g->setHeaderText(c, 0, top[c - 1]);
        g->setHeaderText(c, 1, second[c - 1]);
    }
    // Columns 1 to 5 and 12 get spans over both header rows, and columns 6 and 9 start
    // three-column spans that cover the empty header texts beside ALARM, Print and CONTROL.
    for (int c = 1; c <= 5; ++c)
        g->addHeaderSpan(0, c, 1, 2);
    g->addHeaderSpan(0, 6, 3, 1);
    g->addHeaderSpan(0, 9, 3, 1);
    g->addHeaderSpan(1, 9, 3, 1);
    g->addHeaderSpan(0, 12, 1, 2);
    g->setText(0, 0, QStringLiteral("#"));
    for (int r = 1; r <= 8; ++r) {
        // Odd rows are white and even rows light green.
        g->setRowBackground(r, r % 2 ? QColor(Qt::white) : QColor(0xC0, 0xFF, 0xC0));
        g->setText(1, r, QString::number(r));
        g->setText(2, r, r == 4 ? QStringLiteral("Time Over") : QStringLiteral("OK"));
        if (r == 4)
            g->setCellBackground(2, r, QColor(0xFF, 0x80, 0x80));
        g->setText(3, r, QString::number(20 + r * 1.7, 'f', 1));
        g->setText(4, r, QStringLiteral("25.0"));
        g->setText(5, r, QString::number(r * 9.5, 'f', 1));
        // A cell in alarm columns 6 to 8 turns red where (row + column) is a multiple of 5, which
        // marks one cell in each of rows 2, 3, 4, 7 and 8 (row 2 in column 8, for example).
        for (int a = 6; a <= 8; ++a)
            if ((r + a) % 5 == 0)
                g->setCellBackground(a, r, Qt::red);
        // Only row 2's PRINT button is coloured; the default QColor() is passed everywhere else.
        g->setButton(9, r, QStringLiteral("PRINT"), r == 2 ? QColor(Qt::red) : QColor());
        g->setButton(10, r, QStringLiteral("TEXT"));
        g->setButton(11, r, QStringLiteral("FEED"));
        g->setText(12, r, QStringLiteral("120"));
        g->setNote(12, r, QStringLiteral("Click => Edit Value"));
    }
    for (int c = 1; c <= 12; ++c)
        g->setColumnWidth(c, c >= 6 && c <= 8 ? 34 : 70);
    g->setColumnWidth(0, 30);
    return g;
}

Grid* makeKindsGrid()
{
    auto* g = new Grid;
    g->setColumnCount(4);
    g->setRowCount(3);
    g->setText(0, 0, QStringLiteral("CH"));
    const QStringList heads{"Show", "Series", "Style", "Colour"};
    for (int c = 1; c <= 4; ++c)
        g->setText(c, 0, heads[c - 1]);
    // Column 1 shows check boxes driven by the texts "1" and "0", which leaves only row 2
    // unchecked.
    g->setColumnKind(1, GridCellKind::CheckBox);
    const QStringList names{"PV", "SV", "MV"};
    const QColor colours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c)};
    for (int r = 1; r <= 3; ++r) {
        g->setText(1, r, r == 2 ? QStringLiteral("0") : QStringLiteral("1"));
        g->setText(2, r, names[r - 1]);
        g->setChoices(3, r, {QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot")});
        g->setText(3, r, QStringLiteral("Solid"));
        g->setCellBackground(4, r, colours[r - 1]);
    }
    g->setColumnWidth(4, 80);
    return g;
}

/// A million rows that the grid reads on demand.
Grid* makeArrayGrid()
{
    auto* g = new Grid;
    auto* model = new SampleModel(1000000);
    // Parenting the model to the grid makes it deleted together with the grid.
    model->setParent(g);
    g->setModel(model);
    g->setColumnWidthChars(1, 22);
    // The active row is set to the model's row count, which places it on the last of the million
    // rows.
    g->setActiveRow(model->rowCount());
    return g;
}

std::unique_ptr<QWidget> chartPage(const QString& mode)
{
    // Ownership of the new chart passes to the returned pointer.
    std::unique_ptr<QWidget> chart(makeChart(mode));
    chart->resize(900, 560);
    return chart;
}

std::unique_ptr<QWidget> gridPage(Grid* grid)
{
    grid->resize(900, 560);
    return std::unique_ptr<QWidget>(grid);
}

/// The print preview of a long list, one page or three across.
std::unique_ptr<QWidget> previewPage(bool multiple)
{
    // The holder owns the grid, its model and the preview, and the hidden grid serves only as the
    // preview's source.
    auto holder = std::make_unique<QWidget>();
    auto* grid = new Grid(holder.get());
    auto* model = new SampleModel(100000);
    model->setParent(grid);
    grid->setModel(model);
    grid->setColumnWidthChars(1, 22);
    grid->hide();
    auto& s = grid->printSettings();
    s.header = QStringLiteral(
        "/fn\"Arial\" /fz\"20\"/fb1 /fi0 /fu0 /fk0 /fs1/fn\"Arial\" /fz\"12\"/fb1 /fi0 /fu0 /fk0 /fs2/f1/c"
        "Data List/n/n/n/n/n/f2/rPage #/p/nPrint Date : 2024-05-01");
    s.footer = QStringLiteral("/fn\"Arial\" /fz\"16\"/fb1 /fi0 /fu0 /fk0 /fs3/f3/cFurnace 3");
    auto* preview = new GridPreview(holder.get());
    preview->bind(grid, s);
    // The multiple view lays out three pages across and one down.
    if (multiple) {
        preview->setPagesAcross(3);
        preview->setPagesDown(1);
        preview->setViewType(GridPreview::MultiplePage);
    }
    auto* layout = new QHBoxLayout(holder.get());
    layout->addWidget(preview);
    holder->resize(900, 700);
    return holder;
}

} // namespace

GalleryPages componentPages()
{
    // The mode string is captured by value, so each page's name and the chart it builds always
    // come from the same text; the builders do not use the scene.
    const auto chart = [](const char* mode) {
        return GalleryPage{QString::fromLatin1(mode),
                           [m = QString::fromLatin1(mode)](GalleryScene&) { return chartPage(m); }};
    };
    return {
        chart("chart-2d"),
        chart("chart-3d"),
        chart("chart-cluster"),
        chart("chart-angle"),
        chart("chart-zoom"),
        chart("chart-large"),
        {QStringLiteral("grid-monitor"), [](GalleryScene&) { return gridPage(makeMonitorGrid()); }},
        {QStringLiteral("grid-kinds"), [](GalleryScene&) { return gridPage(makeKindsGrid()); }},
        {QStringLiteral("grid-array"), [](GalleryScene&) { return gridPage(makeArrayGrid()); }},
        {QStringLiteral("preview"), [](GalleryScene&) { return previewPage(false); }},
        {QStringLiteral("preview-multi"), [](GalleryScene&) { return previewPage(true); }},
    };
}
