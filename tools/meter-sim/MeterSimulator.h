#pragma once
#include "FrameAssembler.h"
#include "FrameLog.h"
#include "MeterModel.h"
#include "ReplyFaults.h"
#include "RequestResponder.h"
#include "SimOptions.h"
#include "WireReceiver.h"
#include "WireSender.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class Clock;
class SimEndpoint;

/// Runs the simulated line: frames in from the endpoint, replies out through the faults and the
/// paced sender, meters stepped on a timer. Knows nothing of how the endpoint was opened.
class MeterSimulator : public QObject {
    Q_OBJECT
public:
    MeterSimulator(const SimOptions& options, const Clock& clock, SimEndpoint& endpoint, QObject* parent = nullptr);

    bool openLog(const QString& path, QString* error) { return m_log.open(path, error); }
    void closeLog() { m_log.close(); }

private:
    void onRequestBytes(const QByteArray& bytes);
    void stepMeters();

    SimEndpoint& m_endpoint;
    std::vector<std::unique_ptr<MeterModel>> m_meters;
    RequestResponder m_responder;
    ReplyFaults m_faults;
    WireSender m_sender;
    WireReceiver m_receiver;
    FrameAssembler m_assembler;
    FrameLog m_log;
    QTimer m_stepTimer;
    QElapsedTimer m_sinceStep;
};
