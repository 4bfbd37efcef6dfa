/*
 * Shows a modal grid with one row per MonitoringTable row and two header rows, and keeps it live
 * with a one-second timer. The constructor fills the fixed columns: meter number, model, link
 * state and the five printer-key buttons. refresh fills the readings from readMultiMonitorRow for
 * rows whose roster entry is responding, and it touches only cells whose text, colour or note
 * differs. Grid button clicks go to pressKey and Speed-column clicks go to clickSpeed; each builds
 * a write and passes it to placeWrite with the link's poll and write objects. done and the
 * destructor stop the timer, so no tick reaches a closing dialog.
 */
#include "monitor/ui/frmVZ3_Multi.h"

#include "link/LinkContext.h"
#include "link/WriteHandOff.h"
#include "link/ui/MeterStatusTable.h"
#include "monitor/MultiMonitorRow.h"
#include "monitor/PrinterKeys.h"
#include "monitor/ui/frmD_Edit.h"
#include "shared/Clock.h"
#include "shared/NumberText.h"
#include "grid/Grid.h"
#include "shared/ui/DialogLook.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using namespace MultiMonitorColumns;

// Captions in column order from FirstKey; index k is also the key number that pressKey passes to
// PrinterKeys::keyWrite.
const QStringList kKeyCaptions{"PRINT", "TEXT", "LIST", "FEED", "ZOOM"};

// top goes on header row 0 and second on header row 1; an empty text leaves that cell blank, to be
// covered by one of the spans set below.
struct HeaderText {
    int column;
    const char* top;
    const char* second;
};

} // namespace

