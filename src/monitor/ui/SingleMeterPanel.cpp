/*
 * Stacks a MeterViewPanel over a TrendPanel with no outer margin. The trend has stretch 1, so
 * extra height goes to the chart.
 */
#include "monitor/ui/SingleMeterPanel.h"

#include "monitor/ui/MeterViewPanel.h"
#include "monitor/ui/TrendPanel.h"

#include <QVBoxLayout>

SingleMeterPanel::SingleMeterPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picSingle"));
    m_view = new MeterViewPanel(this);
    m_trend = new TrendPanel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_view);
    layout->addWidget(m_trend, 1);
}
