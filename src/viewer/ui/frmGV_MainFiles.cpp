// The main window's commands for several files on one chart: adding files and folders, the list of
// files, the X layout, and drawing and reading out the files together.
#include "viewer/ui/frmGV_Main.h"

#include "chart/Chart.h"
#include "viewer/ChartPlan.h"
#include "viewer/DataFolder.h"
#include "viewer/OverlayColumns.h"
#include "viewer/ui/BackgroundLoad.h"
#include "viewer/ui/FileListPanel.h"
#include "viewer/ui/FolderDialog.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A file's SV and MV in shades of its PV colour.
QColor seriesShade(const QColor& color, int series)
{
    // Series 0 keeps the file's colour, series 1 gets a darker shade and every higher index a
    // lighter one, so all lines of one file stay in one hue.
    return series == 0 ? color : series == 1 ? color.darker(160) : color.lighter(150);
}

} // namespace

// Builds the file list dock hidden and routes the list's remove, move and colour requests to this
// window. The central widget must already have a QVBoxLayout, because the read-out label is added
// to it through a static_cast.
void frmGV_Main::buildFileList()
{
    m_fileList = new FileListPanel(this);
    m_fileDock = new QDockWidget(tr("Files on Chart"), this);
    m_fileDock->setObjectName(QStringLiteral("dockFiles"));
    m_fileDock->setWidget(m_fileList);
    m_fileDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    addDockWidget(Qt::RightDockWidgetArea, m_fileDock);
    m_fileDock->hide();
    connect(m_fileDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // Only a close by the user while the window is shown unchecks Files. Visibility changes
        // caused by hiding the main window leave the command checked.
        if (!isHidden() && !visible && !m_fileDock->isVisible())
            action(GViewCommand::Files)->setChecked(false);
    });
    connect(m_fileList, &FileListPanel::removeAsked, this, &frmGV_Main::removeFile);
    connect(m_fileList, &FileListPanel::moveAsked, this, &frmGV_Main::moveFile);
    connect(m_fileList, &FileListPanel::colorAsked, this, &frmGV_Main::pickFileColor);

    m_filesReadout = new QLabel(centralWidget());
    m_filesReadout->setObjectName(QStringLiteral("lblFilesReadout"));
    m_filesReadout->setTextFormat(Qt::RichText);
    m_filesReadout->setWordWrap(true);
    m_filesReadout->hide();
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(m_filesReadout);
}

void frmGV_Main::addFiles()
{
    QStringList paths;
    if (m_env.askOpenPaths)
        paths = m_env.askOpenPaths(this);
    else if (m_env.askOpenPath)
        paths = QStringList{m_env.askOpenPath(this)};
    // A cancelled single-path dialog returns an empty string. Dropping empty entries leaves
    // nothing to load, and nothing happens.
    paths.removeAll(QString());
    if (!paths.isEmpty())
        loadFiles(paths, true);
}

void frmGV_Main::openFolder()
{
    // With no folder asker, or an empty answer, nothing happens.
    const QString folder = m_env.askFolder ? m_env.askFolder(this) : QString();
    if (folder.isEmpty())
        return;
    FolderDialog dialog(folder, DataFolder::list(folder), this);
    // A rejected dialog or an empty pick does nothing. Choice Add joins the picked files to the
    // chart; any other choice replaces what is shown.
    if (dialog.exec() != QDialog::Accepted || dialog.pickedPaths().isEmpty())
        return;
    loadFiles(dialog.pickedPaths(), dialog.choice() == FolderDialog::Choice::Add);
}

void frmGV_Main::loadFiles(const QStringList& paths, bool add)
{
    // Two or more paths are put in the document's remembered order; a single path is used as
    // given.
    QStringList ordered = paths.size() > 1 ? m_document.inRememberedOrder(paths) : paths;
    if (ordered.isEmpty())
        return;
    // Replacing is refused during a load, as Open is. The first path loads at once and the rest
    // replace anything still in m_queue.
    if (!add) {
        if (isLoading())
            return; // as Open during a load
        const QString first = ordered.takeFirst();
        m_queue = ordered;
        loadInBackground(first);
        return;
    }
    // When adding, new paths go after those already waiting. startNextLoad starts one only if no
    // load is running.
    m_queue += ordered;
    startNextLoad();
}

