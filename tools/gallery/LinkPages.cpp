// The link's windows: the port and roster dialogs, the meter selection, the activity lamps and the
// communication monitor.
#include "Gallery.h"

#include "link/CommLog.h"
#include "link/QtSerialPortAdapter.h"
#include "link/ui/CommMonitorPanel.h"
#include "link/ui/CounterTable.h"
#include "link/ui/LinkLampsPanel.h"
#include "link/ui/MeterSelectPanel.h"
#include "link/ui/MeterStatusTable.h"
#include "link/ui/frmVZ3_SetEnv.h"
#include "link/ui/frmVZ3_SetPort.h"
#include "protocol/FrameCodec.h"

namespace {

/// The roster of the pictures; meter 5 is silent.
const QList<int> kMeters{1, 2, 5, 7};
// Exchanges with this meter log only the sent frame, never a reply.
constexpr int kSilentMeter = 5;

// A reply is STX, the meter number padded to two digits, the body and CR LF; meter 7 with body "X"
// gives STX "07X\r\n".
QByteArray reply(int meter, const QByteArray& body)
{
    return QByteArray(1, mdlVZ3::STX) + QByteArray::number(meter).rightJustified(2, '0') + body + "\r\n";
}

/// The identify pass over the roster, then monitoring reads, as the line carries them.
void fillLog(CommLog& log, int exchanges)
{
    // The meters cycle 1, 2, 5, 7. The first four exchanges identify them and later ones read
    // three addresses; 40 exchanges log 40 sends and 30 replies, since the ten sends to meter 5
    // get none.
    for (int i = 0; i < exchanges; ++i) {
        const int meter = kMeters[i % kMeters.size()];
        const bool identify = i < kMeters.size();
        log.LogFrame(QStringLiteral("Send"),
                     identify ? mdlVZ3::BuildIdentifyFrame(meter, 0)
                              : mdlVZ3::BuildReadFrame(meter, {0x100, 0x101, 0x102}, 3, 0));
        if (meter == kSilentMeter)
            continue;
        log.LogFrame(QStringLiteral("Recv"),
                     identify ? reply(meter, "WHO,OK,VZ3-10004D") : reply(meter, "DRR,OK,04D2,00FA,FFFB"));
    }
}

std::unique_ptr<QWidget> portDialog(GalleryScene&)
{
    LinkSettings settings;
    // COM3 is preselected although it is not among the two ports the dialog is given.
    settings.Port = QStringLiteral("COM3");
    // The system's ports of a plant PC with two USB adapters, the same on every machine.
    return std::make_unique<frmVZ3_SetPort>(
        settings, [] { return std::make_unique<QtSerialPortAdapter>(); }, nullptr,
        QStringList{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")});
}

std::unique_ptr<QWidget> rosterDialog(GalleryScene&)
{
    // The list holds kMaxMeters rows with defaults, and indices 0, 1, 4 and 6 are filled for
    // meters 1, 2, 5 and 7.
    QList<RosterRow> rows(kMaxMeters);
    rows[0] = {"O", "Furnace zone 1"};
    rows[1] = {"O", "Furnace zone 2"};
    rows[4] = {"O", "Annealing oven"};
    rows[6] = {"O", "Dryer B (spare sensor)"};
    return std::make_unique<frmVZ3_SetEnv>(rows);
}

std::unique_ptr<QWidget> meterSelect(GalleryScene& scene)
{
    // The status table is kept in the scene because the panel refers to it and must not outlive
    // it.
    MeterStatusTable* status = scene.keep(std::make_unique<MeterStatusTable>());
    for (int m : kMeters)
        status->addRow(m);
    // Table rows start at 1 and follow the order of kMeters, so row 3, which holds meter 5, is
    // marked NG.
    for (int row = 1; row <= status->rows(); ++row)
        status->setLinkState(row, kMeters[row - 1] == kSilentMeter ? QStringLiteral("NG") : QStringLiteral("OK"));
    auto panel = std::make_unique<MeterSelectPanel>(*status);
    panel->setSelectedMeter(2);
    panel->resize(200, 320);
    return panel;
}

std::unique_ptr<QWidget> lamps(bool send, bool recv)
{
    auto panel = std::make_unique<LinkLampsPanel>();
    panel->setSendLit(send);
    panel->setRecvLit(recv);
    return panel;
}

/// The monitor after a few cycles, counters of every kind; full: 500 rows of 512 bytes each.
std::unique_ptr<QWidget> commMonitor(GalleryScene& scene, bool full)
{
    // Rows 1, 2 and 4 (meters 1, 2 and 7) get 57 OKs each, row 3 (meter 5) gets 171 time-overs,
    // row 4 one sum error and row 2 one NG; the counters and the log are kept in the scene because
    // the panel refers to both.
    CounterTable* counters = scene.keep(std::make_unique<CounterTable>());
    for (int m : kMeters)
        counters->addRow(m);
    for (int i = 0; i < 57; ++i)
        for (int row : {1, 2, 4})
            counters->increment(row, CounterTable::Ok);
    for (int i = 0; i < 171; ++i)
        counters->increment(3, CounterTable::TimeOver);
    counters->increment(4, CounterTable::SumError);
    counters->increment(2, CounterTable::Ng);
    CommLog* log = scene.keep(std::make_unique<CommLog>());
    fillLog(*log, 40);
    if (full) {
        // The full log adds kMaxRows + 200 frames, each kMaxByteColumns bytes wide, so it goes
        // past both the row limit and the column limit.
        const QByteArray wide(CommLog::kMaxByteColumns, 'A');
        for (int i = 0; i < CommLog::kMaxRows + 200; ++i)
            log->LogFrame(i % 2 ? QStringLiteral("Recv") : QStringLiteral("Send"), wide);
    }
    auto panel = std::make_unique<CommMonitorPanel>(*counters, *log);
    panel->resize(800, 560);
    return panel;
}

} // namespace

GalleryPages linkPages()
{
    // portDialog, rosterDialog and meterSelect already take a GalleryScene&, so they serve as
    // builders directly; the lamp pages wrap their call in lambdas.
    return {
        {QStringLiteral("frmVZ3_SetPort"), portDialog},
        {QStringLiteral("frmVZ3_SetEnv"), rosterDialog},
        {QStringLiteral("MeterSelectPanel"), meterSelect},
        {QStringLiteral("LinkLampsPanel-idle"), [](GalleryScene&) { return lamps(false, false); }},
        {QStringLiteral("LinkLampsPanel-send"), [](GalleryScene&) { return lamps(true, false); }},
        {QStringLiteral("LinkLampsPanel-recv"), [](GalleryScene&) { return lamps(false, true); }},
        {QStringLiteral("CommMonitorPanel"), [](GalleryScene& s) { return commMonitor(s, false); }},
        {QStringLiteral("CommMonitorPanel-full"), [](GalleryScene& s) { return commMonitor(s, true); }},
    };
}
