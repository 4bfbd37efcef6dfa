/*
 * Sets a meter's clock. A label shows the PC clock, which tmrDT renews every second, beside a
 * one-row Date/Time grid, a sync toggle and Set. tick always updates the label, and while m_sync
 * is on it also overwrites both cells with the current date and time. toggleSync only flips m_sync
 * and restyles the button through showSync. set passes the cell texts to ClockSetting::clockWrite
 * and hands any resulting write to m_place without closing the dialog. The timer is stopped in
 * done and in the destructor.
 */
#include "monitor/ui/frmVZ3_SetDT.h"

#include "monitor/ClockSetting.h"
#include "shared/Clock.h"
#include "grid/Grid.h"
#include "shared/ui/DialogLook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Grid columns are 1-based; column 0 gets zero width in the constructor.
enum Column { ColDate = 1, ColTime = 2 };
// Gradient colours shared by the three bands.
const QString kFrom = QStringLiteral("#800080");
const QString kTo = QStringLiteral("#C060C0");

/// A small clock face for the sync toggle.
QIcon clockIcon()
{
    // The face is an 18-pixel circle centred at (11, 11) in a transparent 22×22 pixmap; one hand
    // points straight up to (11, 5) and the other points down-right to (15, 13).
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x00, 0x40), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 18, 18));
    p.drawLine(QPointF(11, 11), QPointF(11, 5));
    p.drawLine(QPointF(11, 11), QPointF(15, 13));
    return QIcon(pm);
}

} // namespace

frmVZ3_SetDT::frmVZ3_SetDT(Clock& clock, placeWrite place, QWidget* parent)
    : QDialog(parent)
    , m_clock(clock)
    , m_place(std::move(place))
{
    setObjectName(QStringLiteral("frmVZ3_SetDT"));
    setWindowTitle(QStringLiteral("Date Time Setting"));
    setModal(true);
    setAutoFillBackground(true);
    // The selector names QDialog, so only the dialog's own background turns dark purple and the
    // child widgets keep their own styles.
    setStyleSheet(QStringLiteral("QDialog { background: #400040; }"));

    lblDT = DialogLook::band(QString(), this, kFrom, kTo);
    lblDT->setObjectName(QStringLiteral("lblDT"));
    QFont big = lblDT->font();
    big.setPointSize(big.pointSize() + 3);
    lblDT->setFont(big);
    lblDT->setMinimumWidth(240);

    btnSameDT1 = new QPushButton(this);
    btnSameDT1->setObjectName(QStringLiteral("btnSameDT1"));
    btnSameDT1->setIcon(clockIcon());
    btnSameDT1->setIconSize(QSize(22, 22));
    btnSameDT1->setFixedSize(34, 34);
    btnSameDT1->setCursor(Qt::PointingHandCursor);
    btnSameDT1->setToolTip(QStringLiteral("Copy the PC clock into the entry every second"));
    // Without this, the toggle could become the focused default button, and Enter would flip sync
    // instead of doing nothing.
    btnSameDT1->setAutoDefault(false);
    connect(btnSameDT1, &QPushButton::clicked, this, &frmVZ3_SetDT::toggleSync);

    sprdDT = new Grid(this);
    sprdDT->setObjectName(QStringLiteral("sprdDT"));
    sprdDT->setColumnCount(2);
    sprdDT->setRowCount(1);
    sprdDT->setHeaderText(ColDate, 0, QStringLiteral("Date"));
    sprdDT->setHeaderText(ColTime, 0, QStringLiteral("Time"));
    sprdDT->setColumnWidth(0, 0);
    sprdDT->setColumnWidthChars(ColDate, 13);
    sprdDT->setColumnWidthChars(ColTime, 11);
    sprdDT->setRowBackground(1, Qt::white);
    sprdDT->setRowForeground(1, Qt::black);
    QTableView* view = sprdDT->view();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The size is exact: both column widths plus chrome, and header height plus one row plus 6
    // pixels. Both scroll bars are off, so nothing can be hidden.
    sprdDT->setFixedSize(sprdDT->columnWidth(ColDate) + sprdDT->columnWidth(ColTime) + sprdDT->chromeWidth(),
                         view->horizontalHeader()->sizeHint().height() + view->verticalHeader()->defaultSectionSize()
                             + 6);

    QPushButton* btnSet = DialogLook::commandButton(QStringLiteral("&Set"), QStringLiteral("btnSet"), this);
    QPushButton* btnClose = DialogLook::commandButton(QStringLiteral("&Close"), QStringLiteral("btnClose"), this);
    connect(btnSet, &QPushButton::clicked, this, &frmVZ3_SetDT::set);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(DialogLook::band(QStringLiteral("PC - Current Date Time"), this, kFrom, kTo), 0, 0);
    auto* pcRow = new QHBoxLayout;
    pcRow->addWidget(lblDT, 1);
    pcRow->addWidget(btnSameDT1);
    grid->addLayout(pcRow, 0, 1);
    grid->addWidget(DialogLook::band(QStringLiteral("VZ3 - Set Value"), this, kFrom, kTo), 1, 0);
    grid->addWidget(sprdDT, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSet);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // m_sync starts false, so this applies the off style, and the label is filled now rather than
    // staying blank until the first tick.
    showSync();
    lblDT->setText(ClockSetting::clockText(m_clock.now()));
    tmrDT = m_clock.createTimer(1000, [this] { tick(); });
    tmrDT->start();
}

frmVZ3_SetDT::~frmVZ3_SetDT()
{
    tmrDT->stop();
}

void frmVZ3_SetDT::done(int result)
{
    tmrDT->stop();
    QDialog::done(result);
}

void frmVZ3_SetDT::tick()
{
    // Stopping and restarting around the work times the next tick from when this one finished.
    tmrDT->stop();
    const QDateTime now = m_clock.now();
    lblDT->setText(ClockSetting::clockText(now));
    // While sync is on, anything typed into the cells is replaced on the next tick.
    if (m_sync)
        setCells(ClockSetting::dateCellText(now), ClockSetting::timeCellText(now));
    tmrDT->start();
}

void frmVZ3_SetDT::toggleSync()
{
    m_sync = !m_sync;
    showSync();
}

void frmVZ3_SetDT::showSync()
{
    // When on, the button gets a kSyncOn background with a border; when off, it keeps only the
    // rounded corners and the default look.
    btnSameDT1->setStyleSheet(m_sync ? QStringLiteral("QPushButton { background: %1; border: 1px solid #804080;"
                                                      " border-radius: 4px; }")
                                           .arg(kSyncOn.name())
                                     : QStringLiteral("QPushButton { border-radius: 4px; }"));
}

bool frmVZ3_SetDT::set()
{
    // No write is made when clockWrite finds the cells invalid; in both cases the dialog stays
    // open, because set never calls accept.
    const std::optional<PlacedWrite> w = ClockSetting::clockWrite(dateCell(), timeCell());
    if (!w)
        return false;
    m_place(*w);
    return true;
}

QString frmVZ3_SetDT::pcClock() const
{
    // This is the label's text, so it shows the clock as of the last tick rather than the current
    // moment.
    return lblDT->text();
}

QString frmVZ3_SetDT::dateCell() const
{
    return sprdDT->text(ColDate, 1);
}

QString frmVZ3_SetDT::timeCell() const
{
    return sprdDT->text(ColTime, 1);
}

void frmVZ3_SetDT::setCells(const QString& date, const QString& time)
{
    sprdDT->setText(ColDate, 1, date);
    sprdDT->setText(ColTime, 1, time);
}
