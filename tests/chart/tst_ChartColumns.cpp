#include "chart/ChartColumns.h"

#include <QTest>
#include <cmath>
#include <memory>

// Columns lent again, longer, as a file that is read on as it grows: the chart must show exactly what
// it shows for the same columns lent afresh.
class tst_ChartColumns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lentColumnsGrowing_data()
    {
        QTest::addColumn<bool>("ownX");
        QTest::newRow("X is the index") << false;
        QTest::newRow("X lent") << true;
    }
    void lentColumnsGrowing()
    {
        QFETCH(bool, ownX);
        constexpr std::size_t kRoom = 40000;
        // Three series and X with room to grow; a gap runs across the first lent end.
        auto owner = std::make_shared<std::vector<std::vector<double>>>(4, std::vector<double>(kRoom));
        auto& cols = *owner;
        for (std::size_t i = 0; i < kRoom; ++i) {
            cols[0][i] = std::sin(double(i) * 0.37) * 50 + double(i % 97);
            cols[1][i] = i >= 9995 && i < 10013 ? kNoValue : std::cos(double(i) * 0.011) * 20;
            cols[2][i] = double(i % 1000);
            cols[3][i] = double(i) * 2.5;
        }
        cols[0][20001] = 1e6; // a new highest value arrives late
        auto lend = [&](std::size_t count) {
            ChartData data;
            data.lent.owner = owner;
            data.lent.values = {cols[0].data(), cols[1].data(), cols[2].data()};
            data.lent.x = ownX ? cols[3].data() : nullptr;
            data.lent.count = count;
            return data;
        };
        ChartColumns grown;
        grown.set(lend(10000));
        const double scale = ownX ? 2.5 : 1.0;
        for (std::size_t count : {10000, 10001, 10003, 10008, 10020, 20002, 20002, 39999, 15000}) {
            grown.set(lend(count));
            ChartColumns fresh;
            fresh.set(lend(count));
            QCOMPARE(grown.pointCount(), int(count));
            QCOMPARE(grown.xExtent(), fresh.xExtent());
            for (int s = 0; s < 3; ++s) {
                QCOMPARE(grown.valueExtent(s), fresh.valueExtent(s));
                for (auto [from, to, columns] : {std::tuple{0.0, double(count - 1) * scale, 640},
                                                 std::tuple{9000.0 * scale, double(count) * scale, 333}}) {
                    const DecimatedSeries& a = grown.decimated(s, from, to, columns);
                    const DecimatedSeries& b = fresh.decimated(s, from, to, columns);
                    QCOMPARE(a.points, b.points);
                    QCOMPARE(a.runStarts, b.runStarts);
                }
            }
            QCOMPARE(grown.valueExtent(0)->second == 1e6, count > 20001);
        }
    }
};

QTEST_GUILESS_MAIN(tst_ChartColumns)
#include "tst_ChartColumns.moc"
