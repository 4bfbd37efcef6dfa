/*
 * Builds the single-meter display and keeps it in step with each MainViewReading passed to apply.
 * apply writes captions, lamps and key styles, skipping work when a value has not changed;
 * m_keyActive and m_bigWrites record what was last applied. The print speed is a QStackedWidget
 * that holds the label and an entry. A click on the label opens the entry. Enter, Escape or
 * leaving the box closes it through endSpeedEntry. PrinterKeys::speedEntrySends then decides
 * whether speedEntered is emitted. m_speedOpen makes sure only the first of several end events
 * counts.
 */
#include "monitor/ui/MeterViewPanel.h"

#include "monitor/ui/Lamp.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Printer key backgrounds: kRest for an inactive key, kActive for a lit one.
const QColor kRest(0xC0, 0xC0, 0xFF);
const QColor kActive(0xFF, 0x00, 0x00);

// Gradient number labels: a dark glass face with light digits, readable from across a control room.
const char* const kBigStyle = "QLabel { color: #F8F8FF; border: 2px solid #5060C0; border-radius: 6px;"
                              " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #20307A, stop:1 #050A30);"
                              " padding: 0 12px; }";
const char* const kSmallStyle = "QLabel { color: #F8F8FF; border: 1px solid #5060C0; border-radius: 4px;"
                                " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #20307A, stop:1 #050A30);"
                                " padding: 0 8px; }";

// A bold light-blue text label at the given point size, parented to the panel.
QLabel* caption(const QString& text, int points, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(points);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #C0C0FF;"));
    return l;
}

// Monospaced digits keep each number the same width as values change, and right alignment lines
// the digits up. Each number starts as "0" until the first reading.
QLabel* number(const QString& name, int points, const char* style, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(name);
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPointSize(points);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QString::fromLatin1(style));
    return l;
}

// Builds a key's whole style sheet: red with white text when active, light blue with dark text at
// rest.
QString keyStyle(bool active)
{
    const QColor c = active ? kActive : kRest;
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid #303060; border-radius: 4px;"
                          " padding: 4px 10px; font-weight: bold; }")
        .arg(c.name(), active ? QStringLiteral("white") : QStringLiteral("#000040"));
}

} // namespace