void frmGV_Main::drawAddedFiles()
{
    // The flag makes the overlay save, rebuild and signal happen once per batch. It is cleared
    // first, so a later call with nothing new does nothing.
    if (!m_filesAdded)
        return;
    m_filesAdded = false;
    m_document.saveOverlay();
    RebuildChart();
    emit filesChanged();
}

void frmGV_Main::startNextLoad()
{
    // A path whose load cannot start is skipped. The loop ends as soon as one load runs, or when
    // the queue is empty.
    while (!m_queue.isEmpty() && !isLoading()) {
        const QString path = m_queue.takeFirst();
        // The file after it is read meanwhile.
        if (!m_load->start(path, m_queue.value(0)))
            continue;
        // Marks the running load as joining the chart. It also blocks FileLoad and shows a busy
        // cursor until the load ends.
        m_loadingAdd = true;
        showBanner(QStringLiteral("Data Loading ..."));
        action(GViewCommand::FileLoad)->setEnabled(false);
        setCursor(Qt::BusyCursor);
    }
    // If every remaining path failed to start, files added earlier in the batch are still drawn
    // here.
    if (!isLoading())
        drawAddedFiles(); // none of the files left could be read
}

void frmGV_Main::setLayout(XLayout layout)
{
    // The layout is always stored, but the chart is redrawn only while several files are shown.
    m_document.setLayout(layout);
    if (m_document.isOverlay())
        RebuildChart();
}

void frmGV_Main::rebuildOverlay()
{
    // Each file gives kSeriesCount series that share its x column. With 2 files and 3 series, that
    // is 6 series, and series f*3+s belongs to file f. lent.owner keeps the overlay alive while
    // the chart borrows its vectors.
    m_overlay = OverlayColumns::build(m_document);
    ChartData data;
    data.lent.owner = m_overlay;
    for (const OverlayColumns::File& file : m_overlay->files()) {
        for (int s = 0; s < ChartPlan::kSeriesCount; ++s) {
            data.lent.values.push_back(file.values[s]);
            data.lent.seriesX.push_back(file.x);
            data.lent.seriesCounts.push_back(file.x.size());
            data.lent.seriesAscending.push_back(file.sorted);
        }
    }
    // The shared count is the first series' length, or 0 when there are no files.
    data.lent.count = data.lent.seriesCounts.empty() ? 0 : data.lent.seriesCounts.front();
    // The lambda holds its own shared_ptr, so x text keeps working after m_overlay is replaced.
    data.xText = [columns = m_overlay](double x) { return columns->xText(x); };
    m_chart->setData(std::move(data));
    m_chart->setAxisAuto(ChartAxisId::X);

    const auto& files = m_overlay->files();
    for (int f = 0; f < int(files.size()); ++f)
        for (int s = 0; s < ChartPlan::kSeriesCount; ++s) {
            const int series = f * ChartPlan::kSeriesCount + s;
            m_chart->setSeriesLegend(
                series,
                QStringLiteral("%1 %2").arg(QLatin1String(ChartPlan::kLegends[s]), files[std::size_t(f)].caption));
            m_chart->setSeriesOnSecondary(series, ChartPlan::isOnSecondary(s));
        }
    // The time-of-day title applies only to the ByTimeOfDay layout when labels are not elapsed
    // time.
    const bool ofDay = m_document.layout() == XLayout::ByTimeOfDay && labelFormat() != XLabelFormat::ElapsedTime;
    m_chart->setAxisTitle(ChartAxisId::X, ofDay ? tr("Time of Day") : ChartPlan::xAxisTitle(labelFormat()));
    m_chart->setAxisTitle(ChartAxisId::Primary, QString::fromLatin1(ChartPlan::kPrimaryTitle));
    m_chart->setAxisTitle(ChartAxisId::Secondary, QString::fromLatin1(ChartPlan::kSecondaryTitle));
    // Only the first overlay checks Files, opens the dock and narrows it to 240 pixels. Later
    // rebuilds keep the user's choice.
    if (!m_overlayShown) {
        m_overlayShown = true;
        action(GViewCommand::Files)->setChecked(true);
        showFiles();
        // Narrow: the chart is what the user came for.
        resizeDocks({m_fileDock}, {240}, Qt::Horizontal);
    }
    // Colours, visibility and width are applied after setData because the series only exist from
    // then on.
    applySeriesColors();
    applySeriesVisibility();
    applyLineWidth();
    showFileList();
    m_filesReadout->setText(tr("Move the pointer over the chart for each file's values."));
    m_filesReadout->show();
}

