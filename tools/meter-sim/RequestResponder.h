#pragma once
#include <QByteArray>
#include <QSet>
#include <map>

class MeterModel;

/// Answers one request frame (STX to LF) as the meters on the line would: finds the addressed
/// meter, checks the frame, reads or writes its registers and builds the reply bytes. Knows nothing
/// of ports, timing or injected faults.
class RequestResponder {
public:
    /// The identification field of the identify reply; its last four characters are the model code.
    static constexpr char kIdentification[] = "VZ31050033";

    explicit RequestResponder(int checksumLength)
        : m_checksumLength(checksumLength > 0 ? 2 : 0)
    {
    }

    /// The meter answers at its address; it is not owned and must outlive the responder.
    void addMeter(MeterModel* meter);
    /// Addresses that never answer, even when simulated.
    void setSilent(const QSet<int>& addresses) { m_silent = addresses; }
    /// Addresses that refuse every request, simulated or not.
    void setRefusing(const QSet<int>& addresses) { m_refusing = addresses; }

    /// The reply bytes, or an empty array when nobody on the line answers.
    QByteArray respond(const QByteArray& frame) const;

private:
    QByteArray reply(const QByteArray& addressAndCommand, const QByteArray& rest) const;
    QByteArray refusal(const QByteArray& addressAndCommand) const;

    int m_checksumLength;
    std::map<int, MeterModel*> m_meters;
    QSet<int> m_silent;
    QSet<int> m_refusing;
};
