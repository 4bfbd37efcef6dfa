/*
 * Builds the main window's three columns, its menus and side buttons from the mainCommands table,
 * and its status bar, then connects the station's poll engine, status presenter, lamps and trend
 * signals to those widgets. The Station is created first so that the port, engine and writer
 * pointers exist before anything is built or wired. Every operator command passes through run,
 * which asks the lock first. SetOnline decides which commands are enabled, whether the refresh
 * timer runs and which centre page shows. closeEvent asks for confirmation, then stops publishing,
 * closes the port and saves the window placement.
 */
#include "shell/ui/frmVZ3_Main.h"

#include "link/MeterRoster.h"
#include "link/PollEngine.h"
#include "link/ui/ActivityLamps.h"
#include "link/ui/CommMonitorPanel.h"
#include "link/ui/CounterTable.h"
#include "link/ui/LinkLampsPanel.h"
#include "link/ui/LinkStatusPresenter.h"
#include "link/ui/MeterSelectPanel.h"
#include "link/ui/MeterStatusTable.h"
#include "link/ui/PortCaptions.h"
#include "link/ui/frmVZ3_SetEnv.h"
#include "link/ui/frmVZ3_SetPort.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"
#include "logging/ui/frmVZ3_Set_DSave.h"
#include "link/WriteHandOff.h"
#include "monitor/MainViewReading.h"
#include "monitor/PrinterKeys.h"
#include "monitor/ui/frmVZ3_Multi.h"
#include "monitor/TrendScale.h"
#include "monitor/ui/MeterViewPanel.h"
#include "monitor/ui/SingleMeterPanel.h"
#include "monitor/ui/TrendPanel.h"
#include "publish/MosquittoClient.h"
#include "publish/ui/PublishControl.h"
#include "shared/Clock.h"
#include "shared/SettingsFile.h"
#include "shared/ui/HomePage.h"
#include "shared/ui/frmVZ3_About.h"
#include "setup/ui/frmVZ3_Parameter.h"
#include "shell/WindowPlacement.h"
#include "shell/ui/LockCommand.h"
#include "station/StationSettings.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// Used as the window title and handed to the About dialog.
const QString kCaption = QStringLiteral("VZ3 EV2.0.0");

/// The centre of the window while no meter panel is shown.
class CentrePicture final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The title is drawn 40 pixels above the centre and the hint 50 below it, so both can use
    // AlignCenter on shifted copies of the same rect without overlapping.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x10, 0x18, 0x48));
        g.setColorAt(1, QColor(0x02, 0x04, 0x18));
        p.fillRect(rect(), g);
        QFont big = font();
        big.setPointSize(40);
        big.setBold(true);
        p.setFont(big);
        p.setPen(QColor(0xC0, 0xC0, 0xFF));
        p.drawText(rect().adjusted(0, -40, 0, -40), Qt::AlignCenter, QStringLiteral("VZ3"));
        QFont small = font();
        small.setPointSize(12);
        p.setFont(small);
        p.setPen(QColor(0x90, 0x98, 0xD0));
        p.drawText(rect().adjusted(0, 50, 0, 50), Qt::AlignCenter,
                   QStringLiteral("Temperature controller monitor\nPress F5 to open the port"));
    }
};

// Every group label gets the same object name, lblMenu, so a lookup by that name finds only the
// first one.
QLabel* groupLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("lblMenu"));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: black; color: #00FF00; font-weight: bold; padding: 3px; }"));
    return l;
}

// Includes a disabled look because SetOnline disables side buttons by link state.
QString sideButtonStyle()
{
    return QStringLiteral("QPushButton { background: #FFBC12; color: #202020; border: 1px solid #A07000;"
                          " border-radius: 4px; padding: 6px 4px; font-weight: bold; }"
                          "QPushButton:hover { background: #FFCC44; }"
                          "QPushButton:pressed { background: #E0A000; }"
                          "QPushButton:disabled { background: #E8DCC0; color: #A09070; border-color: #C8B890; }");
}

} // namespace

