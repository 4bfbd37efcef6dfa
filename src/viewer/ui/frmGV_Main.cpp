/*
 * The viewer's main window. It builds the chart, menus, toolbar and status bar from the command
 * table, and it sends every triggered action through one gate: wait for a running load, check what
 * the command needs, then call the handler registered for that command. Files load in a
 * BackgroundLoad. loadFinished either selects the new file or adds it to the files already shown,
 * and it works through a queue of files still to load, drawing once when the last one is in.
 * RebuildChart turns the document's selected range into chart data. Each settings dialog reads the
 * document, writes back only on acceptance, and reapplies its part of the chart.
 */
#include "viewer/ui/frmGV_Main.h"

#include "chart/Chart.h"
#include "shared/ui/HomePage.h"
#include "shared/ui/frmVZ3_About.h"
#include "viewer/ChartPlan.h"
#include "viewer/DataFileLoader.h"
#include "viewer/XScaleCheck.h"
#include "viewer/YAxisRange.h"
#include "viewer/ui/BackgroundLoad.h"
#include "viewer/ui/frmGV_DispEnable.h"
#include "viewer/ui/frmGV_GHeader.h"
#include "viewer/ui/frmGV_LineColor.h"
#include "viewer/ui/frmGV_SelectDate.h"
#include "viewer/ui/frmGV_XAngle.h"
#include "viewer/ui/frmGV_XScale.h"
#include "viewer/ui/frmGV_YResolve.h"
#include "viewer/ui/frmGV_YScale.h"

#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Both sides mark a missing point with the same value, so samples go to the chart without any
// translation.
static_assert(NoValue == kNoValue, "the viewer and the chart mark missing points alike");

const QString frmGV_Main::kCaption = QStringLiteral("VZ3 Graph Viewer EV2.0.0");

namespace {

// A short line of the given width, for the thickness buttons.
QIcon thicknessIcon(int width)
{
    QPixmap pixmap(28, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), width * 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 8), QPointF(25, 8));
    return QIcon(pixmap);
}

QString localFileOf(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    // The first local file among the URLs wins; any URL that is not a local file is skipped, and
    // the result is empty when there is none.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

} // namespace

frmGV_Main::frmGV_Main(GViewEnvironment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_env(std::move(environment))
    , m_document([this](const QString& name) { return m_env.folder.cfgFile(name); })
    , m_opener(std::make_unique<DocumentOpener>(m_env.desktop))
{
    setObjectName(QStringLiteral("frmGV_Main"));
    setWindowTitle(kCaption);
    setAcceptDrops(true);

    // The chart comes first: the commands installed below and loadSettings both use m_chart.
    buildChart();
    buildMenusAndToolbar();
    buildStatusBar();

    // A single-shot 50 ms timer; startApplyRange restarts it, so several requests within 50 ms
    // lead to one ApplyRange.
    tmrApplyXScale = new QTimer(this);
    tmrApplyXScale->setSingleShot(true);
    tmrApplyXScale->setInterval(50);
    connect(tmrApplyXScale, &QTimer::timeout, this, &frmGV_Main::ApplyRange);
    m_load = new BackgroundLoad(this);
    connect(m_load, &BackgroundLoad::finished, this, &frmGV_Main::loadFinished);

    // This needs the actions made by buildMenusAndToolbar, because it sets their check marks.
    installCoreCommands();
    buildFileList();
    buildFollowAndStats();
    // The output commands need the chart, and their handlers go into the same table;
    // setCommandHandler overwrites, so a command registered twice keeps the later handler.
    m_output = std::make_unique<ViewerOutputCommands>(
        m_document, *m_chart, [this](const QString& text) { showBanner(text); }, m_env, this);
    for (auto& [command, handler] : m_output->handlers())
        setCommandHandler(command, std::move(handler));
    // This comes last: it checks layout actions and applies scales, series and colours to the
    // chart that is already built.
    loadSettings();
    // Wide enough for the whole toolbar: a button behind the overflow arrow is one nobody finds.
    resize(qMax(1100, sizeHint().width()), 720);
}

frmGV_Main::~frmGV_Main() = default;

void frmGV_Main::showBanner(const QString& text)
{
    // An empty text hides the banner; the output commands use this same function as their banner.
    lblMSG->setText(text);
    lblMSG->setVisible(!text.isEmpty());
}

QString frmGV_Main::cfg(const char* name) const
{
    return m_env.folder.cfgFile(QLatin1String(name));
}

// ---- layout -------------------------------------------------------------------------------------------

void frmGV_Main::buildChart()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    lblMSG = new QLabel(central);
    lblMSG->setObjectName(QStringLiteral("lblMSG"));
    lblMSG->setAlignment(Qt::AlignCenter);
    lblMSG->setStyleSheet(QStringLiteral("QLabel { background: #FFF4C0; color: #303030; border: 1px solid #C8B060;"
                                         " padding: 4px; font-weight: bold; }"));
    lblMSG->hide();
    m_chart = new Chart(central);
    m_chart->setObjectName(QStringLiteral("Chart1"));
    m_chart->setBackgroundColor(QColor(0xF2, 0xF3, 0xF5));
    column->addWidget(lblMSG);
    column->addWidget(m_chart, 1);
    setCentralWidget(central);
    // Mouse moves drive the status bar readout; leaving the chart hides both cursor lines.
    connect(m_chart, &Chart::mouseMoved, this, &frmGV_Main::cursorReadout);
    connect(m_chart, &Chart::mouseLeft, this, [this] {
        m_chart->setCursorVisible(ChartCursorId::Vertical, false);
        m_chart->setCursorVisible(ChartCursorId::Horizontal, false);
    });
}

