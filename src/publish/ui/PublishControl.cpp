/*
 * Ties a Publisher to a panel in the status bar and to the Publish Setup dialog. One constructor
 * makes and owns its Publisher, the other borrows one; both attach the panel through place. The
 * panel follows Publisher::changed and is also redrawn after each tick, because the dropped count
 * can move without that signal.
 */
#include "publish/ui/PublishControl.h"

#include "publish/ui/PublishStatusPanel.h"
#include "publish/ui/frmVZ3_Set_Publish.h"

#include <QStatusBar>
#include <QSysInfo>

// m_own is declared before m_publisher, so it is built first and the reference binds to a live
// Publisher.
PublishControl::PublishControl(const Clock& clock, Publisher::ClientFactory makeClient, QStatusBar* statusBar)
    : QObject(statusBar)
    , m_own(std::make_unique<Publisher>(clock, std::move(makeClient)))
    , m_publisher(*m_own)
    , m_panel(new PublishStatusPanel(statusBar))
{
    place(statusBar);
}

PublishControl::PublishControl(Publisher& publisher, QStatusBar* statusBar)
    : QObject(statusBar)
    , m_publisher(publisher)
    , m_panel(new PublishStatusPanel(statusBar))
{
    place(statusBar);
}

void PublishControl::place(QStatusBar* statusBar)
{
    statusBar->addPermanentWidget(m_panel);
    // m_panel is the context object, so the connection ends when the panel is destroyed.
    connect(&m_publisher, &Publisher::changed, m_panel, [this] { m_panel->showState(m_publisher); });
    m_panel->showState(m_publisher);
}

void PublishControl::load(const QString& cfgDir)
{
    const LoadedPublishSettings loaded = loadPublishSettings(cfgDir, QSysInfo::machineHostName());
    // Passing the refusal makes it the last error, and the panel then shows "MQTT refused".
    m_publisher.apply(loaded.settings, loaded.refused);
}

void PublishControl::runSetup(const QString& cfgDir, QWidget* parent, const MessageHook& message)
{
    frmVZ3_Set_Publish dialog(cfgDir, m_publisher.settings(), parent);
    if (message)
        dialog.setMessageHook(message);
    dialog.setNotice(m_publisher.fileRefused());
    // On Cancel nothing changes. On OK, apply restarts the client even for unchanged settings and
    // drops the file refusal, because none is passed.
    if (dialog.exec() == QDialog::Accepted)
        m_publisher.apply(dialog.settings());
}

void PublishControl::tick(const PublishSources& sources)
{
    m_publisher.tick(sources);
    showState();
}

void PublishControl::showState()
{
    m_panel->showState(m_publisher);
}
