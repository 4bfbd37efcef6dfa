/*
 * Builds the communication monitor: a counter grid of fixed size with its clear buttons, and a log
 * grid that shows the CommLog through CommLogModel and LogGridModel. Following the log depends on
 * whether the panel is shown. Hiding it saves the horizontal scroll and detaches the source model.
 * Showing it reattaches the model, restores the scroll and brings the newest row into view. The
 * stray-frame label shows whatever count showStrayFrames is last given.
 */
#include "link/ui/CommMonitorPanel.h"

#include "link/CommLog.h"
#include "link/ui/CommLogModel.h"
#include "link/ui/CounterTable.h"
#include "link/ui/LogGridLook.h"
#include "grid/Grid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton* makeButton(const char* objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setMinimumWidth(110);
    return button;
}

} // namespace

CommMonitorPanel::CommMonitorPanel(CounterTable& counters, CommLog& log, QWidget* parent)
    : QWidget(parent)
    , m_log(log)
    , m_logRows(new CommLogModel(log, this))
    , m_logModel(new LogGridModel(this))
    , sprdCommCNT(new Grid(this))
    , sprdCommD(new Grid(this))
{
    setObjectName(QStringLiteral("picComm"));
    setAutoFillBackground(true);

    sprdCommCNT->setObjectName(QStringLiteral("sprdCommCNT"));
    sprdCommCNT->setModel(&counters);
    sprdCommCNT->setEditable(false);
    sprdCommCNT->setColumnWidthChars(0, 5);
    for (int column = CounterTable::Ok; column <= CounterTable::SumError; ++column)
        sprdCommCNT->setColumnWidthChars(column, 10);
    QTableView* counterView = sprdCommCNT->view();
    counterView->setSelectionMode(QAbstractItemView::NoSelection);
    counterView->setFocusPolicy(Qt::NoFocus);
    counterView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label column plus four count columns as wide as Ok, plus the grid's frame. With the
    // horizontal scroll bar off, these columns must fit the fixed width.
    const int counterWidth = sprdCommCNT->columnWidth(0) + 4 * sprdCommCNT->columnWidth(CounterTable::Ok)
        + sprdCommCNT->chromeWidth();
    sprdCommCNT->setFixedWidth(counterWidth);
    sprdCommCNT->setFixedHeight(8 * counterView->verticalHeader()->defaultSectionSize());

    auto* btnCountClear = makeButton("btnCountClear", tr("Count Clear"), this);
    auto* btnDataClear = makeButton("btnDataClear", tr("Data Clear"), this);
    auto* btnExitCommView = makeButton("btnExitCommView", tr("Close"), this);
    connect(btnCountClear, &QPushButton::clicked, &counters, &CounterTable::clearCounts);
    connect(btnDataClear, &QPushButton::clicked, &log, &CommLog::clear);
    connect(btnExitCommView, &QPushButton::clicked, this, &CommMonitorPanel::closeRequested);

    sprdCommD->setObjectName(QStringLiteral("sprdCommD"));
    sprdCommD->setEditable(false);
    QTableView* logView = sprdCommD->view();
    const QFontMetrics metrics = logView->fontMetrics();
    const int rowHeight = logView->verticalHeader()->defaultSectionSize();
    // A byte cell is the width of the text "STX" plus 8 pixels.
    const int byteWidth = metrics.horizontalAdvance(QStringLiteral("STX")) + 8;
    // Fixed, equal sections: nothing is measured per row or column as the log grows.
    m_logModel->setSectionSizes({metrics.horizontalAdvance(QStringLiteral("Recv")) + 16, rowHeight},
                                {byteWidth, rowHeight});
    m_logModel->setSourceModel(m_logRows);
    sprdCommD->setModel(m_logModel);
    // Column 0 takes the width the log model gives its row headers, which setSectionSizes based on
    // "Recv" plus 16.
    sprdCommD->setColumnWidth(0, m_logModel->headerData(0, Qt::Vertical, Qt::SizeHintRole).toSize().width());
    QHeaderView* columns = logView->horizontalHeader();
    // A minimum of 1 keeps byteWidth from being raised to the style's minimum section size.
    columns->setMinimumSectionSize(1);
    columns->setDefaultSectionSize(byteWidth);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    logView->setItemDelegate(new LogCellDelegate(logView));
    logView->setSelectionMode(QAbstractItemView::NoSelection);
    // Each new active row in the log scrolls the grid to it, but only while the panel follows.
    connect(&log, &CommLog::activeRowChanged, this, &CommMonitorPanel::followRow);

    lblStray = new QLabel(this);
    lblStray->setObjectName(QStringLiteral("lblStray"));
    lblStray->setToolTip(tr("Received frames that answered no request on the line: another meter's or "
                            "command's, a late or repeated answer, or noise. They are not counted above."));
    // Shows zero until showStrayFrames is called with a count.
    showStrayFrames(0);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnCountClear);
    buttons->addWidget(btnDataClear);
    buttons->addStretch();
    buttons->addWidget(lblStray);
    buttons->addWidget(btnExitCommView);
    auto* top = new QHBoxLayout;
    top->addWidget(sprdCommCNT);
    top->addLayout(buttons);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sprdCommD, 1);
}

void CommMonitorPanel::showStrayFrames(int count)
{
    lblStray->setText(tr("Dropped frames: %1").arg(count));
}

QString CommMonitorPanel::strayText() const
{
    return lblStray->text();
}

void CommMonitorPanel::followRow(int row)
{
    // Log row 0 scrolls to grid row 1. Nothing scrolls while following is off.
    if (m_following)
        sprdCommD->scrollToRow(row + 1);
}

void CommMonitorPanel::followLog(bool follow)
{
    // A repeated hide or show leaves both the state and the saved scroll position as they are.
    if (follow == m_following)
        return;
    m_following = follow;
    QScrollBar* columns = sprdCommD->view()->horizontalScrollBar();
    // Saved before the source model is detached, while the columns it refers to still exist.
    if (!follow)
        m_columnShown = columns->value();
    // While hidden, the grid has no source model, so the log's growth causes it no view updates.
    m_logModel->setSourceModel(follow ? m_logRows : nullptr);
    if (!follow)
        return;
    // Restored only after the source model is back, when there are columns to scroll to again.
    columns->setValue(m_columnShown);
    // The log may have grown while the panel was hidden, so this brings its newest row into view.
    if (m_log.rows() > 0)
        followRow(m_log.rows() - 1);
}

bool CommMonitorPanel::event(QEvent* event)
{
    // Sent when the panel itself is hidden or shown, also before it was ever on screen (the main
    // window's stack hides it at start).
    if (event->type() == QEvent::HideToParent)
        followLog(false);
    else if (event->type() == QEvent::ShowToParent)
        followLog(true);
    return QWidget::event(event);
}

void CommMonitorPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Any showing on screen, such as the whole window appearing, also scrolls to the newest row,
    // not only a ShowToParent change.
    if (m_log.rows() > 0)
        followRow(m_log.rows() - 1);
}