void frmGV_Main::buildMenusAndToolbar()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QMenu* graph = menuBar()->addMenu(QStringLiteral("&Graph"));
    QMenu* print = menuBar()->addMenu(QStringLiteral("&Print"));
    QMenu* helper = menuBar()->addMenu(QStringLiteral("&Helper"));
    QMenu* labelFormat = new QMenu(QStringLiteral("X Label Format"), graph);
    labelFormat->setObjectName(QStringLiteral("mGraphTime"));
    QMenu* xLayout = new QMenu(QStringLiteral("X Layout of Files"), graph);
    xLayout->setObjectName(QStringLiteral("mGraphLayout"));
    // The menus are indexed by int(spec.menu), so this order has to match GViewMenu's values.
    QMenu* menus[] = {file, graph, labelFormat, print, helper, xLayout};
    auto* formats = new QActionGroup(this);
    auto* layouts = new QActionGroup(this);

    Toolbar1 = addToolBar(QStringLiteral("Toolbar"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);

    for (const GViewCommandSpec& spec : gviewCommands()) {
        QMenu* menu = menus[int(spec.menu)];
        if (spec.menuSeparatorBefore)
            menu->addSeparator();
        // Each submenu is added to Graph when its first entry arrives, so it takes that place in
        // the Graph menu.
        if (spec.menu == GViewMenu::XLabelFormat && labelFormat->isEmpty())
            graph->addMenu(labelFormat);
        if (spec.menu == GViewMenu::XLayout && xLayout->isEmpty())
            graph->addMenu(xLayout);
        QAction* a = menu->addAction(QString::fromUtf8(spec.menuCaption));
        a->setObjectName(QString::fromLatin1(spec.menuObject));
        a->setCheckable(spec.checkable);
        if (!spec.shortcut.isEmpty()) {
            a->setShortcut(spec.shortcut);
            // An application shortcut works while any window of the application is active, not
            // only while this one is.
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        if (spec.menu == GViewMenu::XLabelFormat)
            formats->addAction(a);
        if (spec.menu == GViewMenu::XLayout)
            layouts->addAction(a);
        const GViewCommand command = spec.command;
        // Every action shares this gate, whether it comes from the menu, the toolbar, a shortcut
        // or run().
        connect(a, &QAction::triggered, this, [this, command] {
            const GViewCommandSpec* s = nullptr;
            for (const GViewCommandSpec& c : gviewCommands())
                if (c.command == command)
                    s = &c;
            // The load's end would replace the samples under the command's dialogs: it runs then.
            if (isLoading() && waitsForLoad(command)) {
                // A command asked for twice while waiting runs only once, in the order it was
                // first asked for.
                if (!m_waiting.contains(command))
                    m_waiting.append(command);
                return;
            }
            const bool ready = s->needs == GViewNeeds::Nothing || (s->needs == GViewNeeds::File && m_document.hasFile())
                || (s->needs == GViewNeeds::Samples && m_document.hasSamples());
            if (!ready) {
                // A label format chosen before any load leaves the check mark where it was.
                if (s->menu == GViewMenu::XLabelFormat)
                    setLabelFormat(m_document.range.format());
                return;
            }
            // A command without a handler gives an empty function from value() and does nothing.
            if (const CommandHandler handler = m_handlers.value(int(command)))
                handler();
        });
        m_actions.insert(int(command), a);
        if (spec.toolbarKey) {
            if (spec.toolbarSeparatorBefore)
                Toolbar1->addSeparator();
            // The button shows its own short text; the toolbar key goes into the action's data and
            // into the button's object name, which is how toolButton() finds the button.
            a->setIconText(QString::fromLatin1(spec.buttonText));
            a->setToolTip(QString::fromLatin1(spec.tooltip));
            a->setData(QString::fromLatin1(spec.toolbarKey));
            Toolbar1->addAction(a);
            Toolbar1->widgetForAction(a)->setObjectName(QStringLiteral("btn") + QLatin1String(spec.toolbarKey));
        }
    }

    // The line thickness buttons stand at the toolbar's right end.
    auto* spacer = new QWidget(Toolbar1);
    // The expanding spacer pushes the thickness buttons that follow to the right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar1->addWidget(spacer);
    auto* thickness = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        optThick[i] = new QAction(thicknessIcon(i + 1), QStringLiteral("Line width %1").arg(i + 1), this);
        optThick[i]->setObjectName(QStringLiteral("optThick_%1").arg(i));
        optThick[i]->setCheckable(true);
        thickness->addAction(optThick[i]);
        Toolbar1->addAction(optThick[i]);
        if (auto* b = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(optThick[i])))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(optThick[i], &QAction::triggered, this, [this, i] {
            // Button i sets a width of i+1, that is 1 to 3.
            m_document.setLineWidth(i + 1);
            applyLineWidth();
        });
    }
    // This only sets the check mark; the document's line width is not touched here.
    optThick[0]->setChecked(true);
}

