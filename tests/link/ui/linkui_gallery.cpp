// Renders the link's windows with sample content into PNGs (first argument: folder, default
// /tmp/vz3-linkui) and times how the log view keeps up with a busy line.
#include "FakeSerialPort.h"
#include "link/CommLog.h"
#include "link/ui/CounterTable.h"
#include "protocol/FrameCodec.h"
#include "link/ui/MeterStatusTable.h"
#include "link/QtSerialPortAdapter.h"
#include "link/ui/CommMonitorPanel.h"
#include "link/ui/LinkLampsPanel.h"
#include "link/ui/MeterSelectPanel.h"
#include "link/ui/frmVZ3_SetEnv.h"
#include "link/ui/frmVZ3_SetPort.h"
#include "grid/Grid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>

namespace {

// Output folder, set once in main before the first save; every PNG name is joined onto it.
QString g_dir;

// Shows the widget and lets pending events run so layout and painting are settled before grab
// renders it, then writes name.png into g_dir and prints the path and the widget's size.
void save(QWidget& widget, const QString& name)
{
    widget.show();
    QCoreApplication::processEvents();
    const QString path = QDir(g_dir).filePath(name + QStringLiteral(".png"));
    widget.grab().save(path);
    std::printf("%s %dx%d\n", qPrintable(path), widget.width(), widget.height());
}

// The four addresses every sample uses: status and counter rows are added in this order, and
// fillLog cycles through them.
const QList<int> kMeters{1, 2, 5, 7};

// The first kMeters.size() exchanges identify each meter once; later ones read three registers.
// Meter 5 never gets a reply, so it looks silent. Example: 40 exchanges give 4 identify sends and
// 3 replies, then 36 reads, 9 of them to meter 5, so 27 replies and 70 rows in all.
void fillLog(CommLog& log, int exchanges)
{
    for (int i = 0; i < exchanges; ++i) {
        const int meter = kMeters[i % kMeters.size()];
        if (i < kMeters.size()) {
            log.LogFrame(QStringLiteral("Send"), mdlVZ3::BuildIdentifyFrame(meter, 0));
            if (meter != 5)
                log.LogFrame(QStringLiteral("Recv"), FakeMeterLine::identifyReply(meter, "4D", 0));
            continue;
        }
        log.LogFrame(QStringLiteral("Send"), mdlVZ3::BuildReadFrame(meter, {0x100, 0x101, 0x102}, 3, 0));
        if (meter != 5)
            log.LogFrame(QStringLiteral("Recv"), FakeMeterLine::readReply(meter, {1234, 250, -5}, 0));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // With no argument the default folder is used.
    g_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/vz3-linkui");
    // mkpath also creates missing parent folders and does nothing if the folder exists.
    QDir().mkpath(g_dir);

    {
        LinkSettings settings;
        settings.Port = QStringLiteral("COM3");
        // The dialog is given a factory that makes a new QtSerialPortAdapter on each call, not a
        // port.
        frmVZ3_SetPort dialog(settings, [] { return std::make_unique<QtSerialPortAdapter>(); });
        save(dialog, QStringLiteral("frmVZ3_SetPort"));
    }
    {
        // One default row per possible meter. A slot is the address minus one, so slots 0, 1, 4
        // and 6 name meters 1, 2, 5 and 7.
        QList<RosterRow> rows(kMaxMeters);
        rows[0] = {"O", "Furnace zone 1"};
        rows[1] = {"O", "Furnace zone 2"};
        rows[4] = {"O", "Annealing oven"};
        rows[6] = {"O", "Dryer B (spare sensor)"};
        frmVZ3_SetEnv dialog(rows);
        save(dialog, QStringLiteral("frmVZ3_SetEnv"));
    }
    {
        MeterStatusTable status;
        for (int m : kMeters)
            status.addRow(m);
        // setLinkState takes a 1-based row in insertion order, not an address: row 3 is meter 5,
        // shown NG to match its silence in fillLog.
        status.setLinkState(1, QStringLiteral("OK"));
        status.setLinkState(2, QStringLiteral("OK"));
        status.setLinkState(3, QStringLiteral("NG"));
        status.setLinkState(4, QStringLiteral("OK"));
        MeterSelectPanel panel(status);
        // An address: the label shows "2".
        panel.setSelectedMeter(2);
        panel.resize(200, 320);
        save(panel, QStringLiteral("MeterSelectPanel"));
    }
    {
        LinkLampsPanel lamps;
        // One panel saved in three states: both lamps off, send lit, then receive lit.
        save(lamps, QStringLiteral("LinkLampsPanel_idle"));
        lamps.setSendLit(true);
        save(lamps, QStringLiteral("LinkLampsPanel_send"));
        lamps.setSendLit(false);
        lamps.setRecvLit(true);
        save(lamps, QStringLiteral("LinkLampsPanel_recv"));
    }
    {
        CounterTable counters;
        for (int m : kMeters)
            counters.addRow(m);
        // Counters are indexed by row as well: rows 1, 2 and 4 (meters 1, 2, 7) get only Ok, and
        // row 3 (meter 5) only TimeOver.
        for (int i = 0; i < 57; ++i) {
            counters.increment(1, CounterTable::Ok);
            counters.increment(2, CounterTable::Ok);
            counters.increment(4, CounterTable::Ok);
        }
        for (int i = 0; i < 171; ++i)
            counters.increment(3, CounterTable::TimeOver);
        counters.increment(4, CounterTable::SumError);
        counters.increment(2, CounterTable::Ng);
        CommLog log;
        // 70 rows, under the row limit, so the saved panel shows a log that has not started over.
        fillLog(log, 40);
        CommMonitorPanel panel(counters, log);
        panel.resize(800, 560);
        save(panel, QStringLiteral("CommMonitorPanel"));

        // A busy line: every frame scrolls the shown log; then a full log of 512-byte rows.
        log.clear();
        QElapsedTimer timer;
        timer.start();
        // Each call adds an identify send and reply for meter 1, and processEvents lets the view
        // take each pair at once. The 4000 rows pass the row limit, so the log starts over many
        // times while it is timed.
        for (int i = 0; i < 2000; ++i) {
            fillLog(log, 1);
            QCoreApplication::processEvents();
        }
        std::printf("2000 frames logged and shown: %lld ms\n", timer.elapsed());
        log.clear();
        timer.restart();
        // Each row is as wide as the log's column limit.
        const QByteArray wide(CommLog::kMaxByteColumns, 'A');
        // Events run only every tenth row, so the view takes rows in batches.
        for (int i = 0; i < CommLog::kMaxRows; ++i) {
            log.LogFrame(i % 2 ? QStringLiteral("Recv") : QStringLiteral("Send"), wide);
            if (i % 10 == 0)
                QCoreApplication::processEvents();
        }
        // Drains the updates still queued so the timing covers their display.
        QCoreApplication::processEvents();
        std::printf("500 rows x 512 bytes logged and shown: %lld ms\n", timer.elapsed());
        timer.restart();
        // repaint paints at once rather than queueing, so this loop times the painting itself.
        for (int i = 0; i < 20; ++i)
            panel.logGrid()->view()->viewport()->repaint();
        std::printf("20 repaints of the full log: %lld ms\n", timer.elapsed());
        timer.restart();
        // The log is full, so the first of these frames starts it over and the rest build it up
        // again, each shown as it arrives.
        for (int i = 0; i < 200; ++i) {
            log.LogFrame(QStringLiteral("Send"), wide);
            QCoreApplication::processEvents();
        }
        std::printf("200 wide frames past the 500-row limit: %lld ms\n", timer.elapsed());
        save(panel, QStringLiteral("CommMonitorPanel_full"));
    }
    // There is no app.exec(): only the processEvents calls above run events.
    return 0;
}
