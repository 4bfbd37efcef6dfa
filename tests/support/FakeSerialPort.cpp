#include "FakeSerialPort.h"

#include "protocol/FrameCodec.h"
#include "shared/Clock.h"

#include <cmath>
#include <utility>

// Stands in for a serial line in tests, run by a virtual Clock. write() records each frame with
// its time, its RTS state and the computed moment the transmitter is free. It then asks the
// responder for a reply and schedules it on a clock timer after the wire time plus the reply
// delay. receive() buffers the input and emits dataArrived unless input is held or below the
// threshold. Tests can make the next open fail or lose the device mid-use. FakeMeterLine is a
// responder that parses WHO, DRR and DWR requests and answers for meters it knows, with silent and
// refusing meters and a register store.
FakeSerialPort::FakeSerialPort(Clock& clock, QObject* parent)
    : SerialPort(parent)
    , m_clock(clock)
{
}

FakeSerialPort::~FakeSerialPort() = default;

SerialPort::OpenResult FakeSerialPort::open(const QString& device, const QString& settingsText)
{
    // The device and settings are kept even when the open fails, so tests can inspect the last
    // attempt.
    m_device = device;
    m_settingsText = settingsText;
    // A one-shot failure: it is reset, so the following open succeeds.
    if (m_openFailure) {
        OpenResult r = *m_openFailure;
        m_openFailure.reset();
        return r;
    }
    // A successful open clears any hold and stale input; pending reply timers are stopped only by
    // close().
    m_open = true;
    m_held = false;
    m_input.clear();
    return {};
}

void FakeSerialPort::close()
{
    m_open = false;
    m_held = false;
    // The timers stay in the list and are pruned on the next receiveLater.
    for (auto& t : m_deliveries)
        t->stop(); // replies in flight are lost with the line
}

qint64 FakeSerialPort::write(const QByteArray& bytes)
{
    if (!m_open)
        return -1;
    if (m_loseAtWrite) {
        // A one-shot loss at this write: std::exchange clears the message before loseDevice, and
        // the frame is not recorded.
        loseDevice(*std::exchange(m_loseAtWrite, std::nullopt));
        return -1;
    }
    const qint64 now = m_clock.elapsedMs();
    // Writes queue behind the transmitter. At 9600 baud and 10 bits a character, an 8-byte write
    // at 100 ms on a free line ends at 100 + 8*10*1000/9600 ≈ 108.33 ms. A baud rate of 0 adds no
    // wire time.
    const double start = qMax(double(now), m_transmitterFreeMs);
    m_transmitterFreeMs = m_baud > 0 ? start + double(bytes.size()) * m_bitsPerCharacter * 1000.0 / m_baud : start;
    m_writes.append({now, bytes, m_rts, m_transmitterFreeMs});
    // A single NUL byte is recorded but never answered, and frames() leaves it out.
    if (bytes != QByteArray(1, '\0') && m_responder) {
        if (const auto reply = m_responder(bytes)) {
            // The reply delay counts from the end of transmission: 8.33 ms left rounds up to 9, so
            // a reply with a 20 ms delay arrives 29 ms after the write.
            const int onLine = int(std::ceil(m_transmitterFreeMs - double(now)));
            receiveLater(reply->bytes, reply->delayMs + onLine);
        }
    }
    return bytes.size();
}

bool FakeSerialPort::transmitDone()
{
    return double(m_clock.elapsedMs()) >= m_transmitterFreeMs;
}

QByteArray FakeSerialPort::readAll()
{
    // Reading releases a hold, and the buffer is handed over whole.
    m_held = false;
    QByteArray out;
    out.swap(m_input);
    return out;
}

void FakeSerialPort::discardInput()
{
    ++m_discards;
    m_held = false;
    m_input.clear();
}

void FakeSerialPort::holdInput()
{
    ++m_holds;
    // The hold is counted even when closed but only takes effect on an open port.
    if (m_open)
        m_held = true;
}

void FakeSerialPort::setRts(bool on)
{
    m_rts = on;
    m_rtsChanges.append(on);
    m_rtsTimeline.append({m_clock.elapsedMs(), on});
}

void FakeSerialPort::receive(const QByteArray& bytes)
{
    // Bytes arriving after close are dropped.
    if (!m_open)
        return;
    m_input.append(bytes);
    // While held, bytes build up without a signal. Releasing the hold does not emit either; the
    // bytes wait for readAll or discardInput.
    if (!m_held && m_input.size() >= m_threshold)
        Q_EMIT dataArrived();
}

void FakeSerialPort::receiveLater(const QByteArray& bytes, int delayMs)
{
    // Deliveries that have run are dropped here, never from inside their own callback.
    m_deliveries.remove_if([](const std::unique_ptr<Timer>& p) { return !p->isActive(); });
    // The bytes are captured by value, so the delivery does not depend on the caller's buffer.
    auto timer = m_clock.createTimer(delayMs, [this, bytes] { receive(bytes); });
    timer->start();
    m_deliveries.push_back(std::move(timer));
}