void frmGV_Main::buildStatusBar()
{
    // Panel 1 shows the file path, panel 4 the X label, panel 6 the Y1 value and panel 8 the Y2
    // value, with fixed captions in panels 3, 5 and 7. Panel 1 has width 0, so it gets stretch 1
    // and takes the spare room.
    const char* fixed[] = {nullptr, nullptr, "X", nullptr, "Y1", nullptr, "Y2", nullptr};
    const int widths[] = {0, 40, 20, 150, 24, 80, 24, 80};
    for (int i = 0; i < 8; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        if (fixed[i]) {
            m_panels[i]->setText(QString::fromLatin1(fixed[i]));
            m_panels[i]->setAlignment(Qt::AlignCenter);
        }
        if (widths[i] > 0)
            m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(m_panels[i], widths[i] > 0 ? 0 : 1);
    }
}

QToolButton* frmGV_Main::toolButton(const QString& key) const
{
    return Toolbar1->findChild<QToolButton*>(QStringLiteral("btn") + key);
}

QAction* frmGV_Main::thicknessAction(int index) const
{
    // Out of range gives null.
    return index >= 0 && index < 3 ? optThick[index] : nullptr;
}

QString frmGV_Main::statusText(int panel) const
{
    // Panels are numbered from 1 to 8, as in their object names; any other number gives an empty
    // string.
    return panel >= 1 && panel <= 8 ? m_panels[panel - 1]->text() : QString();
}

// ---- commands -----------------------------------------------------------------------------------------

