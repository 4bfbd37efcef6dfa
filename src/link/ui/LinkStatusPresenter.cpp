/*
 * Turns the poll engine's settings, phase changes and link events into the texts of status panels
 * 1 to 5 and into the port command's captions. Each text is kept in m_panels and goes out through
 * statusPanelChanged only when it differs from the text held. The message panel is written both by
 * showPhase and by showEvent, so the newest of the two wins. message() and writeWhat() are static
 * and build the texts only from the event or the code.
 */
#include "link/ui/LinkStatusPresenter.h"

#include "link/LinkContext.h"
#include "link/PollEngine.h"
#include "protocol/RequestCode.h"

namespace {

using Kind = LinkEvent::Kind;
using Cause = LinkEvent::Cause;

} // namespace

LinkStatusPresenter::LinkStatusPresenter(PollEngine& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_linkOpen(engine.linkOpen())
{
    // Until a PortOpened event arrives, the port status panel reads "CLOSE".
    m_panels[PanelPortStatus] = kClose;
    // This runs before anyone outside can connect, so the first texts are read through
    // statusPanel(), not from the signal.
    showSettings();
    connect(&engine, &PollEngine::linkSettingsChanged, this, &LinkStatusPresenter::showSettings);
    connect(&engine, &PollEngine::phaseChanged, this, &LinkStatusPresenter::showPhase);
    connect(&engine, &PollEngine::linkEvent, this, &LinkStatusPresenter::showEvent);
    // Every change to the open state sends fresh captions.
    connect(&engine, &PollEngine::linkOpenChanged, this, [this](bool open) {
        m_linkOpen = open;
        Q_EMIT captionsChanged(captions());
    });
}

QString LinkStatusPresenter::statusPanel(int panel) const
{
    // Only indices 1 to 5 are used; m_panels[0] is never filled.
    return panel >= PanelPort && panel <= PanelProtocol ? m_panels[panel] : QString();
}

void LinkStatusPresenter::showSettings()
{
    const LinkSettings& settings = m_engine.context().settings;
    setPanel(PanelPort, settings.Port);
    setPanel(PanelPortSettings, settings.portSettingsText());
    setPanel(PanelProtocol, settings.Protocol);
}

void LinkStatusPresenter::showPhase(LinkPhase phase)
{
    switch (phase) {
    case LinkPhase::Checking:
        setPanel(PanelMessage, kChecking);
        break;
    // Polling clears the message that the identify pass left.
    case LinkPhase::Polling:
        // The identify pass is over: what it said of silent meters no longer holds.
        setPanel(PanelMessage, QString());
        break;
    // These phases leave the message alone; the PortClosed event that comes with them sets it.
    case LinkPhase::Closed:
    case LinkPhase::Closing:
        break;
    }
}

void LinkStatusPresenter::showEvent(const LinkEvent& event)
{
    // Port status is set before the message, because a PortClosed event changes both.
    if (event.kind == Kind::PortOpened)
        setPanel(PanelPortStatus, kOpen);
    else if (event.kind == Kind::PortClosed)
        setPanel(PanelPortStatus, kClose);
    // nullopt leaves the panel as it is, while an empty string clears it.
    if (const std::optional<QString> text = message(event))
        setPanel(PanelMessage, *text);
}

std::optional<QString> LinkStatusPresenter::message(const LinkEvent& event)
{
    switch (event.kind) {
    case Kind::PortOpenFailed:
        // An empty device means the port name matched no device, so the message names the port.
        if (event.device.isEmpty())
            return QStringLiteral("No such port: %1").arg(event.port);
        // For a permission failure, the device and reason get a hint about the dialout group.
        if (event.openError == SerialPort::OpenError::NoPermission)
            return QStringLiteral("%1: %2 - your user must be in the group dialout "
                                  "(sudo usermod -aG dialout $USER, then log in again)")
                .arg(event.device, event.reason);
        return event.reason;
    case Kind::PortClosed:
        switch (event.cause) {
        // A close that was commanded clears the message.
        case Cause::Command:
            return QString();
        case Cause::NoUsableMeter:
            return QStringLiteral("No usable meter in the roster");
        case Cause::PortLost:
            return QStringLiteral("Port %1 lost: %2").arg(event.port, event.reason);
        case Cause::NoMeterAnswered: // the last meter's "Communication NG" stays
        case Cause::Shutdown:
            return std::nullopt;
        }
        // Reached only for a cause value outside the enum.
        return std::nullopt;
    case Kind::IdentifyGivenUp:
        return QStringLiteral("Meter [%1] ==> Communication NG").arg(event.meter);
    case Kind::RequestGivenUp:
        // The RequestCode table decides whether the request wrote or read, and so which message is
        // shown.
        if (RequestCode::entry(event.code).kind == RequestCode::Kind::Write)
            return QStringLiteral("Meter [%1] ==> No answer: %2 not written")
                .arg(event.meter)
                .arg(writeWhat(event.code));
        return QStringLiteral("Meter [%1] ==> No answer: parameters not read").arg(event.meter);
    case Kind::ReadAgain:
        // A repeated read clears any message left earlier.
        return QString();
    case Kind::WriteRefused:
        return event.refusal == LinkEvent::Refusal::OutOfRange
            ? QStringLiteral("Write request holds a value no register can hold: not sent")
            : QStringLiteral("Write request incomplete: not sent");
    case Kind::PortOpened:
    case Kind::MeterAnswering:
    case Kind::MeterSilent:
        return std::nullopt;
    }
    return std::nullopt;
}

QString LinkStatusPresenter::writeWhat(int code)
{
    switch (code) {
    case RequestCode::kWriteAlarm:
        return QStringLiteral("alarm settings");
    case RequestCode::kWriteAutoTuning:
        return QStringLiteral("auto tuning");
    case RequestCode::kWriteControl:
        return QStringLiteral("control settings");
    case RequestCode::kWriteHeaterBreak:
        return QStringLiteral("heater break alarm");
    case RequestCode::kWriteInputType:
        return QStringLiteral("input type");
    case RequestCode::kWriteOutput:
        return QStringLiteral("output settings");
    case RequestCode::kWritePid:
        return QStringLiteral("PID settings");
    case RequestCode::kWriteSetValues:
        return QStringLiteral("set values");
    case RequestCode::kWriteInputRange:
        return QStringLiteral("input range");
    case RequestCode::kWritePrinterKey:
    // Both of these codes are reported as "printer key".
    case RequestCode::kWriteOtherMeter:
        return QStringLiteral("printer key");
    case RequestCode::kWriteClock:
        return QStringLiteral("clock");
    default:
        // A code with no name shows its number, so code 42 gives "write 42".
        return QStringLiteral("write %1").arg(code);
    }
}

void LinkStatusPresenter::setPanel(int panel, const QString& text)
{
    // An unchanged text sends no signal, so repeated events cost the window nothing.
    if (m_panels[panel] == text)
        return;
    m_panels[panel] = text;
    Q_EMIT statusPanelChanged(panel, text);
}
