/*
 * Draws the SV, PV and MV trend and handles its controls. showSamples rebuilds the chart data from
 * the sampler's buffer and records the lowest and highest SV or PV in it. applyScale then sets the
 * temperature axis from these bounds and the Auto box. ResetChart clears to empty points and marks
 * the bounds empty with m_high below m_low. With empty bounds, an Auto scale keeps its previous
 * range.
 */
#include "monitor/ui/TrendPanel.h"

#include "shared/NumberText.h"
#include "chart/Chart.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TrendPanel::TrendPanel(QWidget* parent)
    : QWidget(parent)
{
    Chart1 = new Chart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setBackgroundColor(QApplication::palette().color(QPalette::Button));
    // Series index 0 is SV, 1 is PV and 2 is MV; the colours follow the same order.
    const QStringList legends{"SV", "PV", "MV"};
    const QList<QColor> colours{QColor(0x1F, 0x77, 0xB4), QColor(0xD6, 0x27, 0x28), QColor(0x2C, 0xA0, 0x2C)};
    for (int s = 0; s < 3; ++s) {
        Chart1->setSeriesLegend(s, legends[s]);
        Chart1->setSeriesColor(s, colours[s]);
        Chart1->setSeriesLineWidth(s, 2);
    }
    // MV goes on the secondary 0 to 100 axis with one decimal. SV and PV share the primary
    // temperature axis with no decimals.
    Chart1->setSeriesOnSecondary(2, true);
    Chart1->setAxisRange(ChartAxisId::Primary, 0, 100);
    Chart1->setAxisDecimals(ChartAxisId::Primary, 0);
    Chart1->setAxisTitle(ChartAxisId::Primary, QStringLiteral("Temp"));
    Chart1->setAxisRange(ChartAxisId::Secondary, 0, 100);
    Chart1->setAxisDecimals(ChartAxisId::Secondary, 1);
    Chart1->setAxisTitle(ChartAxisId::Secondary, QStringLiteral("MV"));
    Chart1->setAxisTitle(ChartAxisId::X, QStringLiteral("Time"));
    Chart1->set3D(true);
    Chart1->setMinimumHeight(220);

    btnStart = new QPushButton(QStringLiteral("&Start Graph"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    connect(btnStart, &QPushButton::clicked, this, &TrendPanel::startStopClicked);

    chb3D = new QCheckBox(QStringLiteral("3D"), this);
    chb3D->setObjectName(QStringLiteral("chb3D"));
    chb3D->setChecked(true);
    // The box starts checked to match the set3D(true) above.
    connect(chb3D, &QCheckBox::toggled, Chart1, &Chart::set3D);

    chbAuto = new QCheckBox(QStringLiteral("Auto"), this);
    chbAuto->setObjectName(QStringLiteral("chbAuto"));
    chbAuto->setToolTip(QStringLiteral("Temperature axis follows SV and PV in view"));
    // The handler uses clicked, not toggled, so only the operator's clicks emit autoScaleToggled.
    // setChecked from setAutoScale emits no clicked, so that method calls applyScale itself.
    connect(chbAuto, &QCheckBox::clicked, this, [this](bool on) {
        applyScale();
        Q_EMIT autoScaleToggled(on);
    });

    txtGrpInterval = new QLineEdit(QStringLiteral("5"), this);
    txtGrpInterval->setObjectName(QStringLiteral("txtGrpInterval"));
    txtGrpInterval->setMaximumWidth(48);
    txtGrpInterval->setAlignment(Qt::AlignRight);
    // Clamped when the entry is confirmed, not at each keystroke: clearing the box to type 5 must
    // not leave "15".
    connect(txtGrpInterval, &QLineEdit::editingFinished, this, [this] {
        clampInterval();
        Q_EMIT intervalConfirmed(intervalSeconds());
    });

    auto* controls = new QHBoxLayout;
    controls->addWidget(btnStart);
    controls->addSpacing(12);
    controls->addWidget(chb3D);
    controls->addSpacing(8);
    controls->addWidget(chbAuto);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(QStringLiteral("Interval"), this));
    controls->addWidget(txtGrpInterval);
    controls->addWidget(new QLabel(QStringLiteral("sec"), this));
    controls->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Chart1, 1);
    layout->addLayout(controls);
    // Called last so the chart starts with empty points and empty bounds.
    ResetChart();
}