void frmGV_Main::setCommandHandler(GViewCommand command, CommandHandler handler)
{
    m_handlers[int(command)] = std::move(handler);
}

void frmGV_Main::run(GViewCommand command)
{
    // Triggering the action runs the command through the same gate as a click would; a command
    // with no action is ignored.
    if (QAction* a = action(command))
        a->trigger();
}

void frmGV_Main::runKey(const QString& key)
{
    // A key that maps to no command does nothing.
    if (const auto command = commandOfKey(key))
        run(*command);
}

void frmGV_Main::installCoreCommands()
{
    using C = GViewCommand;
    const std::pair<C, CommandHandler> handlers[] = {
        {C::FileLoad, [this] { OpenDataFile(); }},
        {C::AddFile, [this] { addFiles(); }},
        {C::OpenFolder, [this] { openFolder(); }},
        {C::Files, [this] { showFiles(); }},
        {C::LayoutByTime, [this] { setLayout(XLayout::ByTime); }},
        {C::LayoutByTimeOfDay, [this] { setLayout(XLayout::ByTimeOfDay); }},
        {C::Quit, [this] { close(); }},
        {C::Enable, [this] { showDisplayEnable(); }},
        {C::LineColor, [this] { showLineColor(); }},
        {C::TimeDT, [this] { setLabelFormat(XLabelFormat::DateTime); }},
        {C::TimeT, [this] { setLabelFormat(XLabelFormat::Time); }},
        {C::TimeRT, [this] { setLabelFormat(XLabelFormat::ElapsedTime); }},
        {C::Zoom, [this] { toggle(C::Zoom); }},
        {C::Graph3D, [this] { toggle(C::Graph3D); }},
        {C::Cluster, [this] { toggle(C::Cluster); }},
        {C::ScrollBar, [this] { toggle(C::ScrollBar); }},
        {C::XLabelAngle, [this] { showXLabelAngle(); }},
        {C::YScale, [this] { showYScale(); }},
        {C::XScale, [this] { showXScale(); }},
        {C::YResolve, [this] { showYResolve(); }},
        {C::Header, [this] { showGraphTitle(); }},
        {C::About,
         [this] {
             frmVZ3_About about(kCaption, loadHomePage(cfg(kHomePageCfgName)), m_env.desktop.openUrl, this);
             about.exec();
         }},
        {C::Help,
         [this] {
             m_opener->OpenWithAssociatedApp(m_env.folder.programFile(QStringLiteral("Help/VZ3EV_GView.html")),
                                             m_env.folder.programDir());
         }},
    };
    for (const auto& [command, handler] : handlers)
        setCommandHandler(command, handler);

    // Start states: 3D and cluster on, zoom and scroll bar off, date/time labels, no export before a load.
    action(C::Graph3D)->setChecked(true);
    action(C::Cluster)->setChecked(true);
    action(C::TimeDT)->setChecked(true);
    // The data exports stay disabled until loadFinished enables them for a loaded file.
    action(C::SaveText)->setEnabled(false);
    action(C::SaveExcel)->setEnabled(false);
    m_chart->set3D(m_document.shown().threeD);
    m_chart->setCluster(m_document.shown().cluster);
}

void frmGV_Main::toggle(GViewCommand command)
{
    // A checkable action has already flipped when triggered fires, so isChecked is the new state.
    const bool on = action(command)->isChecked();
    // shown is read after each setter, so the chart follows what the document kept, which may
    // differ from on.
    const ViewerDocument::Shown& shown = m_document.shown();
    switch (command) {
    case GViewCommand::Zoom:
        m_document.setZoom(on);
        m_chart->setZoomEnabled(shown.zoom);
        break;
    case GViewCommand::Graph3D:
        m_document.set3D(on);
        m_chart->set3D(shown.threeD);
        // Cluster is offered only in 3D; its own state is kept meanwhile.
        action(GViewCommand::Cluster)->setEnabled(shown.threeD);
        break;
    case GViewCommand::Cluster:
        m_document.setCluster(on);
        m_chart->setCluster(shown.cluster);
        break;
    case GViewCommand::ScrollBar:
        m_document.setScrollBar(on);
        m_chart->setScrollBarVisible(shown.scrollBar);
        break;
    default:
        break;
    }
}