frmVZ3_Multi::frmVZ3_Multi(LinkContext& link, Clock& clock, MessageHook message, QWidget* parent)
    : QDialog(parent)
    , m_link(link)
    , m_message(std::move(message))
    , sprdMonitoring(new Grid(this))
{
    setObjectName(QStringLiteral("frmVZ3_Multi"));
    setWindowTitle(QStringLiteral("Multi-Monitoring"));
    setModal(true);

    Grid* g = sprdMonitoring;
    g->setObjectName(QStringLiteral("sprdMonitoring"));
    g->setColumnCount(kCount);
    g->setHeaderRowCount(2);
    g->setEditable(false);
    const QList<HeaderText> headers{
        {MeterNo, " M. No", ""},
        {Model, "Model", ""},
        {ComState, "COM. State", ""},
        {Pv, "PV", ""},
        {Sv, "SV", ""},
        {Mv, "MV", ""},
        {PidNo, "PID NO", ""},
        {8, "ALARM", "1"},
        {9, "", "2"},
        {10, "", "3"},
        {11, "ERROR", "PV BOUT"},
        {12, "", "RJC ERR"},
        {13, "", "PV POVR"},
        {14, "", "PV MOVR"},
        {15, "", "AT ERR"},
        {16, "MODSTS", "AUT/MAN"},
        {17, "", "JC"},
        {18, "", "MINUS"},
        {19, "", "RUN"},
        {20, "", "PROG"},
        {21, "", "WAIT"},
        {22, "", "AT"},
        {23, "Print", "CONTROL"},
        {28, "", "SPEED"},
    };
    for (const HeaderText& h : headers) {
        g->setHeaderText(h.column, 0, QString::fromLatin1(h.top));
        g->setHeaderText(h.column, 1, QString::fromLatin1(h.second));
    }
    // Each single column up to PidNo gets one header cell spanning both header rows, one column
    // wide.
    for (int c = MeterNo; c <= PidNo; ++c)
        g->addHeaderSpan(0, c, 1, 2);
    g->addHeaderSpan(0, FirstAlarm, 3, 1);
    g->addHeaderSpan(0, FirstError, 5, 1);
    g->addHeaderSpan(0, FirstMode, 7, 1);
    // "Print" spans the five key columns plus SPEED on the top row, and "CONTROL" spans only the
    // five keys on the second row, so SPEED keeps its own second-row cell.
    g->addHeaderSpan(0, FirstKey, 6, 1);
    g->addHeaderSpan(1, FirstKey, 5, 1);
    // Column 0 is left out here; the next step gives it zero width instead.
    for (int c = 1; c <= kCount; ++c)
        g->setColumnHidden(c, hidden(c));

    g->setColumnWidth(0, 0);
    g->setColumnWidthChars(MeterNo, 6);
    g->setColumnWidthChars(ComState, 10.5);
    for (int c : {Pv, Sv})
        g->setColumnWidthChars(c, 8);
    g->setColumnWidthChars(Mv, 6);
    g->setColumnWidthChars(PidNo, 7);
    for (int c = FirstAlarm; c < FirstError; ++c)
        g->setColumnWidthChars(c, 3.5);
    for (int c = FirstError; c < FirstKey; ++c)
        g->setColumnWidthChars(c, 9);
    for (int c = FirstKey; c < Speed; ++c)
        g->setColumnWidthChars(c, 7);
    g->setColumnWidthChars(Speed, 7);

    // Rows: one per MonitoringTable row, striped, with the status grid's number, model and state.
    const MonitoringTable& table = m_link.tables.monitoring;
    // Grid rows are 1-based, so row r reads meters.at(r - 1); meters must hold at least
    // table.rowCount() entries or at() fails.
    g->setRowCount(table.rowCount());
    for (int r = 1; r <= table.rowCount(); ++r) {
        // Odd rows use kOddRow (white) and even rows kEvenRow; refresh reuses the same stripe for
        // bits that are clear.
        g->setRowBackground(r, r % 2 ? kOddRow : kEvenRow);
        g->setRowForeground(r, Qt::black);
        const Meter& meter = m_link.tables.meters.at(r - 1);
        g->setText(MeterNo, r, QString::number(meter.address));
        g->setText(Model, r, meter.model);
        showComState(r, linkStateText(meter.link));
        for (int k = 0; k < 5; ++k)
            g->setButton(FirstKey + k, r, kKeyCaptions[k]);
    }
    connect(g, &Grid::buttonClicked, this, &frmVZ3_Multi::pressKey);
    // Only the Speed column reacts to a plain cell click; the key columns report through
    // buttonClicked instead.
    connect(g, &Grid::cellClicked, this, [this](int column, int row) {
        if (column == Speed)
            clickSpeed(row);
    });

    QTableView* view = g->view();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum width is the frame chrome plus every visible column, so the grid never needs the
    // horizontal scroll bar that is switched off above.
    int width = g->chromeWidth();
    for (int c = 0; c <= kCount; ++c)
        if (!g->isColumnHidden(c))
            width += g->columnWidth(c);
    g->setMinimumWidth(width);
    // The height fits at most 12 rows plus the header and 8 pixels of margin; with 20 rows, 12
    // show and the rest scroll vertically.
    g->setMinimumHeight(qMin(table.rowCount(), 12) * view->verticalHeader()->defaultSectionSize()
                        + view->horizontalHeader()->sizeHint().height() + 8);

    QPushButton* btnClose = DialogLook::commandButton(QStringLiteral("&Close"), QStringLiteral("btnClose"), this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(g, 1);
    layout->addLayout(buttons);

    tmrRefresh = clock.createTimer(1000, [this] { refresh(); });
    tmrRefresh->start();
}

frmVZ3_Multi::~frmVZ3_Multi()
{
    tmrRefresh->stop();
}

void frmVZ3_Multi::done(int result)
{
    tmrRefresh->stop();
    QDialog::done(result);
}

bool frmVZ3_Multi::refreshRunning() const
{
    return tmrRefresh->isActive();
}

// QList::value gives false past the end of the list, so rows beyond the roster count as absent.
bool frmVZ3_Multi::present(int row) const
{
    return m_link.tables.roster.Responding.value(row - 1);
}

// This gives 0 for a row beyond the roster's address list.
int frmVZ3_Multi::meterOf(int row) const
{
    return m_link.tables.roster.Addresses.value(row - 1);
}

void frmVZ3_Multi::refresh()
{
    // Stopping first and restarting at the end times the next tick from the end of this pass.
    tmrRefresh->stop();
    Grid* g = sprdMonitoring;
    const MonitoringTable& table = m_link.tables.monitoring;
    const QColor face = QApplication::palette().color(QPalette::Button);
    // A cell is touched only when it changes: every touch repaints, and most cells stay as they were.
    const auto text = [g](int c, int r, const QString& t) {
        if (g->text(c, r) != t)
            g->setText(c, r, t);
    };
    const auto back = [g](int c, int r, const QColor& colour) {
        if (g->cellBackground(c, r) != colour)
            g->setCellBackground(c, r, colour);
    };
    const auto note = [g](int c, int r, const QString& t) {
        if (g->note(c, r) != t)
            g->setNote(c, r, t);
    };
    // Both bounds are checked, because the table's row count may no longer match the rows created
    // in the constructor.
    for (int r = 1; r <= table.rowCount() && r <= g->rowCount(); ++r) {
        // An absent row keeps its last readings but loses the Speed note; clickSpeed ignores such
        // rows as well.
        if (!present(r)) {
            note(Speed, r, QString());
            continue;
        }
        const MultiMonitorRow m = readMultiMonitorRow(m_link.tables.meters, r);
        const QColor stripe = r % 2 ? kOddRow : kEvenRow;
        text(Pv, r, m.pv);
        text(Sv, r, m.sv);
        text(Mv, r, m.mv);
        text(PidNo, r, m.pidNo);
        for (int i = 0; i < 3; ++i)
            back(FirstAlarm + i, r, m.alarms[i] ? kBitSet : stripe);
        for (int i = 0; i < 5; ++i)
            back(FirstError + i, r, m.errors[i] ? kBitSet : stripe);
        for (int i = 1; i < 7; ++i)
            back(FirstMode + i, r, m.modes[i] ? kBitSet : stripe);
        showComState(r, m.comState);
        for (int k = 0; k < 5; ++k) {
            // A key that is off takes the palette's button colour rather than the row stripe, so
            // it looks like an ordinary button.
            const QColor wanted = m.keys[k] ? kBitSet : face;
            if (g->buttonFace(FirstKey + k, r) != wanted)
                g->setButtonFace(FirstKey + k, r, wanted);
        }
        text(Speed, r, m.speed);
        note(Speed, r, kSpeedNote);
    }
    tmrRefresh->start();
}

void frmVZ3_Multi::showComState(int row, const QString& state)
{
    Grid* g = sprdMonitoring;
    // comStateLook gets the row's stripe as the base colour from which it derives the state's
    // background and foreground.
    const ComStateLook look = comStateLook(state, row % 2 ? kOddRow : kEvenRow);
    if (g->text(ComState, row) != state)
        g->setText(ComState, row, state);
    if (g->cellBackground(ComState, row) != look.background)
        g->setCellBackground(ComState, row, look.background);
    if (g->cellForeground(ComState, row) != look.foreground)
        g->setCellForeground(ComState, row, look.foreground);
}

void frmVZ3_Multi::pressKey(int column, int row)
{
    // Clicks outside the five key columns, or on a row outside the table, are ignored.
    if (column < FirstKey || column >= Speed || row < 1 || row > m_link.tables.monitoring.rowCount())
        return;
    const int key = column - FirstKey;
    // The key's register (Print + key) comes from the meter's last reading; for example, column
    // FirstKey + 2 is key 2 ("LIST"), which reads register Print + 2, and keyWrite derives the new
    // value from it.
    const int current = m_link.tables.meters.at(row - 1).reading.raw(MeterReading::Value(MeterReading::Print + key));
    placeWrite(m_link.poll, m_link.write, PrinterKeys::keyWrite(key, current, meterOf(row)));
}

void frmVZ3_Multi::clickSpeed(int row)
{
    if (!present(row))
        return;
    // The editor opens on the Speed cell's current text; m_run (exec unless setDialogRunner
    // replaced it) runs it, and the write is placed only on Accepted.
    frmD_Edit edit(QStringLiteral("Edit Print Speed"), sprdMonitoring->text(Speed, row), meterOf(row), m_message, this);
    if (m_run(edit) == QDialog::Accepted)
        placeWrite(m_link.poll, m_link.write, edit.write());
}
