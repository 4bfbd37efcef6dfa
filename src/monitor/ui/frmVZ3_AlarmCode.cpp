/*
 * A modal picker for a meter's alarm code. PictureGrid paints kRows by kColumns cells, each with
 * its code from AlarmTypes::codeOfCell, its name and its picture, and highlights the cell under
 * the pointer. A click is turned into a 1-based row and column and sent to clickCell, which looks
 * up the code. The Off and heater-break codes have their own buttons. Every path ends in choose,
 * which stores the code and accepts. pick runs the dialog and returns chosen() afterwards.
 */
#include "monitor/ui/frmVZ3_AlarmCode.h"

#include "monitor/AlarmTypes.h"
#include "monitor/ui/AlarmPicture.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// The size of one grid cell in pixels.
const QSize kCell(172, 92);

/// The picture grid: one cell per alarm type, its code and name over its picture.
class PictureGrid final : public QWidget {
public:
    PictureGrid(std::function<void(int, int)> clicked, QWidget* parent)
        : QWidget(parent)
        , m_clicked(std::move(clicked))
    {
        // The extra pixel lets the right and bottom border lines of the last cells be drawn inside
        // the widget.
        setFixedSize(kCell.width() * AlarmTypes::kColumns + 1, kCell.height() * AlarmTypes::kRows + 1);
        setCursor(Qt::PointingHandCursor);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QList<AlarmTypes::Type>& types = AlarmTypes::types();
        // Rows and columns count from 1 because codeOfCell takes 1-based positions.
        for (int r = 1; r <= AlarmTypes::kRows; ++r)
            for (int c = 1; c <= AlarmTypes::kColumns; ++c) {
                const QRect cell((c - 1) * kCell.width(), (r - 1) * kCell.height(), kCell.width(), kCell.height());
                const int code = AlarmTypes::codeOfCell(r, c);
                // The hover rectangle is built on the same cell grid, so exact equality finds it.
                // An empty m_hover matches no cell.
                if (cell == m_hover)
                    p.fillRect(cell, QColor(0xE8, 0xEE, 0xFF));
                p.setPen(QColor(0xB0, 0xB8, 0xD0));
                p.drawRect(cell);
                QFont f = font();
                f.setPointSizeF(8);
                f.setBold(true);
                p.setFont(f);
                p.setPen(QColor(0x10, 0x18, 0x50));
                // Codes are 1-based into types(). A code past the list gets its number but no name
                // or picture.
                const AlarmTypes::Type* type = code <= types.size() ? &types[code - 1] : nullptr;
                p.drawText(cell.adjusted(5, 2, -5, 0), Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("%1. %2").arg(code).arg(type ? type->name : QString()));
                if (type)
                    drawAlarmPicture(p, cell.adjusted(4, 18, -4, -3), *type);
            }
    }
    // The grid repaints only when the pointer moves into a different cell.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QRect cell = cellAt(e->position().toPoint());
        if (cell != m_hover) {
            m_hover = cell;
            update();
        }
    }
    // Leaving the widget clears the highlight.
    void leaveEvent(QEvent*) override
    {
        m_hover = {};
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint pos = e->position().toPoint();
        if (!rect().contains(pos))
            return;
        // Integer division gives a 0-based cell, and 1 is added; e.g. x 350 over width 172 gives
        // column 3. The extra border pixel would give kColumns + 1 (or kRows + 1), which the check
        // below drops.
        const int c = pos.x() / kCell.width() + 1;
        const int r = pos.y() / kCell.height() + 1;
        if (r <= AlarmTypes::kRows && c <= AlarmTypes::kColumns)
            m_clicked(r, c);
    }

private:
    // Returns the 0-based cell rectangle under pos, or an empty rectangle outside the widget.
    QRect cellAt(const QPoint& pos) const
    {
        if (!rect().contains(pos))
            return {};
        const int c = pos.x() / kCell.width();
        const int r = pos.y() / kCell.height();
        return {c * kCell.width(), r * kCell.height(), kCell.width(), kCell.height()};
    }

    std::function<void(int, int)> m_clicked;
    QRect m_hover;
};

/// The "21. HBA" button face with its heater picture beside the caption.
class HeaterBreakButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The normal button is drawn first, then the heater picture in a 62-pixel strip 8 pixels from
    // the right edge.
    void paintEvent(QPaintEvent* e) override
    {
        QPushButton::paintEvent(e);
        QPainter p(this);
        drawHeaterBreakPicture(p, QRect(width() - 70, 4, 62, height() - 8));
    }
};

// Left-aligned text keeps the caption clear of the picture drawn on the right.
QString buttonStyle()
{
    return QStringLiteral("QPushButton { background: #C0C0FF; border: 1px solid #6060A0; border-radius: 4px;"
                          " padding: 8px 14px; font-weight: bold; text-align: left; color: #101040; }"
                          "QPushButton:hover { background: #D0D0FF; }");
}

} // namespace

frmVZ3_AlarmCode::frmVZ3_AlarmCode(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVZ3_AlarmCode"));
    setWindowTitle(QStringLiteral("Alarm Code"));
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { background: #EEF2F8; }"));

    vaSpread1 = new PictureGrid([this](int r, int c) { clickCell(r, c); }, this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));

    auto* btnAlarmOff = new QPushButton(QStringLiteral("0. OFF"), this);
    btnAlarmOff->setObjectName(QStringLiteral("btnAlarmOff"));
    QPushButton* btnCode21 = new HeaterBreakButton(QStringLiteral("21. HBA"), this);
    btnCode21->setObjectName(QStringLiteral("btnCode21"));
    btnCode21->setMinimumWidth(170);
    for (QPushButton* b : {btnAlarmOff, btnCode21}) {
        b->setStyleSheet(buttonStyle());
        b->setMinimumHeight(36);
        // With auto-default off, a focused button does not become the dialog's default, so Enter
        // does not pick Off or HBA.
        b->setAutoDefault(false);
    }
    btnAlarmOff->setMinimumWidth(110);
    connect(btnAlarmOff, &QPushButton::clicked, this, [this] { choose(AlarmTypes::kOff); });
    connect(btnCode21, &QPushButton::clicked, this, [this] { choose(AlarmTypes::kHeaterBreak); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAlarmOff);
    buttons->addWidget(btnCode21);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vaSpread1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmVZ3_AlarmCode::clickCell(int row, int column)
{
    choose(AlarmTypes::codeOfCell(row, column));
}

// The code is stored before accept, so it is in place when exec returns in pick.
void frmVZ3_AlarmCode::choose(int code)
{
    m_chosen = code;
    accept();
}

// The picker lives on the stack, so chosen() is read after exec returns but before the dialog is
// destroyed.
std::optional<int> frmVZ3_AlarmCode::pick(QWidget* parent)
{
    frmVZ3_AlarmCode picker(parent);
    picker.exec();
    return picker.chosen();
}