void frmGV_Main::setLabelFormat(XLabelFormat format)
{
    const GViewCommand commands[] = {GViewCommand::TimeDT, GViewCommand::TimeT, GViewCommand::TimeRT};
    // The array follows XLabelFormat's order, so the format's value picks its command.
    action(commands[int(format)])->setChecked(true);
    // Without a file, choosing the same format again does nothing, and a new format is only
    // stored; with a file, the format is set and the chart is rebuilt every time.
    if (m_document.range.format() == format && !m_document.hasFile())
        return;
    m_document.setLabelFormat(format);
    if (m_document.hasFile())
        RebuildChart();
}

// ---- settings at start-up -----------------------------------------------------------------------------

void frmGV_Main::loadSettings()
{
    m_document.loadSettings();
    // The check mark follows the layout the document loaded.
    action(m_document.layout() == XLayout::ByTime ? GViewCommand::LayoutByTime : GViewCommand::LayoutByTimeOfDay)
        ->setChecked(true);
    m_chart->setXLabelAngle(m_document.shown().xLabelAngle);
    applyScales();
    // The empty chart is built first, so that visibility and colours below apply to its
    // kSeriesCount series.
    emptyChart();
    applySeriesVisibility();
    applySeriesColors();
}

void frmGV_Main::emptyChart()
{
    const QCursor busy(Qt::WaitCursor);
    setCursor(busy);
    // kEmptyPoints points across kSeriesCount series give a placeholder chart, with the X axis
    // fixed from 0 to kEmptyPoints.
    m_chart->beginData(ChartPlan::kSeriesCount, ChartPlan::kEmptyPoints);
    m_chart->endData();
    m_chart->setAxisRange(ChartAxisId::X, 0, ChartPlan::kEmptyPoints);
    applySeriesLook();
    m_chart->setCluster(m_document.shown().cluster);
    m_chart->setAxisDecimals(ChartAxisId::Primary, m_document.shown().primaryDecimals);
    m_chart->setAxisDecimals(ChartAxisId::Secondary, ChartPlan::kSecondaryDecimals);
    unsetCursor();
}

void frmGV_Main::applySeriesLook()
{
    for (int s = 0; s < ChartPlan::kSeriesCount; ++s) {
        // The legend and the axis of each series come from ChartPlan by series index.
        m_chart->setSeriesLegend(s, QString::fromLatin1(ChartPlan::kLegends[s]));
        m_chart->setSeriesOnSecondary(s, ChartPlan::isOnSecondary(s));
    }
    m_chart->setAxisTitle(ChartAxisId::X, ChartPlan::xAxisTitle(m_document.range.format()));
    m_chart->setAxisTitle(ChartAxisId::Primary, QString::fromLatin1(ChartPlan::kPrimaryTitle));
    m_chart->setAxisTitle(ChartAxisId::Secondary, QString::fromLatin1(ChartPlan::kSecondaryTitle));
}

void frmGV_Main::applyScales()
{
    const ViewerDocument::Shown& shown = m_document.shown();
    const std::pair<ChartAxisId, std::optional<ChartPlan::AxisRange>> axes[] = {
        {ChartAxisId::Primary, shown.primary}, {ChartAxisId::Secondary, shown.secondary}};
    for (const auto& [axis, range] : axes) {
        // A fixed range is applied as stored; no range means the axis scales itself from the data.
        if (range)
            m_chart->setAxisRange(axis, range->min, range->max);
        else
            m_chart->setAxisAuto(axis);
    }
    m_chart->setTitle(shown.title);
}

void frmGV_Main::applySeriesVisibility()
{
    // Several files: the table's row f switches file f's series.
    const int count = m_overlay ? m_chart->seriesCount() : ChartPlan::kSeriesCount;
    for (int s = 0; s < count; ++s)
        m_chart->setSeriesVisible(s, m_document.isSeriesShown(s));
}

