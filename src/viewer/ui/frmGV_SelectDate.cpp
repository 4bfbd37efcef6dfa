/*
 * Builds a modal month calendar. It has a year field with a scrollbar used as a stepper, a month
 * combo, seven weekday captions, and 31 day cells placed by hand on a fixed-size widget. Two
 * single-shot 50 ms timers order the work: tmrRecv copies the given date into the year and month
 * controls, then tmrRefresh places the cells through CalendarMonth::monthLayout. Year and month
 * changes restart tmrRefresh, so quick edits give one layout. A left-button release on a cell or
 * its label turns that day into the result text and accepts.
 */
#include "viewer/ui/frmGV_SelectDate.h"

#include "shared/NumberText.h"
#include "viewer/CalendarMonth.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Background of the cell for today's date.
const QColor kToday(0xC0, 0xFF, 0xC0);
// Sunday first: column 0 is drawn red and column 6 blue.
const char* const kWeekdays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
} // namespace

frmGV_SelectDate::frmGV_SelectDate(const QString& recvDate, QDate today, QWidget* parent)
    : QDialog(parent)
    , m_today(today)
    , m_recvDate(recvDate)
    , txtYear(new QLineEdit(this))
    , VScroll1(new QScrollBar(Qt::Vertical, this))
    , cmbMonth(new QComboBox(this))
    , m_days(new QWidget(this))
    , lblCurrDate(new QLabel(this))
    , tmrRecv(new QTimer(this))
    , tmrRefresh(new QTimer(this))
{
    setObjectName(QStringLiteral("frmGV_SelectDate"));
    setWindowTitle(QStringLiteral("Date Select"));
    setModal(true);

    txtYear->setObjectName(QStringLiteral("txtYear"));
    // Four digits at most, no sign. An empty box is allowed, and layOutMonth fills it with today's
    // year.
    txtYear->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), txtYear));
    txtYear->setFixedWidth(60);
    txtYear->setAlignment(Qt::AlignRight);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // The bar rests at kScrollRest; any move away is turned into a year step and snapped back.
    VScroll1->setRange(0, 9999);
    VScroll1->setValue(CalendarMonth::kScrollRest);
    VScroll1->setFixedHeight(txtYear->sizeHint().height());
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    for (int m = 1; m <= 12; ++m)
        cmbMonth->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    auto* btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setStyleSheet(QStringLiteral("QPushButton { background: #C8E0FF; border: 1px solid #7090C0;"
                                           " border-radius: 3px; padding: 3px 12px; }"));
    // reject leaves m_result empty.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(txtYear);
    top->addWidget(VScroll1);
    top->addWidget(new QLabel(QStringLiteral("Y"), this));
    top->addSpacing(10);
    top->addWidget(cmbMonth);
    top->addWidget(new QLabel(QStringLiteral("M"), this));
    top->addStretch();
    top->addWidget(btnClose);

    // Weekday captions and 31 cells on a 7-column grid; cells are placed by hand, overlapping by one pixel.
    auto* captions = new QHBoxLayout;
    captions->setSpacing(0);
    for (int c = 0; c < 7; ++c) {
        auto* l = new QLabel(QString::fromLatin1(kWeekdays[c]), this);
        l->setAlignment(Qt::AlignCenter);
        l->setFixedWidth(kCellWidth - 1);
        l->setStyleSheet(c == 0       ? QStringLiteral("color: red; font-weight: bold;")
                             : c == 6 ? QStringLiteral("color: blue; font-weight: bold;")
                                      : QStringLiteral("font-weight: bold;"));
        captions->addWidget(l);
    }
    captions->addStretch();
    // Cells overlap by one pixel, so the grid is 7*(38-1)+1 = 260 px wide and 6*(26-1)+1 = 151 px
    // high.
    m_days->setFixedSize(7 * (kCellWidth - 1) + 1, 6 * (kCellHeight - 1) + 1);
    for (int d = 0; d < 31; ++d) {
        auto* cell = new QWidget(m_days);
        cell->setObjectName(QStringLiteral("picDay_%1").arg(d));
        cell->setFixedSize(kCellWidth, kCellHeight);
        cell->setAutoFillBackground(true);
        cell->setCursor(Qt::PointingHandCursor);
        auto* label = new QLabel(QString::number(d + 1), cell);
        label->setObjectName(QStringLiteral("lblDay_%1").arg(d));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(0, 0, kCellWidth, kCellHeight);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Raised);
        // The label covers the whole cell, so both are filtered to catch a click anywhere on it.
        label->installEventFilter(this);
        cell->installEventFilter(this);
        picDay << cell;
        lblDay << label;
    }
    auto* todayRow = new QHBoxLayout;
    todayRow->addWidget(new QLabel(QStringLiteral("Today"), this));
    lblCurrDate->setObjectName(QStringLiteral("lblCurrDate"));
    lblCurrDate->setText(m_today.toString(QStringLiteral("yyyy-MM-dd")));
    todayRow->addWidget(lblCurrDate);
    todayRow->addStretch();

    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(captions);
    column->addWidget(m_days);
    column->addLayout(todayRow);
    column->setSizeConstraint(QLayout::SetFixedSize);

    tmrRecv->setSingleShot(true);
    tmrRecv->setInterval(50);
    connect(tmrRecv, &QTimer::timeout, this, &frmGV_SelectDate::receive);
    tmrRefresh->setSingleShot(true);
    tmrRefresh->setInterval(50);
    connect(tmrRefresh, &QTimer::timeout, this, &frmGV_SelectDate::layOutMonth);
    // textChanged also fires on setText, so receive and layOutMonth block txtYear before setting
    // it.
    connect(txtYear, &QLineEdit::textChanged, tmrRefresh, qOverload<>(&QTimer::start));
    connect(cmbMonth, &QComboBox::activated, tmrRefresh, qOverload<>(&QTimer::start));
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        if (value == CalendarMonth::kScrollRest)
            return;
        const int year = NumberText::roundHalfEven(NumberText::viewerNumber(txtYear->text()));
        // Blocks the scrollbar so the reset to rest does not re-enter this lambda. The year's
        // textChanged is not blocked, and the explicit start below makes the refresh sure.
        const QSignalBlocker block(VScroll1);
        VScroll1->setValue(CalendarMonth::kScrollRest);
        txtYear->setText(QString::number(CalendarMonth::scrolledYear(year, value)));
        tmrRefresh->start();
    });
    // Shown empty until the first tick has read the date it was given.
    for (QWidget* cell : picDay)
        cell->hide();
    tmrRecv->start();
}

