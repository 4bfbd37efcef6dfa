#pragma once
#include "publish/Publisher.h"
#include "shared/ui/MessageHook.h"

#include <QObject>
#include <memory>

class PublishStatusPanel;
class QStatusBar;

/// The publisher as the main window carries it: the publisher, its status bar panel and its setup
/// dialog, so the window only hands over the link state, its ticks and the menu command.
class PublishControl final : public QObject {
    Q_OBJECT
public:
    /// The panel goes to the right end of the status bar. This one shows a publisher of its own.
    PublishControl(const Clock& clock, Publisher::ClientFactory makeClient, QStatusBar* statusBar);
    /// Shows a publisher that someone else owns and ticks.
    PublishControl(Publisher& publisher, QStatusBar* statusBar);

    /// Start-up: Publish.CFG of cfgDir; settings that cannot publish, or a file that was refused,
    /// leave publishing off, with the reason as the panel's tool tip.
    void load(const QString& cfgDir);
    /// "Publish Setup": the dialog, and its new settings applied on OK.
    void runSetup(const QString& cfgDir, QWidget* parent, const MessageHook& message);
    void setLinkUp(bool up) { m_publisher.setLinkUp(up); }
    void tick(const PublishSources& sources);
    /// The panel again after a tick made elsewhere: the dropped count moves without a state change.
    void showState();
    void shutdown() { m_publisher.shutdown(); }

    Publisher& publisher() { return m_publisher; }
    PublishStatusPanel* panel() const { return m_panel; }

private:
    void place(QStatusBar* statusBar);

    std::unique_ptr<Publisher> m_own;
    Publisher& m_publisher;
    PublishStatusPanel* m_panel = nullptr;
};