// m_env and m_context are declared before m_station, so they are built before it and destroyed
// after it, and the Station can keep its references to m_context.link and m_context.log. makePort
// is called only once here, and the station takes the port it returns.
frmVZ3_Main::frmVZ3_Main(Vz3Environment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("frmVZ3_Main"));
    setWindowTitle(kCaption);
    m_station = std::make_unique<Station>(
        m_context.link, m_context.log, *m_env.clock, m_env.makePort(),
        [] { return std::make_unique<MosquittoClient>(); }, m_env.folder.programDir());
    // Raw pointers into the station; they stay valid only as long as m_station lives.
    m_port = &m_station->port();
    m_engine = &m_station->engine();
    m_writer = &m_station->logWriter();
    m_opener = std::make_unique<DocumentOpener>(m_env.desktop);

    // The order matters: buildMenusAndSideButtons indexes the btnMenu list filled by buildLayout,
    // buildStatusBar needs m_station->publisher(), and wireEngine writes into the m_panels labels
    // that buildStatusBar creates.
    buildLayout();
    buildMenusAndSideButtons();
    buildStatusBar();
    wireEngine();

    // SetOnline starts and stops this timer, so it runs only while the link is up.
    tmrRefresh = m_env.clock->createTimer(50, [this] { refreshTick(); });

    // load ends with SetOnline(false), so the picture page shows and the commands are in their
    // link-down state before the window is placed.
    load();
    placeWindow();
}