void frmGV_Main::applySeriesColors()
{
    if (m_overlay) {
        applyOverlayColors();
        return;
    }
    for (int s = 0; s < ChartPlan::kSeriesCount; ++s)
        m_chart->setSeriesColor(s, m_document.shown().colors[std::size_t(s)]);
}

// ---- data ---------------------------------------------------------------------------------------------

void frmGV_Main::RebuildChart()
{
    // Rescaling comes first, so applyScales draws with the new ranges.
    m_document.rescale();
    applyScales();
    // Several files take their own path and return early, leaving the overlay state as it is.
    if (m_document.isOverlay()) {
        rebuildOverlay();
        emit rangeChanged();
        return;
    }

    const SelectedRange& range = m_document.range;
    const qsizetype n = range.Count();
    ChartData data;
    // A run is lent to the chart without copying; any other selection is copied point by point
    // below.
    if (range.isRun()) {
        // A run of the store: the chart reads the store's columns, which stay as loaded.
        const SampleStore& store = *range.store();
        const std::size_t first = std::size_t(range.FirstIndex());
        // The owner keeps the store alive for as long as the chart holds pointers into it; each
        // pointer starts at the range's first index.
        data.lent.owner = range.sharedStore();
        data.lent.count = std::size_t(n);
        data.lent.values = {store.PV().data() + first, store.SV().data() + first, store.MV().data() + first};
    } else {
        // The copy uses the point index as X: for example 3 points give x = 0, 1, 2.
        data.values.assign(ChartPlan::kSeriesCount, std::vector<double>(std::size_t(n)));
        data.x.resize(std::size_t(n));
        for (qsizetype k = 0; k < n; ++k) {
            data.x[std::size_t(k)] = double(k);
            data.values[0][std::size_t(k)] = range.PV(k);
            data.values[1][std::size_t(k)] = range.SV(k);
            data.values[2][std::size_t(k)] = range.MV(k);
        }
    }
    // The chart asks only for the labels in sight; it keeps its own copy of the selection.
    data.labelOf = [snapshot = std::make_shared<const SelectedRange>(range)](int k) { return snapshot->XLabel(k); };
    m_chart->setData(std::move(data));
    m_chart->setAxisAuto(ChartAxisId::X);

    applySeriesLook();
    applySeriesVisibility();
    if (m_overlayShown) {
        // Back to one file: the series as they are without the others.
        m_overlayShown = false;
        m_overlay.reset();
        applySeriesColors();
        applyLineWidth();
        m_filesReadout->hide();
        action(GViewCommand::Files)->setChecked(false);
        showFiles();
    }
    emit rangeChanged();
}

void frmGV_Main::OpenDataFile()
{
    // The hook for several paths is used when it is set, and the single-path hook is the fallback;
    // with neither set, nothing happens.
    if (m_env.askOpenPaths) {
        const QStringList paths = m_env.askOpenPaths(this);
        if (!paths.isEmpty())
            loadFiles(paths, false);
        return;
    }
    const QString path = m_env.askOpenPath ? m_env.askOpenPath(this) : QString();
    if (!path.isEmpty())
        loadInBackground(path);
}

void frmGV_Main::loadInBackground(const QString& path)
{
    // The first queued path is passed along, or an empty string when the queue is empty; if start
    // refuses, no banner appears and File Load stays enabled.
    if (!m_load->start(path, m_queue.value(0)))
        return;
    // A load started here replaces the file instead of adding to it.
    m_loadingAdd = false;
    showBanner(QStringLiteral("Data Loading ..."));
    action(GViewCommand::FileLoad)->setEnabled(false);
    setCursor(Qt::BusyCursor);
}

bool frmGV_Main::isLoading() const
{
    return m_load->isRunning();
}