// Reads characters 0–3 as the year and 5–6 as the month. A month part not in the list leaves the
// combo unchanged. An empty date leaves the year empty, so the layout falls back to this month.
void frmGV_SelectDate::receive()
{
    tmrRecv->stop();
    if (!m_recvDate.isEmpty()) {
        const QSignalBlocker block(txtYear);
        txtYear->setText(m_recvDate.left(4));
        const int month = cmbMonth->findText(m_recvDate.mid(5, 2));
        if (month >= 0)
            cmbMonth->setCurrentIndex(month);
    }
    tmrRefresh->start();
}

// Runs both steps at once. receive restarts tmrRefresh, but layOutMonth stops it.
void frmGV_SelectDate::refreshNow()
{
    tmrRecv->stop();
    receive();
    layOutMonth();
}

void frmGV_SelectDate::layOutMonth()
{
    // Stopped first so a pending tick does not lay out again.
    tmrRefresh->stop();
    if (txtYear->text().isEmpty()) {
        const QSignalBlocker block(txtYear);
        txtYear->setText(QString::number(m_today.year()));
        cmbMonth->setCurrentIndex(m_today.month() - 1);
    }
    const int year = NumberText::roundHalfEven(NumberText::viewerNumber(txtYear->text()));
    const int month = NumberText::roundHalfEven(NumberText::viewerNumber(cmbMonth->currentText()));
    const CalendarMonth::Layout l = CalendarMonth::monthLayout(year, month, m_today);
    for (int d = 0; d < 31; ++d) {
        const CalendarMonth::Cell& c = l.cells[std::size_t(d)];
        QWidget* cell = picDay[d];
        // With one-pixel overlap, a cell at column 3, row 2 goes to (111, 50).
        cell->move(c.column * (kCellWidth - 1), c.row * (kCellHeight - 1));
        cell->setVisible(c.visible);
        QPalette p = cell->palette();
        p.setColor(QPalette::Window, c.today ? kToday : palette().color(QPalette::Window));
        cell->setPalette(p);
        QPalette lp = lblDay[d]->palette();
        lp.setColor(QPalette::WindowText,
                    c.color == CalendarMonth::DayColor::Sunday         ? QColor(Qt::red)
                        : c.color == CalendarMonth::DayColor::Saturday ? QColor(Qt::blue)
                                                                       : palette().color(QPalette::ButtonText));
        lblDay[d]->setPalette(lp);
    }
}

void frmGV_SelectDate::clickDay(int day)
{
    const int month = NumberText::roundHalfEven(NumberText::viewerNumber(cmbMonth->currentText()));
    // The year is passed as typed; only the month is parsed. The result is set before accept so it
    // is ready when exec returns.
    m_result = CalendarMonth::dateText(txtYear->text(), month, day);
    accept();
}

bool frmGV_SelectDate::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release counts. It is consumed once matched to a cell or label, and
    // everything else goes to the base filter.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int d = 0; d < 31; ++d) {
            if (watched == picDay[d] || watched == lblDay[d]) {
                clickDay(d + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