// Passes the remembered rect (or none) and the 1180×780 default to WindowPlacement::fit, inside
// the available area shrunk by the frame allowance. For example, an available area of 1920×1040
// becomes 1904×1000. If there is no screen, a 1180×780 area is assumed.
void frmVZ3_Main::placeWindow()
{
    const auto remembered = WindowPlacement::load(m_env.folder.cfgDir());
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1180, 780);
    // The frame takes some room of its own around the inner size.
    const QSize frame(16, 40);
    const QRect fit = WindowPlacement::fit(remembered ? std::optional<QRect>(remembered->rect) : std::nullopt,
                                           QSize(1180, 780), available.adjusted(0, 0, -frame.width(), -frame.height()));
    resize(fit.size());
    move(fit.topLeft());
    // Maximizing after the resize and move keeps the fitted rect as the geometry to restore to.
    if (remembered && remembered->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

frmVZ3_Main::~frmVZ3_Main()
{
    // The timer is stopped first so that refreshTick no longer fires once the station starts
    // shutting down.
    tmrRefresh->stop();
    m_station->shutdown();
}

// Side button i is btnMenu[i], the index that MainCommandSpec::sideButton refers to. The buttons
// get no text here; their captions come from the command table.
void frmVZ3_Main::buildLayout()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(8);

    // Left column: the lock button and the side buttons under their group labels.
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    btnLock = new QPushButton(this);
    btnLock->setObjectName(QStringLiteral("btnLock"));
    btnLock->setMinimumHeight(34);
    // Goes through run, so the lock's own check applies to the lock button too.
    connect(btnLock, &QPushButton::clicked, this, [this] { run(MainCommand::LockCommand); });
    left->addWidget(btnLock);
    left->addSpacing(6);
    const QStringList groups{"Setup", "Online", "Helper"};
    const int firstOfGroup[] = {0, 4, 6};
    // This builds 11 buttons, 0 to 10. A label goes before indexes 0, 4 and 6, so Setup heads
    // buttons 0–3, Online heads 4–5 and Helper heads 6–10. There is extra spacing before every
    // label except the first.
    for (int i = 0; i <= 10; ++i) {
        for (int g = 0; g < 3; ++g)
            if (firstOfGroup[g] == i) {
                if (i > 0)
                    left->addSpacing(8);
                left->addWidget(groupLabel(groups[g], this));
            }
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("btnMenu%1").arg(i));
        b->setStyleSheet(sideButtonStyle());
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(128);
        btnMenu.append(b);
        left->addWidget(b);
    }
    left->addStretch();
    row->addLayout(left);

    // Centre: a picture, the single-meter panel and the communication monitor in the same place.
    m_centre = new QStackedWidget(this);
    m_picture = new CentrePicture(this);
    m_single = new SingleMeterPanel(this);
    // The counter and status tables are parented to the window and read
    // m_context.link.tables.meters by reference.
    m_comm = new CommMonitorPanel(*new CounterTable(m_context.link.tables.meters, this), m_context.link.log, this);
    m_comm->setObjectName(QStringLiteral("picComm"));
    // Page order does not matter; showCentre chooses the page by widget.
    m_centre->addWidget(m_picture);
    m_centre->addWidget(m_single);
    m_centre->addWidget(m_comm);
    row->addWidget(m_centre, 1);

    // Right column: lamps, meter selection, data save.
    auto* right = new QVBoxLayout;
    m_lamps = new LinkLampsPanel(this);
    m_select = new MeterSelectPanel(*new MeterStatusTable(m_context.link.tables.meters, this), this);
    m_saveFrame = new DataSaveFrame(this);
    right->addWidget(m_lamps, 0, Qt::AlignRight);
    right->addWidget(m_select, 1);
    right->addWidget(m_saveFrame);
    auto* rightBox = new QWidget(this);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(250);
    row->addWidget(rightBox);

    setCentralWidget(central);

    // Closing the monitor runs the same command as the menu, so m_commVisible stays in step and
    // the lock can refuse it.
    connect(m_comm, &CommMonitorPanel::closeRequested, this, [this] { run(MainCommand::CommDataView); });
    // A row click does not go through run, so the SelectMeter lock check is made here.
    connect(m_select, &MeterSelectPanel::meterRowClicked, this, [this](int r) {
        if (m_context.lock.allows(ShellAction::SelectMeter))
            m_engine->selectMeter(r);
    });
    connect(m_saveFrame, &DataSaveFrame::startStopClicked, this, &frmVZ3_Main::toggleSaving);
    TrendPanel* trend = m_single->trend();
    connect(trend, &TrendPanel::startStopClicked, this, &frmVZ3_Main::startStopGraph);

    // The printer keys and the print speed of the selected meter.
    MeterViewPanel* view = m_single->meterView();
    LinkContext& link = m_context.link;
    // link refers to a member of m_context, so capturing it by reference holds for the window's
    // lifetime. The toggle check comes before the lock check. keyWrite gets the key register's
    // current value, or 0 when that value is not known.
    connect(view, &MeterViewPanel::printerKeyClicked, this, [this, &link](int key) {
        // A toggle needs the selected meter's own state: right after a selection the map is empty.
        if (PrinterKeys::togglesMetersState(key) && !link.parameters.holdsAllOf(link.poll.TargetMeter))
            return;
        if (m_context.lock.allows(ShellAction::PrinterKeys))
            placeWrite(link.poll, link.write,
                       PrinterKeys::keyWrite(key, link.parameters.number(PrinterKeys::keyRegister(key)).value_or(0)));
    });
    // The typed speed is turned into a write by PrinterKeys::speedWrite and placed on the poll's
    // write queue.
    connect(view, &MeterViewPanel::speedEntered, this,
            [&link](const QString& text) { placeWrite(link.poll, link.write, PrinterKeys::speedWrite(text)); });
    // The shared tick stays at one second: the chart samples at the interval in its box by itself,
    // and the save cadence must not follow the graph interval.
    connect(trend, &TrendPanel::autoScaleToggled, this, [this, trend](bool on) {
        if (!m_context.lock.allows(ShellAction::TrendAutoScale)) {
            trend->setAutoScale(!on); // the box had already moved
            return;
        }
        // Saved only when the lock allows it, so a refused toggle leaves the stored setting
        // unchanged.
        TrendScale::saveAutoScale(m_env.folder.cfgDir(), on);
    });
}

