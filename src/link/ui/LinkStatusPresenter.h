#pragma once
#include "link/LinkEvent.h"
#include "link/ui/PortCaptions.h"

#include <QObject>
#include <QString>
#include <optional>

class PollEngine;

/// What the main window's status panels 1 to 5 and the port command say about the link, made from the
/// engine's settings, phase and events. Widget-free; the window only puts the texts where they go.
class LinkStatusPresenter final : public QObject {
    Q_OBJECT
public:
    enum Panel { PanelPort = 1, PanelPortSettings = 2, PanelPortStatus = 3, PanelMessage = 4, PanelProtocol = 5 };

    static inline const QString kChecking = QStringLiteral("Checking ... (Connect status)");
    static inline const QString kOpen = QStringLiteral("OPEN");
    static inline const QString kClose = QStringLiteral("CLOSE");

    explicit LinkStatusPresenter(PollEngine& engine, QObject* parent = nullptr);

    /// The text of panel 1..5; empty for any other.
    QString statusPanel(int panel) const;
    PortCaptions captions() const { return PortCaptions::forLink(m_linkOpen); }

    /// What the message panel says after event; none when the event leaves it as it is.
    static std::optional<QString> message(const LinkEvent& event);
    /// What a write code changes, for the message that it was not written ("PID settings").
    static QString writeWhat(int code);

Q_SIGNALS:
    /// Panel panel says text now; said only when it changes.
    void statusPanelChanged(int panel, const QString& text);
    /// The port command's captions; said at every step that opens or closes the link.
    void captionsChanged(const PortCaptions& captions);

private:
    void showSettings();
    void showPhase(LinkPhase phase);
    void showEvent(const LinkEvent& event);
    void setPanel(int panel, const QString& text);

    PollEngine& m_engine;
    QString m_panels[6];
    bool m_linkOpen = false;
};
