/*
 * Keeps the viewer's state: the first file's selection in range, further files in m_added, the
 * records of the settings files, and the Shown values the chart is drawn from. Setters change the
 * record, mirror it into m_shown and write the matching file through cfgFile. m_rangeApplied
 * records that a time window was set since the last selectAll. While it is true, adding, moving or
 * re-laying out files re-applies that window, so each added file's selection follows the first
 * file's.
 */
#include "viewer/ViewerDocument.h"

#include "viewer/DataFileName.h"
#include "viewer/TimeStamp.h"

#include <algorithm>

ViewerDocument::ViewerDocument(std::function<QString(const QString& name)> cfgFile)
    : m_cfgFile(std::move(cfgFile))
{
    // Starts the remembered colours equal to the shown defaults, so seriesColors() matches the
    // chart before loadSettings runs.
    for (int s = 0; s < ChartPlan::kSeriesCount; ++s)
        m_seriesColors.colors[std::size_t(s)] = m_shown.colors[std::size_t(s)];
}

QString ViewerDocument::cfgFile(const char* name) const
{
    return m_cfgFile ? m_cfgFile(QLatin1String(name)) : QString();
}

void ViewerDocument::loadSettings()
{
    m_xLabelAngle = loadXLabelAngle(cfgFile(kXLabelAngleFile));
    m_shown.xLabelAngle = m_xLabelAngle;
    m_yDecimals = loadYDecimals(cfgFile(kYDecimalsFile));
    m_shown.primaryDecimals = m_yDecimals;
    const std::optional<HsmSettings> hsm = loadHsmSettings(cfgFile(kHsmFile));
    if (hsm)
        m_hsm = *hsm;
    const ChartPlan::Scales scales = ChartPlan::startupScales(hsm);
    m_shown.primary = scales.primary;
    m_shown.secondary = scales.secondary;
    if (hsm)
        m_shown.title = scales.title;
    if (const auto table = loadDisplayEnable(cfgFile(kDisplayEnableFile)))
        m_displayEnable = *table;
    m_overlay = loadOverlaySettings(cfgFile(kOverlayFile));
    const std::optional<SeriesColorTable> colors = loadSeriesColors(cfgFile(kSeriesColorFile));
    // A colour missing or invalid in the file keeps the shown default; m_seriesColors then mirrors
    // the shown colours, not the file's entries.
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
    return saveDisplayEnable(cfgFile(kDisplayEnableFile), m_displayEnable);
}

bool ViewerDocument::setSeriesColors(const SeriesColorTable& table)
{
    m_seriesColors = table;
    // The table is kept and written as given, invalid entries included; only the shown colours
    // skip invalid ones.
    for (std::size_t s = 0; s < std::size_t(ChartPlan::kSeriesCount); ++s)
        if (table.colors[s].isValid())
            m_shown.colors[s] = table.colors[s].toRgb();
    return saveSeriesColors(cfgFile(kSeriesColorFile), m_seriesColors);
}

bool ViewerDocument::setTitle(const QString& title)
{
    m_hsm.Header = title;
    m_shown.title = title;
    return saveHsmSettings(cfgFile(kHsmFile), m_hsm);
}

bool ViewerDocument::setTypedScales(const QStringList& cells)
{
    // Cells 1 to 4 of the HSM record are Y1 min, Y1 max, Y2 min and Y2 max; a shorter list fills
    // the rest with empty text, as QStringList::value does past its end.
    for (int c = 1; c <= 4; ++c)
        m_hsm.setCell(c, cells.value(c - 1));
    m_shown.primary = ChartPlan::typedRange(cells.value(0), cells.value(1));
    m_shown.secondary = ChartPlan::typedRange(cells.value(2), cells.value(3));
    return saveHsmSettings(cfgFile(kHsmFile), m_hsm);
}

bool ViewerDocument::setYDecimals(int decimals)
{
    m_yDecimals = decimals;
    m_shown.primaryDecimals = decimals;
    return saveYDecimals(cfgFile(kYDecimalsFile), m_yDecimals);
}

bool ViewerDocument::setXLabelAngle(int degrees)
{
    m_xLabelAngle = degrees;
    m_shown.xLabelAngle = degrees;
    return saveXLabelAngle(cfgFile(kXLabelAngleFile), m_xLabelAngle);
}

bool ViewerDocument::setMargins(const std::array<QString, 4>& margins)
{
    m_hsm.MarginTop = margins[0];
    m_hsm.MarginBottom = margins[1];
    m_hsm.MarginLeft = margins[2];
    m_hsm.MarginRight = margins[3];
    return saveHsmSettings(cfgFile(kHsmFile), m_hsm);
}

QString ViewerDocument::pointLabel(qint64 point) const
{
    if (!hasFile() || point < 0 || point >= range.Count())
        return {};
    return range.XLabel(point);
}

// ---- several files ------------------------------------------------------------------------------------

void ViewerDocument::selectAll(std::shared_ptr<const SampleStore> store)
{
    // Dropping the added files and clearing the window flag means a file added next takes its
    // whole range rather than an old window.
    range.selectAll(std::move(store));
    m_added.clear();
    m_rangeApplied = false;
}

const SelectedRange& ViewerDocument::fileRange(int file) const
{
    // Any number at or below 0 means the first file; one past the added files makes at() throw
    // std::out_of_range.
    return file <= 0 ? range : m_added.at(std::size_t(file - 1)).range;
}

bool ViewerDocument::isFileInWindow(int file) const
{
    return file <= 0 || m_added.at(std::size_t(file - 1)).inWindow;
}