// The menus array is indexed by int(MainMenu), so the order in which the menus are added must
// match the enum: Setup, Online, Helper.
void frmVZ3_Main::buildMenusAndSideButtons()
{
    QMenu* menus[] = {menuBar()->addMenu(QStringLiteral("&Setup")), menuBar()->addMenu(QStringLiteral("&Online")),
                      menuBar()->addMenu(QStringLiteral("&Helper"))};
    for (const MainCommandSpec& spec : mainCommands()) {
        QMenu* menu = menus[int(spec.menu)];
        if (spec.separatorBefore)
            menu->addSeparator();
        QAction* a = menu->addAction(QString::fromUtf8(spec.menuCaption));
        a->setObjectName(QString::fromLatin1(spec.menuObject));
        if (!spec.shortcut.isEmpty()) {
            a->setShortcut(spec.shortcut);
            // An application shortcut fires while any window of the program is active, not only
            // this one.
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        const MainCommand command = spec.command;
        connect(a, &QAction::triggered, this, [this, command] { run(command); });
        // action() looks commands up here and returns null for any command not in the table.
        m_actions.insert(int(command), a);
        // A side button and its menu item run the same command, so both pass the same lock check.
        if (spec.sideButton >= 0) {
            QPushButton* b = btnMenu[spec.sideButton];
            b->setText(QString::fromUtf8(spec.buttonCaption));
            connect(b, &QPushButton::clicked, this, [this, command] { run(command); });
        }
    }
}

// The six panels are numbered 1–6 to callers and stored at index panel-1. A width of 0 marks the
// Message panel: it gets no minimum width and stretch factor 1, so it takes the spare room.
void frmVZ3_Main::buildStatusBar()
{
    const QStringList tips{"Port", "Port Settings", "Port Status", "Message", "Protocol", "Meter Number"};
    const int widths[] = {110, 110, 70, 0, 60, 60};
    for (int i = 0; i < 6; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setToolTip(tips[i]);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        if (widths[i] > 0)
            m_panels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(m_panels[i], widths[i] > 0 ? 0 : 1);
    }
    m_saveState = new QLabel(this);
    m_saveState->setObjectName(QStringLiteral("StatusBar1_Save"));
    // Plain text, so folder and file names in the save message are shown literally.
    m_saveState->setTextFormat(Qt::PlainText);
    // Stays hidden until showSaveState has something to report.
    m_saveState->hide();
    statusBar()->addWidget(m_saveState);
    m_publish = new PublishControl(m_station->publisher(), statusBar());
}

void frmVZ3_Main::wireEngine()
{
    PollEngine* e = m_engine;
    connect(e, &PollEngine::onlineChanged, this, &frmVZ3_Main::SetOnline);
    auto* status = new LinkStatusPresenter(*e, this);
    // Copies the presenter's current texts once, because statusPanelChanged reports only later
    // changes; panel numbers are 1-based, hence panel - 1.
    for (int panel = LinkStatusPresenter::PanelPort; panel <= LinkStatusPresenter::PanelProtocol; ++panel)
        m_panels[panel - 1]->setText(status->statusPanel(panel));
    connect(status, &LinkStatusPresenter::statusPanelChanged, this,
            [this](int panel, const QString& text) { m_panels[panel - 1]->setText(text); });
    connect(status, &LinkStatusPresenter::captionsChanged, this, [this](const PortCaptions& captions) {
        action(MainCommand::PortOpenClose)->setText(captions.menu);
        // Written directly, so btnMenu[3] must remain the side button of PortOpenClose.
        btnMenu[3]->setText(captions.button);
    });
    auto* lamps = new ActivityLamps(*e, *m_env.clock, this);
    connect(lamps, &ActivityLamps::sendLampChanged, m_lamps, &LinkLampsPanel::setSendLit);
    connect(lamps, &ActivityLamps::recvLampChanged, m_lamps, &LinkLampsPanel::setRecvLit);
    connect(e, &PollEngine::selectedMeterChanged, m_select, &MeterSelectPanel::setSelectedMeter);
    Station* s = m_station.get();
    // The station asks the trend panel for its interval each time rather than keeping a copy.
    s->setGraphInterval([this] { return m_single->trend()->intervalSeconds(); });
    connect(s, &Station::trendStopped, this, [this] { m_single->trend()->setRunning(false); });
    connect(s, &Station::trendRestarted, this, [this] { m_single->trend()->ResetChart(); });
    // Station ticks reach showTick through this signal.
    connect(s, &Station::ticked, this, &frmVZ3_Main::showTick);
    connect(e, &PollEngine::countersChanged, this, [this] { m_comm->showStrayFrames(m_engine->strayFrames()); });
}

void frmVZ3_Main::load()
{
    const QString cfg = m_env.folder.cfgDir();
    // The same start as the headless station's.
    applyStationSettings(*m_station, m_context.log,
                         loadStationSettings({cfg, m_env.folder.programDir(), m_env.folder.defaultDataDir(),
                                              QSysInfo::machineHostName()}));
    m_single->trend()->setAutoScale(TrendScale::loadAutoScale(cfg));
    m_saveFrame->showSettings(m_context.log);
    showLock();
    // Puts the commands and the centre into the link-down state before the station starts, so the
    // first onlineChanged finds them consistent.
    SetOnline(false);
    // The station starts last, after every connection is made.
    m_station->start();
}

// Only the link rule is applied here; the lock is checked later, when a command runs.
void frmVZ3_Main::SetOnline(bool linkUp)
{
    m_online = linkUp;
    for (const MainCommandSpec& spec : mainCommands()) {
        const bool on = enabledByLink(spec, linkUp);
        action(spec.command)->setEnabled(on);
        if (spec.sideButton >= 0)
            btnMenu[spec.sideButton]->setEnabled(on);
    }
    // The station has started the trend over.
    if (linkUp) {
        tmrRefresh->start();
    } else {
        tmrRefresh->stop();
    }
    showCentre();
}

// Priority: the communication monitor whenever it is toggled on, then the single-meter panel while
// online, otherwise the picture.
void frmVZ3_Main::showCentre()
{
    if (m_commVisible)
        m_centre->setCurrentWidget(m_comm);
    else if (m_online)
        m_centre->setCurrentWidget(m_single);
    else
        m_centre->setCurrentWidget(m_picture);
}

void frmVZ3_Main::showLock()
{
    const LockControlsLook look = m_context.lock.look();
    action(MainCommand::LockCommand)->setText(look.menuText);
    btnLock->setText(look.buttonText);
    // buttonRgb is turned into a #rrggbb name for the style sheet.
    btnLock->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #606060;"
                                          " border-radius: 4px; font-weight: bold; }")
                               .arg(QColor::fromRgb(look.buttonRgb).name()));
}

