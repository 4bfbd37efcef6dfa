// Times a preview of a 100,000-row table showing its first page and page count, against rendering
// one page at the same scale, in the same run. Prints medians in ms.
#include "grid/Grid.h"
#include "grid/GridPreview.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QPainter>
#include <QTextStream>
#include <algorithm>

namespace {
// A model with no stored data: 100,000 rows by 4 columns, each cell's text computed on request as
// row × 0.5 + column with one decimal, so row 3, column 2 reads "3.5".
class Rows : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return 100000; }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QString::number(i.row() * 0.5 + i.column(), 'f', 1)) : QVariant();
    }
};
// Takes the upper middle element without averaging; with the seven samples taken here that is the
// fourth smallest.
double median(std::vector<double> v) { std::sort(v.begin(), v.end()); return v[v.size() / 2]; }
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Rows rows;
    Grid grid;
    grid.setModel(&rows);
    // The header is set on the grid's own print settings, so the preview and the single page below
    // draw the same header.
    grid.printSettings().header = QStringLiteral("/fn\"Arial\" /fz\"20\"/fb1 /fs1/f1/cData List/n/rPage #/p");
    std::vector<double> tPreview, tPage;
    int pages = 0;
    for (int r = 0; r < 7; ++r) {
        {
            // The clock starts before the preview exists, so construction, binding (which yields
            // the page count) and painting all count.
            QElapsedTimer t;
            t.start();
            GridPreview preview;
            preview.resize(900, 700);
            preview.bind(&grid, grid.printSettings());
            pages = preview.pageCount();
            preview.show();
            // Grabbing paints the visible pages at once, without waiting for the event loop.
            const QPixmap shown = preview.grab(); // paints the pages in sight
            Q_UNUSED(shown);
            tPreview.push_back(t.nsecsElapsed() / 1e6);
        }
        {
            // This preview is built outside the timed part, only to learn the scale a 900×700
            // preview uses.
            GridPreview probe;
            probe.resize(900, 700);
            probe.bind(&grid, grid.printSettings());
            const double s = probe.scale();
            QElapsedTimer t;
            t.start();
            // The timed part lays out every page and then paints page 1 into an image of paper
            // size × scale.
            const GridPageLayout layout = layoutPages(grid, grid.printSettings());
            QImage image((layout.paper * s).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(s, s);
            // The last argument is points per image pixel, for example 0.75 for an image at 96
            // dpi.
            paintPage(p, grid, grid.printSettings(), layout, 1, 72.0 / image.logicalDpiY());
            p.end();
            tPage.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    QTextStream(stdout) << "pages " << pages << "\npreview_first_page_ms " << median(tPreview) << "\none_page_ms "
                        << median(tPage) << "\n";
    return 0;
}