QString ViewerDocument::fileCaption(int file) const
{
    return DataFileName::parse(fileRange(file).store()->FilePath).caption();
}

QColor ViewerDocument::fileColor(int file) const
{
    // Colours belong to places, not files; numbers outside 0..kMaxFiles-1 take the colour at the
    // nearer end.
    return m_overlay.colors[std::size_t(std::clamp(file, 0, kMaxFiles - 1))];
}

bool ViewerDocument::addFile(std::shared_ptr<const SampleStore> store, bool save)
{
    if (!hasFile()) {
        selectAll(std::move(store));
        if (save)
            saveOverlay();
        return true;
    }
    if (fileCount() >= kMaxFiles)
        return false;
    AddedFile added;
    added.range.selectAll(std::move(store));
    // The new file takes the first file's label format, and takes the window only when one has
    // been set; fileCount() - 1 is its own number, since it is already in the list by then.
    added.range.Relabel(range.format());
    m_added.push_back(std::move(added));
    if (m_rangeApplied)
        applyRangeTo(m_added.back(), dayOffset(fileCount() - 1));
    if (save)
        saveOverlay();
    return true;
}

void ViewerDocument::removeFile(int file)
{
    if (file < 0 || file >= fileCount())
        return;
    if (file == 0) {
        if (m_added.empty()) {
            selectAll(nullptr);
            return;
        }
        // The first added file becomes the first file; its inWindow flag is not kept, as the first
        // file has none.
        range = std::move(m_added.front().range);
        m_added.erase(m_added.begin());
    } else {
        m_added.erase(m_added.begin() + (file - 1));
    }
    saveOverlay();
}

void ViewerDocument::moveFile(int from, int to)
{
    const int n = fileCount();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    // All files in one list for the move; the first one goes back to `range`.
    std::vector<AddedFile> all;
    // The first file is copied in with inWindow true; for example, moving 2 to 0 in A, B, C gives
    // C, A, B with C's selection as range.
    all.push_back({range, true});
    all.insert(all.end(), m_added.begin(), m_added.end());
    AddedFile moved = std::move(all[std::size_t(from)]);
    all.erase(all.begin() + from);
    all.insert(all.begin() + to, std::move(moved));
    range = all.front().range;
    m_added.assign(all.begin() + 1, all.end());
    // The window follows the new first file's days.
    if (m_rangeApplied)
        applyRange();
    saveOverlay();
}

QStringList ViewerDocument::inRememberedOrder(QStringList paths) const
{
    const auto place = [this](const QString& p) {
        const qsizetype i = m_overlay.files.indexOf(p);
        // Paths not remembered rank kMaxFiles, and the stable sort keeps their given order:
        // remembered b, a and given c, a, b gives b, a, c.
        return i < 0 ? qsizetype(kMaxFiles) : i;
    };
    std::stable_sort(paths.begin(), paths.end(),
                     [&](const QString& a, const QString& b) { return place(a) < place(b); });
    return paths;
}

bool ViewerDocument::setLayout(XLayout layout)
{
    m_overlay.layout = layout;
    // Moving the window by days depends on the layout.
    if (m_rangeApplied)
        applyRange();
    return saveOverlay();
}

bool ViewerDocument::setFileColor(int file, const QColor& color)
{
    if (file < 0 || file >= kMaxFiles || !color.isValid())
        return false;
    m_overlay.colors[std::size_t(file)] = color.toRgb();
    return saveOverlay();
}

void ViewerDocument::setLabelFormat(XLabelFormat format)
{
    range.Relabel(format);
    for (AddedFile& f : m_added)
        f.range.Relabel(format);
}

qint64 ViewerDocument::dayOffset(int file) const
{
    const auto first = range.store()->firstSeconds();
    const auto own = fileRange(file).store()->firstSeconds();
    if (!first || !own)
        return 0;
    // Whole days come from integer division of each file's first time, so late on one day and
    // early on a later one still counts the calendar days between them: 23:00 on the 1st to 01:00
    // on the 3rd gives 2.
    return *own / 86400 - *first / 86400;
}

void ViewerDocument::applyRangeTo(AddedFile& file, qint64 days)
{
    const auto from = TimeStamp::parse(QStringView(range.RangeStart));
    const auto to = TimeStamp::parse(QStringView(range.RangeEnd));
    if (!from || !to)
        return; // as the first file: the selection stays

    // By time of day, the window moves by the file's day offset, so 08:00 to 12:00 on the 1st
    // becomes 08:00 to 12:00 on the 3rd for an offset of 2; other layouts use the same moments for
    // every file.
    const qint64 shift = m_overlay.layout == XLayout::ByTimeOfDay ? days * 86400 : 0;
    file.range.RangeStart = TimeStamp::toText(*from + shift);
    file.range.RangeEnd = TimeStamp::toText(*to + shift);
    file.inWindow = file.range.ApplyRange();
}

bool ViewerDocument::applyRange()
{
    // The flag is set even when the first file has no sample in the window, so later added files
    // still get the window.
    const bool applied = range.ApplyRange();
    m_rangeApplied = true;
    for (std::size_t i = 0; i < m_added.size(); ++i)
        applyRangeTo(m_added[i], dayOffset(int(i) + 1));
    return applied;
}

bool ViewerDocument::saveOverlay()
{
    // The list is rebuilt from the current order each time, so the remembered list that
    // inRememberedOrder sorts by is the last order shown.
    m_overlay.files.clear();
    for (int f = 0; f < fileCount(); ++f)
        m_overlay.files.append(fileRange(f).store()->FilePath);
    return saveOverlaySettings(cfgFile(kOverlayFile), m_overlay);
}