MeterViewPanel::MeterViewPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("meterView"));
    // Without auto-fill, the navy Window colour set below would not be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    lblPV = number(QStringLiteral("lblPV"), 56, kBigStyle, this);
    lblSV = number(QStringLiteral("lblSV"), 56, kBigStyle, this);
    lblMV = number(QStringLiteral("lblMV"), 14, kSmallStyle, this);
    // Both unit labels show the same text: ℃ until a reading brings a non-empty unitText.
    for (int i = 0; i < 2; ++i) {
        lblUnit[i] = caption(QStringLiteral("℃"), 24, this);
        lblUnit[i]->setObjectName(QStringLiteral("lblUnit%1").arg(i));
        lblUnit[i]->setMinimumWidth(56);
    }

    auto* numbers = new QGridLayout;
    numbers->setHorizontalSpacing(12);
    numbers->addWidget(caption(QStringLiteral("PV"), 22, this), 0, 0);
    numbers->addWidget(lblPV, 0, 1);
    numbers->addWidget(lblUnit[0], 0, 2);
    numbers->addWidget(caption(QStringLiteral("SV"), 22, this), 1, 0);
    numbers->addWidget(lblSV, 1, 1);
    numbers->addWidget(lblUnit[1], 1, 2);
    // Only the number column stretches, so the captions and units keep their natural width.
    numbers->setColumnStretch(1, 1);

    auto* mvRow = new QHBoxLayout;
    mvRow->addWidget(caption(QStringLiteral("MV"), 12, this));
    lblMV->setMinimumWidth(110);
    mvRow->addWidget(lblMV);
    mvRow->addWidget(caption(QStringLiteral("%"), 12, this));
    mvRow->addStretch();

    // Lamps, in the order of their captions on the meter's front.
    auto* lamps = new QGridLayout;
    // This order fixes each lamp's index in m_lamps: AL1 to OUT are 0 to 5, and the five error
    // lamps are 6 to 10. The lit array in apply must follow the same order.
    const QList<QStringList> lampRows{{"AL1", "AL2", "SV2", "SV3", "AT", "OUT"},
                                      {"PV BOUT", "RJC ERR", "PV POVR", "PV MOVR", "AT ERR"}};
    for (int r = 0; r < lampRows.size(); ++r)
        for (int c = 0; c < lampRows[r].size(); ++c) {
            auto* lamp = new Lamp(lampRows[r][c], this);
            m_lamps.append(lamp);
            lamps->addWidget(lamp, r, c);
        }

    auto* keys = new QHBoxLayout;
    const QStringList keyCaptions{"Print", "Text", "List", "Feed", "Zoom"};
    // The index i is both the value emitted and the PrinterKey value (KeyPrint 0 to KeyZoom 4).
    // apply never activates Feed (3).
    for (int i = 0; i < 5; ++i) {
        btnPrint[i] = new QPushButton(keyCaptions[i], this);
        btnPrint[i]->setObjectName(QStringLiteral("btnPrint%1").arg(i));
        btnPrint[i]->setStyleSheet(keyStyle(false));
        // A key click takes no focus. If it did, an open speed entry would lose focus and end as
        // Left.
        btnPrint[i]->setFocusPolicy(Qt::NoFocus);
        connect(btnPrint[i], &QPushButton::clicked, this, [this, i] { Q_EMIT printerKeyClicked(i); });
        keys->addWidget(btnPrint[i]);
    }
    keys->addSpacing(16);
    // Built with number() to get the framed look, but centred and given fixed text.
    auto* spdCaption = number(QStringLiteral("lblSPDCaption"), 11, kSmallStyle, this);
    spdCaption->setText(QStringLiteral("SPD"));
    spdCaption->setAlignment(Qt::AlignCenter);
    keys->addWidget(spdCaption);
    lblSPD = number(QStringLiteral("lblSPD"), 11, kSmallStyle, this);
    // Stays empty until apply supplies speedText.
    lblSPD->setText(QString());
    lblSPD->setMinimumWidth(70);
    lblSPD->setToolTip(QStringLiteral("Print Speed 변경(24~900)"));
    lblSPD->setCursor(Qt::PointingHandCursor);
    lblSPD->installEventFilter(this);
    // The entry takes the label's place while the operator types a new speed.
    txtSPD = new QLineEdit(this);
    txtSPD->setObjectName(QStringLiteral("txtSPD"));
    txtSPD->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtSPD->setToolTip(lblSPD->toolTip());
    // Enter comes first and ends the entry; the editingFinished that follows it, or that leaving the
    // box gives, then finds the entry closed.
    connect(txtSPD, &QLineEdit::returnPressed, this, [this] { endSpeedEntry(PrinterKeys::SpeedEntryEnd::Enter); });
    connect(txtSPD, &QLineEdit::editingFinished, this, [this] { endSpeedEntry(PrinterKeys::SpeedEntryEnd::Left); });
    txtSPD->installEventFilter(this);
    // The label is added first, so it is the page shown until beginSpeedEntry switches to the
    // entry.
    m_speed = new QStackedWidget(this);
    m_speed->addWidget(lblSPD);
    m_speed->addWidget(txtSPD);
    m_speed->setMinimumWidth(70);
    // The stack's height is capped near the label's own, so showing the entry does not make the
    // key row taller.
    m_speed->setMaximumHeight(lblSPD->sizeHint().height() + 4);
    keys->addWidget(m_speed);
    keys->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numbers);
    layout->addLayout(mvRow);
    layout->addLayout(lamps);
    layout->addLayout(keys);
}

MeterViewPanel::~MeterViewPanel()
{
    // Losing the focus while the panel is torn down confirms nothing.
    txtSPD->disconnect(this);
}

