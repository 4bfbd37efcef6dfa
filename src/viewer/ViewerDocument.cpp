#include "viewer/ViewerDocument.h"

ViewerDocument::ViewerDocument(std::function<QString(const QString& name)> cfgFile)
    : m_cfgFile(std::move(cfgFile))
{
    for (int s = 0; s < ChartPlan::kSeriesCount; ++s)
        m_seriesColors.colors[std::size_t(s)] = m_shown.colors[std::size_t(s)];
}

QString ViewerDocument::cfgFile(const char* name) const
{
    return m_cfgFile ? m_cfgFile(QLatin1String(name)) : QString();
}

void ViewerDocument::loadSettings()
{
    m_xLabelAngle = LoadXLabelAngle(cfgFile(kXLabelAngleFile));
    m_shown.xLabelAngle = m_xLabelAngle;
    m_yDecimals = LoadYDecimals(cfgFile(kYDecimalsFile));
    m_shown.primaryDecimals = m_yDecimals;
    const std::optional<HsmSettings> hsm = LoadHsmSettings(cfgFile(kHsmFile));
    if (hsm)
        m_hsm = *hsm;
    const ChartPlan::Scales scales = ChartPlan::startupScales(hsm);
    m_shown.primary = scales.primary;
    m_shown.secondary = scales.secondary;
    if (hsm)
        m_shown.title = scales.title;
    if (const auto table = LoadDisplayEnable(cfgFile(kDisplayEnableFile)))
        m_displayEnable = *table;
    const std::optional<SeriesColorTable> colors = LoadSeriesColors(cfgFile(kSeriesColorFile));
    for (std::size_t s = 0; s < std::size_t(ChartPlan::kSeriesCount); ++s) {
        if (colors && colors->colors[s].isValid())
            m_shown.colors[s] = colors->colors[s].toRgb();
        m_seriesColors.colors[s] = m_shown.colors[s];
    }
}

void ViewerDocument::rescale()
{
    const ChartPlan::Scales scales = ChartPlan::rebuildScales(m_hsm);
    if (scales.automatic) {
        m_shown.primary.reset();
        m_shown.secondary.reset();
        return;
    }
    m_shown.primary = scales.primary;
    m_shown.secondary = scales.secondary;
    m_shown.title = scales.title;
}

bool ViewerDocument::setDisplayEnable(const DisplayEnableTable& table)
{
    m_displayEnable = table;
    return SaveDisplayEnable(cfgFile(kDisplayEnableFile), m_displayEnable);
}

bool ViewerDocument::setSeriesColors(const SeriesColorTable& table)
{
    m_seriesColors = table;
    for (std::size_t s = 0; s < std::size_t(ChartPlan::kSeriesCount); ++s)
        if (table.colors[s].isValid())
            m_shown.colors[s] = table.colors[s].toRgb();
    return SaveSeriesColors(cfgFile(kSeriesColorFile), m_seriesColors);
}

bool ViewerDocument::setTitle(const QString& title)
{
    m_hsm.Header = title;
    m_shown.title = title;
    return SaveHsmSettings(cfgFile(kHsmFile), m_hsm);
}

bool ViewerDocument::setTypedScales(const QStringList& cells)
{
    for (int c = 1; c <= 4; ++c)
        m_hsm.setCell(c, cells.value(c - 1));
    m_shown.primary = ChartPlan::typedRange(cells.value(0), cells.value(1));
    m_shown.secondary = ChartPlan::typedRange(cells.value(2), cells.value(3));
    return SaveHsmSettings(cfgFile(kHsmFile), m_hsm);
}

bool ViewerDocument::setYDecimals(int decimals)
{
    m_yDecimals = decimals;
    m_shown.primaryDecimals = decimals;
    return SaveYDecimals(cfgFile(kYDecimalsFile), m_yDecimals);
}

bool ViewerDocument::setXLabelAngle(int degrees)
{
    m_xLabelAngle = degrees;
    m_shown.xLabelAngle = degrees;
    return SaveXLabelAngle(cfgFile(kXLabelAngleFile), m_xLabelAngle);
}

bool ViewerDocument::setMargins(const std::array<QString, 4>& margins)
{
    m_hsm.MarginTop = margins[0];
    m_hsm.MarginBottom = margins[1];
    m_hsm.MarginLeft = margins[2];
    m_hsm.MarginRight = margins[3];
    return SaveHsmSettings(cfgFile(kHsmFile), m_hsm);
}

QString ViewerDocument::pointLabel(qint64 point) const
{
    if (!hasFile() || point < 0 || point >= range.Count())
        return {};
    return range.XLabel(point);
}