void FakeSerialPort::loseDevice(const QString& message)
{
    // The port is closed before the signal, so handlers already see it closed and in-flight
    // replies are stopped.
    close();
    Q_EMIT resourceError(message);
}

QList<QByteArray> FakeSerialPort::frames() const
{
    QList<QByteArray> out;
    for (const Write& w : m_writes)
        if (w.bytes != QByteArray(1, '\0'))
            out.append(w.bytes);
    return out;
}

// ---- FakeMeterLine ------------------------------------------------------------------------------

namespace {

QByteArray finish(QByteArray body, int checksumLength)
{
    if (checksumLength > 0) {
        body.append("00\r\n");
        mdlVZ3::AppendChecksum(body);
        return body;
    }
    return body + "\r\n";
}

QByteArray head(int meter, const char* command)
{
    // The meter number is two digits with zero padding, e.g. 7 gives "07".
    return QByteArray(1, mdlVZ3::STX) + QByteArray::number(meter).rightJustified(2, '0') + command;
}

} // namespace

FakeMeterLine::FakeMeterLine(QList<int> meters, int checksumLength, int delayMs)
    : m_meters(std::move(meters))
    , m_checksumLength(checksumLength)
    , m_delay(delayMs)
{
}

void FakeMeterLine::setSilent(int meter, bool silent)
{
    if (silent)
        m_silent.insert(meter);
    else
        m_silent.remove(meter);
}

void FakeMeterLine::setRefusing(int meter, bool refusing)
{
    if (refusing)
        m_refusing.insert(meter);
    else
        m_refusing.remove(meter);
}

void FakeMeterLine::setRegister(int meter, int reg, int value)
{
    m_registers[meter][reg] = value;
}

QByteArray FakeMeterLine::identifyReply(int meter, const QByteArray& modelCode, int checksumLength)
{
    // The model code is cut to four characters and left-padded with '0', then follows the fixed
    // text.
    return finish(head(meter, "WHO") + ",OK," + "VZ3-10" + modelCode.left(4).rightJustified(4, '0'), checksumLength);
}

QByteArray FakeMeterLine::readReply(int meter, const QList<int>& values, int checksumLength)
{
    QByteArray body = head(meter, "DRR") + ",OK";
    for (int v : values)
        body += ',' + mdlVZ3::EncodeValue(mdlVZ3::RegisterValue::of(v).value()).toLatin1();
    return finish(body, checksumLength);
}

QByteArray FakeMeterLine::writeAck(int meter, int checksumLength)
{
    return finish(head(meter, "DWR") + ",OK", checksumLength);
}

QByteArray FakeMeterLine::refusal(int meter, const QByteArray& command, int checksumLength)
{
    return finish(head(meter, command.constData()) + ",NG", checksumLength);
}

std::optional<FakeSerialPort::Reply> FakeMeterLine::operator()(const QByteArray& request)
{
    // Requests that are too short or lack the STX lead get no reply, the same as silence.
    if (request.size() < 8 || request[0] != mdlVZ3::STX)
        return std::nullopt;
    const int meter = request.mid(1, 2).toInt();
    // Unknown and silent meters give no reply, so the engine sees a time-out.
    if (!m_meters.contains(meter) || m_silent.contains(meter))
        return std::nullopt;
    const QByteArray command = request.mid(3, 3);
    // A refusing meter answers NG to every command, echoing the command's three letters.
    if (m_refusing.contains(meter))
        return FakeSerialPort::Reply{refusal(meter, command, m_checksumLength), m_delay};
    if (command == "WHO")
        return FakeSerialPort::Reply{identifyReply(meter, m_model.value(meter, "0033"), m_checksumLength), m_delay};
    // Layout: STX, two-digit meter, three-letter command, a comma, two-digit count, then entries
    // from offset 10. For "\x02" "01DRR,02,0001,0002", register k starts at 10 + 5k.
    const int n = request.mid(7, 2).toInt();
    if (command == "DRR") {
        QList<int> values;
        for (int k = 0; k < n; ++k) {
            const int reg = request.mid(10 + 5 * k, 4).toInt();
            // A register never written reads as its own number, e.g. 610 reads 610, so tests can
            // tell which register answered.
            values.append(m_registers.value(meter).value(reg, reg));
        }
        return FakeSerialPort::Reply{readReply(meter, values, m_checksumLength), m_delay};
    }
    if (command == "DWR") {
        for (int k = 0; k < n; ++k) {
            // Each DWR entry is ten characters, ",RRRR,VVVV", so the register is at 10 + 10k and
            // the hex value at 15 + 10k.
            const int reg = request.mid(10 + 10 * k, 4).toInt();
            const int value = int(mdlVZ3::HexDigitsValue(request.mid(15 + 10 * k, 4)));
            m_registers[meter][reg] = value;
            // m_written keeps every write in order, repeats included, while m_registers holds only
            // the last value.
            m_written[meter].append({reg, value});
        }
        return FakeSerialPort::Reply{writeAck(meter, m_checksumLength), m_delay};
    }
    // Any other command gets no reply.
    return std::nullopt;
}
