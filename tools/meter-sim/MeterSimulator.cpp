/*
 * Connects one endpoint to a set of meter models. Incoming bytes pass through the paced receiver
 * and the assembler into frames, and each frame is logged and answered by the responder. A reply
 * is shaped by the fault injector, logged as one line of its wire bytes, and queued on the paced
 * sender. A timer steps every meter each kStepMs by the real time elapsed since the last step.
 */
#include "MeterSimulator.h"

#include "SimEndpoint.h"

#include <algorithm>

namespace {
constexpr int kStepMs = 100;
}

MeterSimulator::MeterSimulator(const SimOptions& options, const Clock& clock, SimEndpoint& endpoint, QObject* parent)
    : QObject(parent)
    , m_endpoint(endpoint)
    , m_responder(options.checksumLength)
    , m_faults(options)
    , m_sender(options.baud, [&endpoint](const QByteArray& bytes) { endpoint.write(bytes); })
    ,
    // A real serial device delivers at the line's pace by itself; a pseudo-terminal at once.
    m_receiver(options.devicePath.isEmpty() ? options.baud : 0,
               [this](const QByteArray& bytes) { onRequestBytes(bytes); })
    , m_log(clock)
{
    for (int i = 0; i < options.meters.size(); ++i) {
        // Meter i gets profile i, so neighbouring addresses start with different input types. The
        // vector owns the models, and the responder holds raw pointers into it.
        m_meters.push_back(std::make_unique<MeterModel>(options.meters[i], i, clock));
        m_responder.addMeter(m_meters.back().get());
    }
    m_responder.setSilent(options.silent);
    m_responder.setRefusing(options.refusing);
    connect(&m_endpoint, &SimEndpoint::received, &m_receiver, &WireReceiver::receive);
    connect(&m_stepTimer, &QTimer::timeout, this, &MeterSimulator::stepMeters);
    m_stepTimer.start(kStepMs);
    m_sinceStep.start();
}

void MeterSimulator::onRequestBytes(const QByteArray& bytes)
{
    for (const QByteArray& frame : m_assembler.feed(bytes)) {
        m_log.record("in ", frame);
        const QByteArray reply = m_responder.respond(frame);
        if (reply.isEmpty())
            continue;
        const QList<ReplyChunk> chunks = m_faults.shape(reply);
        QByteArray wire;
        // The log shows the shaped bytes, faults included, as a single line even when the sender
        // splits or delays them.
        for (const ReplyChunk& c : chunks)
            wire += c.bytes;
        m_log.record("out", wire);
        m_sender.enqueue(chunks);
    }
}

void MeterSimulator::stepMeters()
{
    // Simulated seconds follow real ones; a stalled loop does not make the process jump.
    const double seconds = std::min<qint64>(m_sinceStep.restart(), 1000) / 1000.0;
    for (auto& meter : m_meters)
        meter->step(seconds);
}