// The lock is asked before any command, Quit included; Quit then closes the window, and closeEvent
// asks the lock again.
void frmVZ3_Main::run(MainCommand command)
{
    if (!m_context.lock.allows(command))
        return;
    const QString cfg = m_env.folder.cfgDir();
    switch (command) {
    case MainCommand::UsableMeter:
        // A failed save only produces a message; the edited roster is still applied to the engine.
        if (const auto rows = frmVZ3_SetEnv::edit(readRosterRows(cfg), this)) {
            if (!saveRosterRows(cfg, *rows))
                m_env.message(this, SettingsFile::notSavedText(QLatin1String(kSetEnvName)));
            m_engine->applyRosterChange(rosterFromRows(*rows));
        }
        break;
    case MainCommand::DataSave: {
        frmVZ3_Set_DSave dialog(cfg, m_context.log, this);
        dialog.setMessageHook(m_env.message);
        if (dialog.exec() == QDialog::Accepted) {
            // The log settings are replaced only when the dialog is accepted.
            m_context.log = dialog.settings();
            m_saveFrame->showSettings(m_context.log);
        }
        break;
    }
    case MainCommand::PublishSetup:
        m_publish->runSetup(cfg, this, m_env.message);
        break;
    case MainCommand::LockCommand:
        runLockCommand(m_context.lock, m_env.folder, this);
        // Redraws the lock controls, since the lock command may have changed the lock's state.
        showLock();
        break;
    case MainCommand::ChangePassword:
        runChangePassword(m_env.folder, this);
        break;
    case MainCommand::PortSetup:
        // As with the roster, a failed save is reported, but the new settings are still kept and
        // given to the engine.
        if (const auto settings = frmVZ3_SetPort::edit(m_context.link.settings, m_env.makePort, this)) {
            if (!saveLinkSettings(cfg, *settings))
                m_env.message(this, SettingsFile::notSavedText(QLatin1String(kCommCfgName)));
            m_context.link.settings = *settings;
            m_engine->setLinkSettings(*settings);
        }
        break;
    case MainCommand::PortOpenClose:
        m_engine->portCommand();
        break;
    case MainCommand::Quit:
        close();
        break;
    case MainCommand::MultiMonitoring: {
        frmVZ3_Multi multi(m_context.link, *m_env.clock, m_env.message, this);
        multi.exec();
        break;
    }
    case MainCommand::ParameterSetup: {
        const LinkContext& link = m_context.link;
        // The model is read from the meters table at the poll's SelectedIndex.
        frmVZ3_Parameter parameters(m_context.link, *m_env.clock, m_select->selectedMeterText(),
                                    link.tables.meters.at(link.poll.SelectedIndex).model, this);
        // The connection ends when the dialog is destroyed at the end of this case.
        connect(m_engine, &PollEngine::parameterReadComplete, &parameters, &frmVZ3_Parameter::startRefresh);
        // The lambda reads Locked each time it is called, so the dialog sees the current lock
        // state.
        parameters.enableSettingsFiles(*m_engine, [this] { return m_context.lock.Locked; });
        parameters.exec();
        break;
    }
    case MainCommand::About: {
        frmVZ3_About about(kCaption, loadHomePage(m_env.folder.cfgFile(QLatin1String(kHomePageCfgName))),
                           m_env.desktop.openUrl, this);
        about.setSettingsFolder(m_env.folder.cfgDir());
        about.exec();
        break;
    }
    case MainCommand::Help:
        openBeside(QStringLiteral("The help"), QStringLiteral("Help/VZ3EV.html"), false);
        break;
    case MainCommand::Manual:
        openBeside(QStringLiteral("The manual"), QStringLiteral("VZ3_ENG.pdf"), false);
        break;
    case MainCommand::GraphViewer:
        openBeside(QStringLiteral("The graph viewer"), QStringLiteral("VZ3_GView"), true);
        break;
    case MainCommand::CommDataView:
        m_commVisible = !m_commVisible;
        showCentre();
        break;
    default: // the lock's other actions are not menu commands
        break;
    }
}

