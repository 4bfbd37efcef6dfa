// File > Follow and the window statistics panel.
#include "viewer/ui/FollowController.h"
#include "viewer/ui/StatsPanel.h"
#include "viewer/ui/frmGV_Main.h"

#include <QAction>
#include <QDockWidget>

void frmGV_Main::buildFollowAndStats()
{
    // Following rebuilds the chart through this callback. A failure shows a banner with the path
    // and the reason.
    m_follow = new FollowController(
        m_document, [this] { RebuildChart(); }, this);
    connect(m_follow, &FollowController::failed, this, [this](const QString& path, const QString& reason) {
        showBanner(tr("Following %1: %2").arg(path, reason));
    });
    setCommandHandler(GViewCommand::Follow, [this] {
        QAction* follow = action(GViewCommand::Follow);
        // Follow stays on only with a file loaded; otherwise the check is undone and following is
        // switched off.
        const bool on = follow->isChecked() && m_document.hasFile();
        follow->setChecked(on);
        m_follow->setOn(on);
    });

    m_statsPanel = new StatsPanel(this);
    m_statsDock = new QDockWidget(tr("Window Statistics"), this);
    m_statsDock->setObjectName(QStringLiteral("dockStatistics"));
    m_statsDock->setWidget(m_statsPanel);
    m_statsDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    addDockWidget(Qt::BottomDockWidgetArea, m_statsDock);
    m_statsDock->hide();
    // While the window is shown, the Statistics check mirrors the dock. The rows are computed each
    // time the dock becomes visible.
    connect(m_statsDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!isHidden())
            action(GViewCommand::Statistics)->setChecked(visible);
        if (visible)
            showStatistics();
    });
    setCommandHandler(GViewCommand::Statistics,
                      [this] { m_statsDock->setVisible(action(GViewCommand::Statistics)->isChecked()); });
    // Statistics are recalculated after a range change, a load or a file change. showStatistics
    // does nothing while the dock is hidden.
    for (const auto changed : {&frmGV_Main::rangeChanged, &frmGV_Main::dataLoaded, &frmGV_Main::filesChanged})
        connect(this, changed, this, &frmGV_Main::showStatistics);
}

void frmGV_Main::showStatistics()
{
    if (m_statsDock->isVisible())
        m_statsPanel->setRows(StatsText::rowsOf(m_document));
}
