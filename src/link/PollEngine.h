#pragma once
#include "link/LinkEvent.h"
#include "link/LinkPort.h"
#include "link/PollCycle.h"
#include "protocol/ReplyBuffer.h"

#include <QObject>
#include <QString>
#include <memory>

class Clock;
class Timer;
struct LinkContext;
struct LinkSettings;
struct MeterRoster;

/// The link's main loop: scheduler turns, the receive event with its settle wait, the reply time-out,
/// the identify pass and the port command, on an injected clock and port. It reports its phase and
/// events in numbers through signals and knows no window and no display text.
class PollEngine final : public QObject {
    Q_OBJECT
public:
    static constexpr int kSendMs = 50;
    /// The reply time-out before the wire time of the request and its answer is added.
    static constexpr int kRecvTimeoutMs = 500;
    static constexpr int kSettleMs = 150;
    static constexpr int kInputTypePauseMs = 2000;

    PollEngine(LinkContext& context, SerialPort& port, Clock& clock, QObject* parent = nullptr);
    ~PollEngine() override;

    LinkContext& context() { return m_context; }

    /// The port command: opens the link and starts the identify pass, or asks the link to close.
    void portCommand();
    /// Closes the link and the port at once, stopping every timer, and goes offline. reason: the
    /// system's words, for a lost port.
    void CloseLink(LinkEvent::Cause cause = LinkEvent::Cause::Command, const QString& reason = {});
    /// Stops polling and closes the port (shutdown; no meter answered); the link closes with it when
    /// the port is shut.
    void ClosePort(LinkEvent::Cause cause = LinkEvent::Cause::Shutdown);
    /// A click on data row row of the status grid. False when the click is ignored.
    bool selectMeter(int row);
    /// The write due again after the meter refused it is not sent again: the selected meter's blocks
    /// are read instead. For a caller that decides itself what follows a refusal.
    void dropWrite();
    /// The roster dialog's apply step.
    void applyRosterChange(MeterRoster roster);
    /// New link settings (start-up, port set-up).
    void setLinkSettings(const LinkSettings& settings);

    /// The link is open or opening: the port command now closes it.
    bool linkOpen() const { return m_linkOpen; }
    LinkPhase phase() const { return m_phase; }
    bool online() const { return m_online; }
    const ReplyBuffer& replyBuffer() const { return m_buffer; }
    const LinkPort& link() const { return m_link; }
    /// No request, wait or time-out is pending: nothing is sent or handled until the port is opened.
    bool idle() const;
    /// Frames dropped since the port was opened because they did not answer the request on the line
    /// (another meter's or command's, a late or repeated answer, or no answer at all).
    int strayFrames() const { return m_strayFrames; }

Q_SIGNALS:
    /// The link moved to another phase; said once per change.
    void phaseChanged(LinkPhase phase);
    /// Something happened on the link (port opened, closed or lost, a meter answering or silent, a
    /// request given up, a write refused); see LinkEvent.
    void linkEvent(const LinkEvent& event);
    /// The link went up (the identify pass found a meter) or down (the link closed).
    void onlineChanged(bool online);
    /// setLinkSettings took new settings.
    void linkSettingsChanged();
    /// What the port command does next, said at every step that opens or closes the link (also
    /// when it stays as it was): open is true while it would close the link.
    void linkOpenChanged(bool open);
    /// A turn sent a request, or found the port closed and would have.
    void requestSent();
    /// Bytes arrived on the port.
    void replyArrived();
    /// The selected meter's address (lblMC_No).
    void selectedMeterChanged(int address);
    /// The model text of status row row was written.
    void modelTextChanged(int row, const QString& model);
    /// The four parameter blocks were stored while the parameter window is open.
    void parameterReadComplete();
    /// The four parameter blocks of the selected meter were stored, whether a window is open or not.
    void parametersRead(int meter);
    /// A meter refused a write; it goes out again at the next turn unless dropWrite() is called now.
    void writeRefusedByMeter(int meter, int code);
    /// The counter table or the stray frame count changed.
    void countersChanged();
    void logChanged();
    /// The port was opened: stop the trend chart and reset its and the log writer's last times.
    void trendResetRequested();
    /// A meter was selected: restart the trend chart.
    void trendRestartRequested();
    /// The roster and the per-meter tables were replaced.
    void rosterChanged();

private:
    void openLink();
    void onSendTurn();
    void onRecvTimeout();
    void onDataArrived();
    void onSettled();
    void onPauseEnded();
    void onResourceError(const QString& message);

    /// Goes on through the chunk read by the settle; stops at a failure or a pause.
    void scanChunk();
    /// False when the event has to end here (a failure, a short reply or a pause).
    bool handleFrame();
    /// The frame in the buffer starts with the address and command of the request on the line.
    bool answersRequest() const;
    void dropStray();
    void failReply(MeterCount counter);
    /// The meter refused the request on the line.
    void refusedReply();
    void endEvent();
    void apply(const PollCycle::Step& step);

    void startSend();
    void stopSend();
    void stopRecvErr();
    void cancelWaits();
    bool busy() const;
    void setLinkOpen(bool open);
    void markOnline(bool online);
    void setPhase(LinkPhase phase);
    void report(const LinkEvent& event);
    /// Reports the addressed meter answering or silent when its link state is no longer before.
    void reportLinkState(const PollCycle::Addressed& meter, LinkState before);
    LinkState linkStateOf(const PollCycle::Addressed& meter) const;

    LinkContext& m_context;
    SerialPort& m_port;
    std::unique_ptr<Timer> tmrSend;
    std::unique_ptr<Timer> tmrRecvErr;
    std::unique_ptr<Timer> m_settle;
    std::unique_ptr<Timer> m_pause;
    LinkPort m_link;
    ReplyBuffer m_buffer;

    /// The request on the line: its first six bytes (STX, address, command), which its answer
    /// repeats, and the meter it went to. Empty header: nothing is awaited.
    QByteArray m_awaited;
    PollCycle::Addressed m_addressed;
    int m_strayFrames = 0;

    QByteArray m_chunk;
    int m_chunkPos = 0;
    bool m_answered = false;        ///< this chunk already answered the request on the line
    bool m_deferredTurn = false;    ///< tmrSend fell due during a wait
    bool m_deferredTimeout = false; ///< tmrRecvErr fell due during a wait

    bool m_linkOpen = false;
    bool m_online = false;
    LinkPhase m_phase = LinkPhase::Closed;
};