void frmGV_Main::applyOverlayColors()
{
    for (int f = 0; f < int(m_overlay->files().size()); ++f)
        for (int s = 0; s < ChartPlan::kSeriesCount; ++s)
            m_chart->setSeriesColor(f * ChartPlan::kSeriesCount + s, seriesShade(m_document.fileColor(f), s));
}

void frmGV_Main::applyLineWidth()
{
    // The loop covers at least kSeriesCount series, even when the chart holds fewer, and gives all
    // of them the same width.
    for (int s = 0; s < std::max(m_chart->seriesCount(), int(ChartPlan::kSeriesCount)); ++s)
        m_chart->setSeriesLineWidth(s, m_document.shown().lineWidth);
}

void frmGV_Main::showFileList()
{
    QList<FileListPanel::Entry> entries;
    // Each entry holds the caption, the file's path, its colour and whether it is in the window.
    for (int f = 0; f < m_document.fileCount(); ++f)
        entries.append({m_document.fileCaption(f), m_document.fileRange(f).store()->FilePath, m_document.fileColor(f),
                        m_document.isFileInWindow(f)});
    m_fileList->setFiles(entries);
}

void frmGV_Main::showFiles()
{
    showFileList();
    // The dock's visibility follows the Files check.
    m_fileDock->setVisible(action(GViewCommand::Files)->isChecked());
}

void frmGV_Main::removeFile(int file)
{
    // The last file is never removed.
    if (m_document.fileCount() <= 1)
        return; // the last file goes only when another is opened
    m_document.removeFile(file);
    // Panel 0 is refreshed because a removal or move can change which file's store the document
    // reports.
    m_panels[0]->setText(m_document.store().FilePath);
    // When only one file is left, the overlay ends, so Files is unchecked and the dock hidden.
    if (!m_document.isOverlay()) {
        action(GViewCommand::Files)->setChecked(false);
        showFiles();
    }
    RebuildChart();
    showFileList();
    emit filesChanged();
}

void frmGV_Main::moveFile(int from, int to)
{
    m_document.moveFile(from, to);
    m_panels[0]->setText(m_document.store().FilePath);
    RebuildChart();
    // Keeps the moved file selected at its new row.
    m_fileList->setCurrentFile(to);
    emit filesChanged();
}

void frmGV_Main::pickFileColor(int file)
{
    // A missing picker or a cancelled pick (an invalid colour) changes nothing. The chart is
    // recoloured only when an overlay exists.
    const QColor color = m_env.pickColor ? m_env.pickColor(m_document.fileColor(file), this) : QColor();
    if (!color.isValid())
        return;
    m_document.setFileColor(file, color);
    if (m_overlay)
        applyOverlayColors();
    showFileList();
}

void frmGV_Main::overlayReadout(double x)
{
    m_panels[3]->setText(m_overlay->xText(x));
    // The decimals are clamped to 0..kMaxAxisDecimals; series 2 always uses kSecondaryDecimals.
    const int decimals = std::clamp(m_document.shown().primaryDecimals, 0, ChartPlan::kMaxAxisDecimals);
    QStringList parts;
    const auto& files = m_overlay->files();
    for (int f = 0; f < int(files.size()); ++f) {
        const OverlayColumns::File& file = files[std::size_t(f)];
        // The caption is HTML-escaped because the label shows rich text.
        QString part = QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2:")
                           .arg(m_document.fileColor(f).name(), file.caption.toHtmlEscaped());
        const qsizetype point = m_overlay->pointAt(f, x);
        for (int s = 0; s < ChartPlan::kSeriesCount; ++s) {
            // Hidden series are skipped by their overall index f*kSeriesCount+s.
            if (!m_document.isSeriesShown(f * ChartPlan::kSeriesCount + s))
                continue;
            // A negative point means the file has no sample at x, and each shown series then reads
            // "-".
            const double v = point < 0 ? NoValue : file.values[s][point];
            part += QStringLiteral(" %1 %2").arg(
                QLatin1String(ChartPlan::kLegends[s]),
                v == NoValue ? QStringLiteral("-")
                             : ChartPlan::readoutNumber(v, s == 2 ? ChartPlan::kSecondaryDecimals : decimals));
        }
        parts.append(part);
    }
    m_filesReadout->setText(parts.join(QStringLiteral(" &nbsp; ")));
}

QString frmGV_Main::filesReadout() const
{
    // Returns the label only while an overlay exists; otherwise it is empty.
    return m_overlay ? m_filesReadout->text() : QString();
}