// The path is resolved inside the program folder, which is also used as the working directory.
// Only NotFound and Failed produce a message; any other outcome stays silent.
void frmVZ3_Main::openBeside(const QString& what, const QString& relativePath, bool program)
{
    const QString path = m_env.folder.programFile(relativePath);
    const OpenOutcome outcome = program ? m_opener->startProgram(path, m_env.folder.programDir())
                                        : m_opener->OpenWithAssociatedApp(path, m_env.folder.programDir());
    if (outcome == OpenOutcome::NotFound)
        m_env.message(this, QStringLiteral("%1 is not in the program folder:\n%2").arg(what, path));
    else if (outcome == OpenOutcome::Failed)
        m_env.message(this, QStringLiteral("%1 could not be opened:\n%2").arg(what, path));
}

// The station's trend sampler holds the running state, and the panel only mirrors it; the chart is
// cleared each time a run starts.
void frmVZ3_Main::startStopGraph()
{
    if (!m_context.lock.allows(ShellAction::StartStopGraph))
        return;
    const bool running = m_station->trend().toggleStartStop();
    m_single->trend()->setRunning(running);
    if (running)
        m_single->trend()->ResetChart();
}

void frmVZ3_Main::toggleSaving()
{
    // Receives the lock state and whether the port is open; the frame and status bar are updated
    // only when this call returns true.
    if (m_writer->startStopSave(m_context.lock.Locked, m_port->isOpen())) {
        m_saveFrame->setSaving(m_writer->SavingActive());
        showSaveState();
    }
}