void frmGV_Main::loadFinished(const QString& path, const LoadResult& result)
{
    showBanner({});
    unsetCursor();
    action(GViewCommand::FileLoad)->setEnabled(true);
    // After this handler: a waiting command's dialog must not run inside the load's signal.
    if (!m_waiting.isEmpty())
        QTimer::singleShot(0, this, &frmGV_Main::runWaiting);
    if (result.outcome == LoadOutcome::Cancelled) {
        m_queue.clear(); // Cancel stops the files waiting too
        drawAddedFiles();
        return;
    }
    // The next of several files starts once this one is in (a failure does not stop the others).
    const auto next = qScopeGuard([this] {
        if (m_queue.isEmpty())
            drawAddedFiles();
        else
            QTimer::singleShot(0, this, &frmGV_Main::startNextLoad);
    });
    if (result.outcome != LoadOutcome::Loaded) {
        if (m_env.message)
            m_env.message(this, loadFailureText(result, path));
        return;
    }
    // A file is added only when one is already shown; otherwise it becomes the selected file
    // below.
    if (m_loadingAdd && m_document.hasFile()) {
        // The settings are written once the last of the files is in: each write waits for the disk.
        if (!m_document.addFile(result.store, false)) {
            if (m_env.message)
                m_env.message(
                    this, tr("At most %1 files are shown on one chart; %2 was not added.").arg(kMaxFiles).arg(path));
            return;
        }
        // Drawn once the last of the files waiting is in, not once per file.
        m_filesAdded = true;
        return;
    }
    // selectAll replaces the selection with the whole new file, and panel 1 shows its path.
    m_document.selectAll(result.store);
    m_panels[0]->setText(m_document.store().FilePath);
    // The selection starts with date and time labels; the chart is built once, below (with more
    // files on their way, once they are all in).
    action(GViewCommand::TimeDT)->setChecked(true);
    if (m_queue.isEmpty())
        RebuildChart();
    else
        m_filesAdded = true;
    // The data exports become available once a file is in.
    action(GViewCommand::SaveText)->setEnabled(true);
    action(GViewCommand::SaveExcel)->setEnabled(true);
    emit dataLoaded();
}

void frmGV_Main::runWaiting()
{
    // On what the load gave, or on the file before it when the load failed or was cancelled.
    while (!m_waiting.isEmpty() && !isLoading())
        run(m_waiting.takeFirst());
}

void frmGV_Main::startApplyRange()
{
    // Restarting the timer folds quick repeated changes into one rebuild.
    tmrApplyXScale->start();
}

void frmGV_Main::ApplyRange()
{
    // Stopping the timer covers a direct call, so the rebuild does not run a second time when the
    // timer fires.
    tmrApplyXScale->stop();
    m_document.applyRange();
    RebuildChart();
}

void frmGV_Main::cursorReadout(QPoint pixel)
{
    // Only the pixel's place in the plot comes from the chart; what it shows comes from the document.
    const double x = m_chart->xValueAt(pixel);
    // With several files the X readout goes to the overlay; with one file panel 4 shows the label
    // of the point under the cursor.
    if (m_overlay)
        overlayReadout(x);
    else
        m_panels[3]->setText(m_document.pointLabel(ChartPlan::pointIndexAt(x)));
    const double y1 = m_chart->primaryValueAt(pixel);
    // The readout's decimals are clamped to the range 0 to kMaxAxisDecimals.
    const int decimals = std::clamp(m_document.shown().primaryDecimals, 0, ChartPlan::kMaxAxisDecimals);
    m_panels[5]->setText(ChartPlan::readoutNumber(y1, decimals));
    m_panels[7]->setText(ChartPlan::readoutNumber(m_chart->secondaryValueAt(pixel), ChartPlan::kSecondaryDecimals));
    for (ChartCursorId c : {ChartCursorId::Vertical, ChartCursorId::Horizontal}) {
        m_chart->setCursorPen(c, QColor(0xFF, 0, 0), Qt::DotLine);
        // The vertical cursor is placed at X and the horizontal one at the value on the primary
        // axis.
        m_chart->setCursorPosition(c, c == ChartCursorId::Vertical ? x : y1);
        m_chart->setCursorVisible(c, true);
    }
}