// A release on the label emits speedClicked before the entry opens, and the event still goes on to
// the label. Escape in the entry is consumed here, so the line edit never handles it itself.
bool MeterViewPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblSPD && event->type() == QEvent::MouseButtonRelease) {
        Q_EMIT speedClicked();
        beginSpeedEntry();
    }
    if (watched == txtSPD && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endSpeedEntry(PrinterKeys::SpeedEntryEnd::Escape);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The shown text is kept as the baseline that endSpeedEntry compares against and restores. It is
// fully selected so typing replaces it; e.g. a shown "120" is overwritten by the first digit.
void MeterViewPanel::beginSpeedEntry()
{
    m_speedShown = lblSPD->text();
    m_speedOpen = true;
    txtSPD->setText(m_speedShown);
    m_speed->setCurrentWidget(txtSPD);
    txtSPD->selectAll();
    txtSPD->setFocus();
}

void MeterViewPanel::endSpeedEntry(PrinterKeys::SpeedEntryEnd end)
{
    // Switching back moves the focus out of the box before the label is current, and that ends the
    // entry again (as leaving it): only the first end counts.
    if (!m_speedOpen)
        return;
    m_speedOpen = false;
    // The entered text is read before the switch, and the switch can re-enter this method through
    // editingFinished.
    const QString entered = txtSPD->text();
    m_speed->setCurrentWidget(lblSPD);
    // When nothing is to be sent (such as Escape or an emptied box), the entry text goes back to
    // the baseline.
    if (!PrinterKeys::speedEntrySends(end, m_speedShown, entered)) {
        txtSPD->setText(m_speedShown);
        return;
    }
    Q_EMIT speedEntered(entered);
}

bool MeterViewPanel::speedEntryShown() const
{
    return m_speed->currentWidget() == txtSPD;
}

// m_bigWrites counts only real assignments, so bigCaptionWrites shows whether unchanged refreshes
// were skipped.
void MeterViewPanel::setBigCaption(QLabel* label, const QString& text)
{
    // Rewriting a 56-point caption with the same text makes it flicker at 20 refreshes a second.
    if (label->text() == text)
        return;
    label->setText(text);
    ++m_bigWrites;
}

// Setting a style sheet again would re-style the button on every refresh; the cached flag skips
// that when nothing changed. Both arrays are indexed by PrinterKey.
void MeterViewPanel::setKey(PrinterKey key, bool active)
{
    if (m_keyActive[key] == active)
        return;
    m_keyActive[key] = active;
    btnPrint[key]->setStyleSheet(keyStyle(active));
}

// Without a meter, the numbers, lamps and Print key keep their last state. Text, List and Zoom and
// the speed label are updated on every call.
void MeterViewPanel::apply(const MainViewReading& r)
{
    if (r.meterFound) {
        if (!r.unitText.isEmpty())
            for (QLabel* u : lblUnit)
                u->setText(r.unitText);
        setBigCaption(lblPV, r.pvText);
        setBigCaption(lblSV, r.svText);
        lblMV->setText(r.mvText);
        // Eleven entries, one per lamp in construction order, so lit[i] belongs to m_lamps[i].
        const bool lit[] = {r.al1,       r.al2,       r.sv2,       r.sv3,       r.at,       r.out,
                            r.errors[0], r.errors[1], r.errors[2], r.errors[3], r.errors[4]};
        for (int i = 0; i < m_lamps.size(); ++i)
            m_lamps[i]->setLit(lit[i]);
        setKey(KeyPrint, r.printKey);
    }
    setKey(KeyText, r.textKey);
    setKey(KeyList, r.listKey);
    setKey(KeyZoom, r.zoomKey);
    // This rewrites the label even while the entry is open. The entry keeps its own text and the
    // baseline taken when it opened.
    lblSPD->setText(r.speedText);
}

QString MeterViewPanel::pvCaption() const
{
    return lblPV->text();
}

QString MeterViewPanel::svCaption() const
{
    return lblSV->text();
}

QString MeterViewPanel::mvCaption() const
{
    return lblMV->text();
}

QString MeterViewPanel::unitCaption() const
{
    return lblUnit[0]->text();
}

QString MeterViewPanel::speedCaption() const
{
    return lblSPD->text();
}

// A linear search by caption. An unknown caption reads as unlit.
bool MeterViewPanel::lampLit(const QString& caption) const
{
    for (const Lamp* l : m_lamps)
        if (l->caption() == caption)
            return l->isLit();
    return false;
}

// Reports the cached state from setKey, not anything read back from the button.
bool MeterViewPanel::keyActive(PrinterKey key) const
{
    return m_keyActive[key];
}