void frmVZ3_Main::showSaveState()
{
    if (const auto& problem = m_writer->problem()) {
        m_saveFrame->showProblem(*problem);
        m_saveState->setText(
            QStringLiteral("Data not saved in %1: %2 (%3)").arg(problem->folder, problem->reason, problem->fileName));
        m_saveState->setStyleSheet(QStringLiteral("QLabel { color: #B00000; font-weight: bold; }"));
        m_saveState->show();
    } else if (const QString folder = m_writer->savingAgainIn(); !folder.isEmpty()) {
        m_saveFrame->showSavingAgain(folder);
        m_saveState->setText(QStringLiteral("Data saved in %1 again").arg(folder));
        m_saveState->setStyleSheet(QStringLiteral("QLabel { color: #006000; }"));
        m_saveState->show();
    } else {
        m_saveFrame->clearSaveState();
        m_saveState->clear();
        m_saveState->hide();
    }
}

// Stopping at entry and restarting at the end makes the next tick a full interval after this one's
// work. If the link has gone down in the meantime, the timer stays stopped.
void frmVZ3_Main::refreshTick()
{
    tmrRefresh->stop();
    // Controls rewritten with what they already show would not change: only a new reading is applied.
    const LinkContext& link = m_context.link;
    // readIfChanged returns nothing when the reading has not changed, so the view is not rewritten
    // with the same values.
    if (const auto reading = m_mainView.readIfChanged(link.tables.meters, link.parameters, link.poll.TargetMeter))
        m_single->meterView()->apply(*reading);
    if (m_online)
        tmrRefresh->start();
}

void frmVZ3_Main::displayTick()
{
    // Whatever the tick did reaches showTick through the Station::ticked connection made in
    // wireEngine.
    m_station->tick();
}

void frmVZ3_Main::showTick(const StationTick& tick)
{
    // The chart is redrawn only when the sampler reports something other than Nothing, and the
    // save state only when its problem has changed.
    if (tick.trend != TrendSampler::TickResult::Nothing)
        m_single->trend()->showSamples(m_station->trend().TrendBuffer());
    if (tick.saved.problemChanged)
        showSaveState();
    // The dropped count moves without a state change.
    m_publish->showState();
}

QPushButton* frmVZ3_Main::sideButton(int index) const
{
    // QList::value returns null for an index out of range.
    return btnMenu.value(index);
}

QString frmVZ3_Main::statusText(int panel) const
{
    // Any number outside 1–6 gives an empty string.
    return panel >= 1 && panel <= 6 ? m_panels[panel - 1]->text() : QString();
}

QString frmVZ3_Main::saveStateText() const
{
    return m_saveState->text();
}

bool frmVZ3_Main::commMonitorVisible() const
{
    // Reports the stack's current page, not m_commVisible.
    return m_centre->currentWidget() == m_comm;
}

bool frmVZ3_Main::singleMeterVisible() const
{
    return m_centre->currentWidget() == m_single;
}

void frmVZ3_Main::closeEvent(QCloseEvent* event)
{
    // If the lock refuses, or the operator answers No, the event is ignored and the window stays
    // open.
    if (!m_context.lock.allows(ShellAction::Quit) || !m_env.confirmQuit(this)) {
        event->ignore();
        return;
    }
    m_publish->shutdown();
    m_engine->ClosePort();
    // Combines the size of normalGeometry when maximized (otherwise of geometry) with the position
    // from pos().
    const QRect normal(pos(), (isMaximized() ? normalGeometry() : geometry()).size());
    WindowPlacement::save(m_env.folder.cfgDir(), {normal, isMaximized()});
    event->accept();
}