void frmGV_Main::dragEnterEvent(QDragEnterEvent* event)
{
    // The drag is accepted only when it carries at least one local file.
    if (!localFileOf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmGV_Main::dropEvent(QDropEvent* event)
{
    const QString path = localFileOf(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // With Ctrl or Shift held the dropped files join the chart.
    if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        QStringList paths;
        // Every local file is collected in drop order; URLs that are not local files are left out.
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        loadFiles(paths, true);
        return;
    }
    // A plain drop loads only the first local file.
    loadInBackground(path);
}

// ---- settings dialogs ---------------------------------------------------------------------------------

void frmGV_Main::showDisplayEnable()
{
    DisplayEnableTable table = m_document.displayEnable();
    // Several files: a row for each, its series shown until switched off.
    while (m_document.isOverlay() && int(table.rows.size()) < m_document.fileCount())
        table.rows.push_back({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    frmGV_DispEnable dialog(table, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The table is stored only on OK, then visibility is applied to the chart.
    m_document.setDisplayEnable(dialog.table());
    applySeriesVisibility();
}

void frmGV_Main::showLineColor()
{
    SeriesColorTable current;
    current.colors = m_document.shown().colors;
    frmGV_LineColor dialog(current, m_env.pickColor, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_document.setSeriesColors(dialog.colors());
    applySeriesColors();
}

void frmGV_Main::showGraphTitle()
{
    frmGV_GHeader dialog(m_document.shown().title, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_document.setTitle(dialog.title());
    // The chart takes the title back from the document, not from the dialog.
    m_chart->setTitle(m_document.shown().title);
}

void frmGV_Main::showYScale()
{
    // An axis scaled from the data opens on the range it is drawn with.
    frmGV_YScale dialog(YAxisRange::inEffect(m_document, false), YAxisRange::inEffect(m_document, true), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Applied as typed; equal values are widened only at the next rebuild.
    m_document.setTypedScales(dialog.texts());
    applyScales();
}

void frmGV_Main::showYResolve()
{
    frmGV_YResolve dialog(m_document.yDecimals(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_document.setYDecimals(dialog.decimals());
    m_chart->setAxisDecimals(ChartAxisId::Primary, m_document.shown().primaryDecimals);
}

void frmGV_Main::showXLabelAngle()
{
    frmGV_XAngle dialog(m_document.xLabelAngle(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_document.setXLabelAngle(dialog.angle());
    m_chart->setXLabelAngle(m_document.shown().xLabelAngle);
}

void frmGV_Main::showXScale()
{
    const SampleStore& store = m_document.store();
    // The dialog's opening values are worked out from the loaded file and the current range ends.
    const XScaleCheck::Opening shown = XScaleCheck::opening(store, m_document.range.RangeStart,
                                                            m_document.range.RangeEnd);
    const frmGV_XScale::Input input{shown.firstTime, shown.lastTime,       shown.rangeStart,
                                    shown.rangeEnd,  store.firstSeconds(), store.lastSeconds()};
    const auto pickDate = [this](const QString& recvDate, QWidget* parent) {
        // The calendar takes today from the environment when it is set, and from the system date
        // otherwise.
        frmGV_SelectDate calendar(recvDate, m_env.today ? m_env.today() : QDate::currentDate(), parent);
        calendar.exec();
        return calendar.result();
    };
    frmGV_XScale dialog(input, pickDate, m_env.message, this);
    // The store is captured before the modal dialog runs, so the two pointers can be compared once
    // it closes.
    const std::shared_ptr<const SampleStore> checkedAgainst = m_document.range.sharedStore();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The entries were checked against the file the dialog opened on; another may have come since.
    if (m_document.range.sharedStore() != checkedAgainst) {
        if (m_env.message)
            m_env.message(this, tr("Another file was loaded meanwhile; the range was not applied."));
        return;
    }
    // The new ends are stored now and applied through the timer, which runs ApplyRange after this
    // handler returns.
    m_document.range.RangeStart = dialog.rangeStart();
    m_document.range.RangeEnd = dialog.rangeEnd();
    startApplyRange();
}