// The text is written back only when it differs from the clamped number, so a valid entry keeps
// its text and cursor.
void TrendPanel::clampInterval()
{
    const QString clamped = QString::number(clampGraphInterval(NumberText::wholeNumber(txtGrpInterval->text())));
    if (txtGrpInterval->text() != clamped)
        txtGrpInterval->setText(clamped);
}

// The text is read again through the same clamp, so the result is in range even before the box is
// confirmed.
int TrendPanel::intervalSeconds() const
{
    return clampGraphInterval(NumberText::wholeNumber(txtGrpInterval->text()));
}

bool TrendPanel::threeD() const
{
    return chb3D->isChecked();
}

void TrendPanel::setAutoScale(bool automatic)
{
    chbAuto->setChecked(automatic);
    applyScale();
}

bool TrendPanel::autoScale() const
{
    return chbAuto->isChecked();
}

// There are three cases. With Auto off, the axis uses the fixed range. With Auto on and bounds,
// rangeToShow derives the range from the previous one and the bounds. With Auto on and no bounds
// (m_high below m_low), the last range stays.
void TrendPanel::applyScale()
{
    if (!chbAuto->isChecked())
        m_range = TrendScale::kFixed;
    else if (m_high >= m_low)
        m_range = TrendScale::rangeToShow(m_range, m_low, m_high);
    Chart1->setAxisRange(ChartAxisId::Primary, m_range.minimum, m_range.maximum);
}

void TrendPanel::setRunning(bool running)
{
    btnStart->setText(running ? QStringLiteral("&Stop") : QStringLiteral("&Start Graph"));
}

// Ten points at x 0 to 9 with kNoValue in all three series and blank labels. Only the X axis is
// reset here; the temperature axis keeps its range until the next applyScale.
void TrendPanel::ResetChart()
{
    ChartData data;
    data.values.assign(3, std::vector<double>(10, kNoValue));
    for (int k = 0; k < 10; ++k) {
        data.x.push_back(k);
        data.labels.append(QString());
    }
    Chart1->setData(std::move(data));
    Chart1->setAxisRange(ChartAxisId::X, 0, 10);
    m_low = 0;
    m_high = -1;
}

// X is the sample index, and each label carries its sample's time. The X range is 0 to n-1 but at
// least 0 to 1, so one sample or an empty buffer both give 0 to 1.
void TrendPanel::showSamples(const QList<TrendSampler::Sample>& buffer)
{
    ChartData data;
    const auto n = buffer.size();
    data.values.assign(3, std::vector<double>(size_t(n)));
    data.x.resize(size_t(n));
    for (qsizetype k = 0; k < n; ++k) {
        data.values[0][size_t(k)] = buffer[k].sv;
        data.values[1][size_t(k)] = buffer[k].pv;
        data.values[2][size_t(k)] = buffer[k].mv;
        data.x[size_t(k)] = double(k);
        data.labels.append(buffer[k].time);
    }
    Chart1->setData(std::move(data));
    Chart1->setAxisRange(ChartAxisId::X, 0, qMax<double>(1, double(n - 1)));
    m_low = 0;
    m_high = -1;
    // The bounds cover SV and PV only, since MV is on the secondary axis. For example, samples (SV
    // 50, PV 48) and (SV 50, PV 53) give 48 to 53. An empty buffer leaves the bounds at 0 and -1,
    // which reads as empty.
    for (qsizetype k = 0; k < n; ++k) {
        const double lo = qMin(buffer[k].sv, buffer[k].pv);
        const double hi = qMax(buffer[k].sv, buffer[k].pv);
        // The first sample seeds both bounds; the later ones only widen them.
        m_low = k == 0 ? lo : qMin(m_low, lo);
        m_high = k == 0 ? hi : qMax(m_high, hi);
    }
    applyScale();
}
