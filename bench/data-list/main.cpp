// Opens the data list over a data file's samples and paints it, five times; prints the median in
// milliseconds: "data_list_ms <ms>". The load itself is not timed.
#include "viewer/DataFileLoader.h"
#include "viewer/SelectedRange.h"
#include "viewer/ui/frmGV_DataList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const LoadResult loaded = LoadDataFile(QString::fromLocal8Bit(argv[1]));
    if (!loaded.store)
        return 1;
    SelectedRange range;
    range.selectAll(loaded.store);
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        frmGV_DataList list(range, QDate(2024, 5, 14), {});
        list.show();
        const QPixmap painted = list.grab();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (painted.isNull() || list.model().rowCount() != range.Count())
            return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("data_list_ms %.2f\nsamples %lld\n", times[2], static_cast<long long>(range.Count()));
    return 0;
}
