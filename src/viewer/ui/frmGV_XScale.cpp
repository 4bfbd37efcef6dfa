/*
 * Builds a modal dialog for picking a start and end date-time inside the loaded data's span. Dates
 * come from clickable labels that call the supplied picker, and times are typed into boxes. ok()
 * passes the four texts, with the data's first and last seconds, to XScaleCheck. On failure the
 * supplied message callback shows the verdict's text and focus moves to the named time box. On
 * success the range texts are stored and the dialog is accepted; data within one day fixes both
 * dates.
 */
#include "viewer/ui/frmGV_XScale.h"

#include "shared/ui/DialogButtons.h"
#include "viewer/XScaleCheck.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A sunken panel with its background filled, so that paint() can tint it through the Window
// palette role.
QLabel* dateLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAutoFillBackground(true);
    return l;
}

// Window is the role an auto-filled label uses for its background. The tint shows only because
// dateLabel turned on setAutoFillBackground.
void paint(QLabel* label, QColor color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, color);
    label->setPalette(p);
}

QLineEdit* timeBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Nine characters leaves one character of room beyond the eight of the HH:MM:SS placeholder.
    box->setMaxLength(9);
    box->setFixedWidth(90);
    box->setAlignment(Qt::AlignCenter);
    box->setPlaceholderText(QStringLiteral("HH:MM:SS"));
    return box;
}

} // namespace

frmGV_XScale::frmGV_XScale(const Input& input, DatePicker picker, Message message, QWidget* parent)
    : QDialog(parent)
    , m_input(input)
    , m_picker(std::move(picker))
    , m_message(std::move(message))
    , lblLoadSDate(new QLabel(input.firstTime, this))
    , lblLoadEDate(new QLabel(input.lastTime, this))
    , lblSelectSDate(dateLabel(QStringLiteral("lblSelectSDate"), this))
    , lblSelectEDate(dateLabel(QStringLiteral("lblSelectEDate"), this))
    , txtSelectSTime(timeBox(QStringLiteral("txtSelectSTime"), this))
    , txtSelectETime(timeBox(QStringLiteral("txtSelectETime"), this))
{
    setObjectName(QStringLiteral("frmGV_XScale"));
    setWindowTitle(QStringLiteral("X-axis Scale"));
    setModal(true);
    lblLoadSDate->setObjectName(QStringLiteral("lblLoadSDate"));
    lblLoadEDate->setObjectName(QStringLiteral("lblLoadEDate"));
    // The current range is split into the first 10 characters as the date and the last 8 as the
    // time. Only the start is tested for emptiness; when it is empty all four fields stay blank.
    if (!input.rangeStart.isEmpty()) {
        lblSelectSDate->setText(input.rangeStart.left(10));
        txtSelectSTime->setText(input.rangeStart.right(8));
        lblSelectEDate->setText(input.rangeEnd.left(10));
        txtSelectETime->setText(input.rangeEnd.right(8));
    }
    // On a single day both date labels are overwritten with the first time's date, even if a range
    // was given, and painted grey. They get no event filter, so clicks never reach clickDate.
    // Otherwise the labels are green and filtered.
    m_singleDay = XScaleCheck::isSingleDay(input.firstTime, input.lastTime);
    for (QLabel* l : {lblSelectSDate, lblSelectEDate}) {
        if (m_singleDay) {
            l->setText(input.firstTime.left(10));
            paint(l, QColor(0xC0, 0xC0, 0xC0));
        } else {
            paint(l, QColor(0xC0, 0xFF, 0xC0));
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
    }

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    auto* loaded = new QHBoxLayout;
    loaded->addWidget(lblLoadSDate);
    loaded->setSpacing(10);
    loaded->addWidget(new QLabel(QStringLiteral("~"), this));
    loaded->addWidget(lblLoadEDate);
    loaded->addStretch();
    grid->addLayout(loaded, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Start Date/Time"), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("End Date/Time"), this), 1, 2);
    auto* start = new QHBoxLayout;
    start->addWidget(lblSelectSDate);
    start->addWidget(txtSelectSTime);
    auto* end = new QHBoxLayout;
    end->addWidget(lblSelectEDate);
    end->addWidget(txtSelectETime);
    grid->addLayout(start, 2, 1);
    grid->addLayout(end, 2, 2);
    grid->setHorizontalSpacing(18);

    QDialogButtonBox* buttons = okCancelButtons(this);
    // Renames the cancel button to btnClose, but only when okCancelButtons supplies one named
    // btnCancel.
    if (auto* cancel = buttons->findChild<QPushButton*>(QStringLiteral("btnCancel")))
        cancel->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::accepted, this, &frmGV_XScale::ok);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(buttons);
    // A fixed size constraint makes the dialog take its layout's size hint and stop it from being
    // resized.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void frmGV_XScale::clickDate(int index)
{
    // Also guards direct calls, since single-day labels have no filter that would route clicks
    // here.
    if (m_singleDay)
        return;
    QLabel* label = index == 0 ? lblSelectSDate : lblSelectEDate;
    const QString chosen = m_picker(label->text(), this);
    // An empty answer from the picker means nothing was chosen, so the label keeps its previous
    // date.
    if (!chosen.isEmpty())
        label->setText(chosen);
}

void frmGV_XScale::ok()
{
    const XScaleCheck::Verdict v = XScaleCheck::check(
        {lblSelectSDate->text(), txtSelectSTime->text(), lblSelectEDate->text(), txtSelectETime->text()},
        m_input.firstSeconds, m_input.lastSeconds);
    // On failure the dialog stays open. A Focus value other than StartTime or EndTime leaves focus
    // where it was.
    if (!v.passed()) {
        m_message(this, v.message);
        if (v.focus == XScaleCheck::Focus::StartTime)
            txtSelectSTime->setFocus();
        else if (v.focus == XScaleCheck::Focus::EndTime)
            txtSelectETime->setFocus();
        return;
    }
    m_rangeStart = v.rangeStart;
    m_rangeEnd = v.rangeEnd;
    accept();
}

bool frmGV_XScale::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblSelectSDate)
            clickDate(0);
        else if (watched == lblSelectEDate)
            clickDate(1);
    }
    // A click is acted on at left-button release. The base filter's result is returned in every
    // case, so this filter never consumes the event itself.
    return QDialog::eventFilter(watched, event);
}
