/*
 * Shows the publisher as a coloured word in the status bar, with details in the tool tip. Each
 * state maps to one fixed text and colour. The tool tip names the broker, the last error and the
 * dropped count, and it is rebuilt on every call, since the count can change while the state stays
 * the same.
 */
#include "publish/ui/PublishStatusPanel.h"

#include "publish/Publisher.h"

PublishStatusPanel::PublishStatusPanel(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("lblPublish"));
    // Wide enough for the longest state text plus 12 pixels, so the status bar does not shift as
    // the text changes.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MQTT connecting")) + 12);
    setAlignment(Qt::AlignCenter);
}

void PublishStatusPanel::showState(const Publisher& p)
{
    QString text;
    QString colour;
    switch (p.state()) {
    // Off has no colour unless a settings file was refused, which shows in red.
    case Publisher::State::Off:
        // Settings the operator made but the program would not use: not the same as never set up.
        if (p.fileRefused().isEmpty()) {
            text = QStringLiteral("MQTT off");
        } else {
            text = QStringLiteral("MQTT refused");
            colour = QStringLiteral("#B00000");
        }
        break;
    case Publisher::State::Connecting:
        text = QStringLiteral("MQTT connecting");
        colour = QStringLiteral("#806000");
        break;
    case Publisher::State::Connected:
        text = QStringLiteral("MQTT connected");
        colour = QStringLiteral("#006000");
        break;
    case Publisher::State::Retrying:
        text = QStringLiteral("MQTT retrying");
        colour = QStringLiteral("#B00000");
        break;
    }
    // Shown every second: restyle only on a change of state.
    if (text != this->text()) {
        setText(text);
        setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("QLabel { color: %1; }").arg(colour));
    }
    QString tip = QStringLiteral("Publishing to the plant broker");
    // Host and port appear only when publishing is on and a host is set, e.g. " broker.lan:8883".
    if (!p.settings().Host.isEmpty() && p.settings().Enabled)
        tip += QStringLiteral(" %1:%2").arg(p.settings().Host).arg(p.settings().Port);
    // The last error is either the settings problem, the file refusal, or an error reported by the
    // client.
    tip += QStringLiteral("\nLast error: ") + (p.lastError().isEmpty() ? QStringLiteral("none") : p.lastError());
    tip += QStringLiteral("\nDropped messages: %1").arg(p.droppedCount());
    setToolTip(tip);
}
