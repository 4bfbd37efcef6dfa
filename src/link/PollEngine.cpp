#include "link/PollEngine.h"

#include "link/LinkContext.h"
#include "link/PollCycle.h"
#include "protocol/FrameCodec.h"
#include "protocol/RequestFrame.h"
#include "shared/Clock.h"

PollEngine::PollEngine(LinkContext& context, SerialPort& port, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_port(port)
    , tmrSend(clock.createTimer(kSendMs, [this] { onSendTurn(); }))
    , tmrRecvErr(clock.createTimer(kRecvTimeoutMs, [this] { onRecvTimeout(); }))
    , m_settle(clock.createTimer(kSettleMs, [this] { onSettled(); }))
    , m_pause(clock.createTimer(kInputTypePauseMs, [this] { onPauseEnded(); }))
    , m_link(port, context.log, *tmrSend, *tmrRecvErr, clock)
{
    connect(&m_port, &SerialPort::dataArrived, this, &PollEngine::onDataArrived);
    connect(&m_port, &SerialPort::resourceError, this, &PollEngine::onResourceError);
    connect(&m_context.log, &CommLog::activeRowChanged, this, &PollEngine::logChanged);
    connect(&m_context.log, &CommLog::cleared, this, &PollEngine::logChanged);
    setLinkSettings(m_context.settings);
}

PollEngine::~PollEngine() = default;

// ---- port command, closing ------------------------------------------------------------------

void PollEngine::portCommand()
{
    if (!m_linkOpen) {
        openLink();
        return;
    }
    m_context.poll.StopRequested = true;
    if (m_context.poll.Connected)
        setPhase(LinkPhase::Closing);
    // Once a meter has answered, the next turn or reply closes the link between two exchanges.
    if (m_context.poll.Connected)
        return;
    ClosePort(LinkEvent::Cause::Command);
    setLinkOpen(false);
    setPhase(LinkPhase::Closed);
}

void PollEngine::openLink()
{
    PollState& poll = m_context.poll;
    setLinkOpen(true);
    setPhase(LinkPhase::Checking);
    m_context.log.clear();
    poll.StopRequested = false;
    poll.Connected = false;
    m_context.tables.meters.clearLinkStates();
    m_strayFrames = 0;

    const SerialPort::OpenResult result = m_link.OpenPort(m_context.settings);
    // Every open resets the trend and the save point, also one that fails.
    Q_EMIT trendResetRequested();
    if (!result.ok()) {
        setLinkOpen(false);
        report({.kind = LinkEvent::Kind::PortOpenFailed,
                .port = m_context.settings.Port,
                .reason = result.message,
                .device = devicePathForPort(m_context.settings.Port),
                .openError = result.error});
        setPhase(LinkPhase::Closed);
        return;
    }
    if (m_port.isOpen())
        report({.kind = LinkEvent::Kind::PortOpened, .port = m_context.settings.Port});

    poll.TargetMeter = 0;
    poll.PollIndex = 0;
    poll.CurrentCode = RequestCode::kIdentify;
    // Left over from the last link, these would send a stale write to meter 00 or drop a meter early.
    poll.PendingCode = 0;
    poll.NextIndex = 0;
    poll.TimeoutCount = 0;
    poll.ReadOwedMeter = 0;
    m_awaited.clear();
    m_buffer.clear();
    startSend();
}

void PollEngine::ClosePort(LinkEvent::Cause cause)
{
    m_link.ClosePort();
    m_awaited.clear();
    m_deferredTurn = false;
    stopRecvErr();
    cancelWaits();
    if (!m_port.isOpen()) {
        setLinkOpen(false);
        if (m_phase != LinkPhase::Closed)
            report({.kind = LinkEvent::Kind::PortClosed, .cause = cause, .port = m_context.settings.Port});
        setPhase(LinkPhase::Closed);
    }
}

void PollEngine::CloseLink(LinkEvent::Cause cause, const QString& reason)
{
    stopSend();
    stopRecvErr();
    cancelWaits();
    m_link.dropRts();
    m_awaited.clear();
    if (m_port.isOpen())
        m_port.close();
    setLinkOpen(false);
    if (m_phase != LinkPhase::Closed)
        report(
            {.kind = LinkEvent::Kind::PortClosed, .cause = cause, .port = m_context.settings.Port, .reason = reason});
    setPhase(LinkPhase::Closed);
    markOnline(false);
}

void PollEngine::onResourceError(const QString& message)
{
    if (!m_linkOpen && !m_port.isOpen())
        return;
    CloseLink(LinkEvent::Cause::PortLost, message);
}

// ---- meter selection, roster, settings --------------------------------------------------------

void PollEngine::dropWrite()
{
    if (RequestCode::entry(m_context.poll.CurrentCode).kind == RequestCode::Kind::Write)
        m_context.poll.CurrentCode = RequestCode::kParamBlock1;
}

bool PollEngine::selectMeter(int row)
{
    PollState& poll = m_context.poll;
    const MeterRoster& roster = m_context.tables.roster;
    if (!poll.Connected || row < 1 || row > roster.size() || !roster.Responding[row - 1])
        return false;
    poll.SelectedIndex = row - 1;
    poll.ReadOwedMeter = 0;
    poll.TargetMeter = roster.Addresses[row - 1];
    Q_EMIT selectedMeterChanged(poll.TargetMeter);
    // During the identify pass the pass itself reads the target's blocks at its end; taking code 21
    // now would cut the pass short and leave the remaining meters unasked.
    const bool identifying = poll.CurrentCode == RequestCode::kIdentify || poll.PendingCode == RequestCode::kIdentify;
    if (!identifying)
        poll.PendingCode = RequestCode::kParamBlock1;
    Q_EMIT trendRestartRequested();
    return true;
}

void PollEngine::applyRosterChange(MeterRoster roster)
{
    const int target = m_context.poll.TargetMeter;
    installRoster(m_context.tables, m_context.poll, std::move(roster));
    Q_EMIT rosterChanged();
    if (m_context.poll.TargetMeter != target)
        Q_EMIT selectedMeterChanged(m_context.poll.TargetMeter);
}

void PollEngine::setLinkSettings(const LinkSettings& settings)
{
    m_context.settings = settings;
    Q_EMIT linkSettingsChanged();
}

// ---- scheduler turn ---------------------------------------------------------------------------

void PollEngine::onSendTurn()
{
    if (busy()) {
        m_deferredTurn = true;
        return;
    }
    stopSend();
    PollState& poll = m_context.poll;
    if (poll.StopRequested) {
        CloseLink();
        return;
    }
    const MeterRoster& roster = m_context.tables.roster;
    if (roster.isEmpty()) {
        Q_EMIT requestSent();
        CloseLink(LinkEvent::Cause::NoUsableMeter);
        return;
    }
    if (poll.NextIndex >= 1) {
        if (poll.NextIndex <= roster.LastIndex())
            poll.PollIndex = poll.NextIndex;
        poll.NextIndex = 0;
    }
    if (poll.PollIndex < 0 || poll.PollIndex > roster.LastIndex())
        poll.PollIndex = 0;
    const int polled = roster.Addresses[poll.PollIndex];
    m_buffer.clear();
    // The range write completes an input group write that went out before anything placed since;
    // what was placed meanwhile waits behind it, as if the screen had been frozen during the pause.
    if (poll.PendingCode > 0 && poll.CurrentCode != RequestCode::kWriteInputRange) {
        poll.CurrentCode = poll.PendingCode;
        poll.PendingCode = 0;
    }
    Q_EMIT requestSent();

    OutgoingRequest request = buildRequestFrame(m_context.poll, m_context.write, m_context.settings.ChecksumLength(),
                                                polled);
    if (request.frame.isEmpty() && RequestCode::entry(poll.CurrentCode).kind == RequestCode::Kind::Write) {
        // A write the window left unfinished or out of range is dropped; the meter's real values are
        // read back instead.
        report({.kind = LinkEvent::Kind::WriteRefused,
                .code = poll.CurrentCode,
                .refusal = request.valueOutOfRange ? LinkEvent::Refusal::OutOfRange : LinkEvent::Refusal::Incomplete});
        poll.CurrentCode = RequestCode::kParamBlock1;
        request = buildRequestFrame(m_context.poll, m_context.write, m_context.settings.ChecksumLength(), polled);
    }
    if (request.frame.isEmpty())
        return; // nothing to send for this code: polling halts
    m_addressed = PollCycle::addressedMeter(m_context, polled);
    m_awaited.clear();
    // Whatever came in since the last answer was sent before this request and cannot answer it; left
    // in the port it would be read with the answer.
    if (m_port.isOpen())
        m_port.discardInput();
    if (m_link.SendFrame(request.frame, request.replyThreshold, m_context.settings, request.longestReply))
        m_awaited = request.frame.left(6);
}

// ---- time-out -----------------------------------------------------------------------------------

void PollEngine::onRecvTimeout()
{
    if (busy()) {
        m_deferredTimeout = true;
        return;
    }
    stopRecvErr();
    // The request is no longer on the line: an answer that comes now answers nothing.
    m_awaited.clear();
    const LinkState before = linkStateOf(m_addressed);
    const PollCycle::Step step = PollCycle::afterTimeout(m_context, m_addressed);
    Q_EMIT countersChanged();
    reportLinkState(m_addressed, before);
    apply(step);
    if (step.closePort)
        ClosePort(LinkEvent::Cause::NoMeterAnswered);
    startSend();
}

// ---- receive event --------------------------------------------------------------------------------

void PollEngine::onDataArrived()
{
    // During a wait the bytes stay in the port; the settle's read takes them.
    if (busy())
        return;
    if (!m_port.isOpen()) {
        m_port.discardInput();
        return;
    }
    Q_EMIT replyArrived();
    m_settle->start();
    // The settle's read takes the whole reply; waking for each byte before it would only cost CPU.
    m_port.holdInput();
}

void PollEngine::onSettled()
{
    m_chunk = m_port.readAll();
    m_context.log.LogFrame(QStringLiteral("Recv"), m_chunk);
    if (m_context.poll.StopRequested) {
        CloseLink();
        m_chunk.clear();
        return;
    }
    m_chunkPos = 0;
    m_answered = false;
    scanChunk();
}

void PollEngine::scanChunk()
{
    while (m_chunkPos < m_chunk.size()) {
        const char byte = m_chunk[m_chunkPos++];
        if (m_answered) {
            // The request on the line has its answer; a further frame in the same chunk answers
            // nothing that was asked and must not be stored as the next request's reply.
            m_buffer.keep(byte);
            continue;
        }
        switch (m_buffer.push(byte)) {
        case ReplyBuffer::Outcome::Collecting:
            break;
        case ReplyBuffer::Outcome::Refused:
            if (!answersRequest()) {
                dropStray();
                break;
            }
            refusedReply();
            return;
        case ReplyBuffer::Outcome::Overflow:
            if (m_awaited.isEmpty()) {
                dropStray();
                break;
            }
            failReply(MeterCount::Ng);
            return;
        case ReplyBuffer::Outcome::Frame:
            if (!answersRequest()) {
                dropStray();
                break;
            }
            stopRecvErr();
            if (!handleFrame())
                return;
            break;
        }
    }
    endEvent();
}

bool PollEngine::answersRequest() const
{
    return !m_awaited.isEmpty() && m_buffer.frame().startsWith(m_awaited);
}

void PollEngine::dropStray()
{
    // Not the answer: no meter's row, counter or state is touched, and the request keeps waiting
    // for its own answer or its time-out.
    m_buffer.skipFrame();
    ++m_strayFrames;
    Q_EMIT countersChanged();
}

bool PollEngine::handleFrame()
{
    const QByteArray& frame = m_buffer.frame();
    if (!mdlVZ3::VerifyChecksum(frame, m_context.settings.ChecksumLength())) {
        failReply(MeterCount::SumError);
        return false;
    }
    if (!frame.contains("OK")) {
        refusedReply();
        return false;
    }
    m_awaited.clear();
    const LinkState before = linkStateOf(m_addressed);
    const int code = m_context.poll.CurrentCode;
    const PollCycle::Step step = PollCycle::afterGoodFrame(m_context, frame, m_addressed);
    Q_EMIT countersChanged();
    reportLinkState(m_addressed, before);
    apply(step);
    if (code == RequestCode::kParamBlock4 && m_context.poll.CurrentCode == RequestCode::kMonitor)
        Q_EMIT parametersRead(m_addressed.meter);
    if (step.storeFailed) {
        m_port.discardInput();
        if (m_context.poll.CurrentCode > 0)
            startSend();
        endEvent();
        return false;
    }
    m_answered = true;
    if (step.pauseBeforeNext) {
        m_pause->start();
        return false;
    }
    if (m_context.poll.CurrentCode > 0)
        startSend();
    return true;
}

void PollEngine::onPauseEnded()
{
    if (m_context.poll.CurrentCode > 0)
        startSend();
    scanChunk();
}

void PollEngine::refusedReply()
{
    // Said before the failure is handled, so that a listener can still drop the write.
    const int code = m_context.poll.CurrentCode;
    if (RequestCode::entry(code).kind == RequestCode::Kind::Write)
        Q_EMIT writeRefusedByMeter(m_addressed.meter, code);
    failReply(MeterCount::Ng);
}

void PollEngine::failReply(MeterCount counter)
{
    // The same request goes out again; a second copy of this answer would answer nothing.
    m_awaited.clear();
    const LinkState before = linkStateOf(m_addressed);
    PollCycle::afterFailure(m_context, counter, m_addressed);
    Q_EMIT countersChanged();
    reportLinkState(m_addressed, before);
    m_port.discardInput();
    stopRecvErr();
    startSend();
    endEvent();
}

void PollEngine::endEvent()
{
    m_chunk.clear();
    m_chunkPos = 0;
    // What fell due during the wait runs now, in the order the waits kept it back.
    if (m_deferredTimeout) {
        m_deferredTimeout = false;
        onRecvTimeout();
    }
    if (m_deferredTurn) {
        m_deferredTurn = false;
        onSendTurn();
    }
}

void PollEngine::apply(const PollCycle::Step& step)
{
    if (step.targetChosen)
        Q_EMIT selectedMeterChanged(m_context.poll.TargetMeter);
    if (step.modelRow > 0)
        Q_EMIT modelTextChanged(step.modelRow, m_context.tables.meters.at(step.modelRow - 1).model);
    if (step.event)
        report(*step.event);
    if (step.goOnline) {
        markOnline(true);
        setPhase(LinkPhase::Polling);
    }
    if (step.parameterReadComplete)
        Q_EMIT parameterReadComplete();
}

// ---- timers and indicators ------------------------------------------------------------------------

bool PollEngine::idle() const
{
    return !busy() && !tmrSend->isActive() && !tmrRecvErr->isActive() && !m_link.rtsRaised();
}

bool PollEngine::busy() const
{
    return m_settle->isActive() || m_pause->isActive();
}

void PollEngine::startSend()
{
    // A turn that fell due during a wait runs when the wait is over; restarting would delay it.
    if (!m_deferredTurn)
        tmrSend->start();
}

void PollEngine::stopSend()
{
    tmrSend->stop();
    m_deferredTurn = false;
}

void PollEngine::stopRecvErr()
{
    tmrRecvErr->stop();
    m_deferredTimeout = false;
}

void PollEngine::cancelWaits()
{
    // A closed link has no reply to settle and no write to continue; a new link starts clean.
    m_settle->stop();
    m_pause->stop();
    m_chunk.clear();
    m_chunkPos = 0;
}

void PollEngine::setLinkOpen(bool open)
{
    m_linkOpen = open;
    Q_EMIT linkOpenChanged(open);
}

void PollEngine::markOnline(bool online)
{
    m_online = online;
    Q_EMIT onlineChanged(online);
}

void PollEngine::setPhase(LinkPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
}

void PollEngine::report(const LinkEvent& event)
{
    Q_EMIT linkEvent(event);
}

LinkState PollEngine::linkStateOf(const PollCycle::Addressed& meter) const
{
    return meter.row >= 1 ? m_context.tables.meters.at(meter.row - 1).link : LinkState::Unknown;
}

void PollEngine::reportLinkState(const PollCycle::Addressed& meter, LinkState before)
{
    const LinkState now = linkStateOf(meter);
    if (meter.row < 1 || now == before || now == LinkState::Unknown)
        return;
    report({.kind = now == LinkState::Ok ? LinkEvent::Kind::MeterAnswering : LinkEvent::Kind::MeterSilent,
            .meter = meter.meter});
}
