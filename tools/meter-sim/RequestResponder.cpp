/*
 * Answers one complete request frame for meters registered by address. respond() checks the
 * frame's shape, address, silence and checksum, then dispatches on the three-letter command. WHO
 * returns the identification, DRR reads a list of registers, and DWR parses a list of writes and
 * hands them to the meter in one call. Frames that are malformed, unaddressed, silenced or damaged
 * get no reply at all, while a sound frame with a bad body gets a ,NG refusal built by reply().
 */
#include "RequestResponder.h"

#include "MeterModel.h"
#include "protocol/FrameCodec.h"

#include <algorithm>
#include <optional>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isUpperHex(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F');
}

/// The decimal number of text[from .. from+width), or nothing when a character is not a digit.
std::optional<int> decimalField(const QByteArray& text, qsizetype from, int width)
{
    // A span outside the text gives nothing rather than reading past the end.
    if (from < 0 || from + width > text.size())
        return std::nullopt;
    int n = 0;
    for (int i = 0; i < width; ++i) {
        const char c = text[from + i];
        if (!isDigit(c))
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

/// The register count ",NN" at the start of a body, checked against the body's length.
std::optional<int> registerCount(const QByteArray& body, int bytesPerRegister)
{
    if (body.size() < 3 || body[0] != ',')
        return std::nullopt;
    const auto n = decimalField(body, 1, 2);
    // A DRR body ",02,0001,0100" must be 3 + 5 * 2 = 13 bytes long; a count of 0 or a length
    // mismatch is rejected.
    if (!n || *n < 1 || body.size() != 3 + qsizetype(bytesPerRegister) * *n)
        return std::nullopt;
    return n;
}

} // namespace

void RequestResponder::addMeter(MeterModel* meter)
{
    // A second meter with the same address replaces the first.
    m_meters[meter->address()] = meter;
}

QByteArray RequestResponder::reply(const QByteArray& addressAndCommand, const QByteArray& rest) const
{
    const qsizetype bodyLength = addressAndCommand.size() + rest.size();
    // The frame holds STX, the body, room for the checksum, and CR LF, which are written into the
    // last two bytes.
    QByteArray frame(1 + bodyLength + m_checksumLength + 2, '\0');
    frame[0] = mdlVZ3::STX;
    frame.replace(1, addressAndCommand.size(), addressAndCommand);
    frame.replace(1 + addressAndCommand.size(), rest.size(), rest);
    if (m_checksumLength > 0)
        mdlVZ3::AppendChecksum(frame);
    frame[frame.size() - 2] = mdlVZ3::CR;
    frame[frame.size() - 1] = mdlVZ3::LF;
    return frame;
}

QByteArray RequestResponder::refusal(const QByteArray& addressAndCommand) const
{
    return reply(addressAndCommand, ",NG");
}

QByteArray RequestResponder::respond(const QByteArray& frame) const
{
    const int c = m_checksumLength;
    // Shorter than STX, address, command and CR LF: not a frame anybody on the line would take.
    if (frame.size() < 8 + c || frame[0] != mdlVZ3::STX || !frame.endsWith("\r\n"))
        return {};
    const auto address = decimalField(frame, 1, 2);
    if (!address || m_silent.contains(*address))
        return {};
    const auto meterIt = m_meters.find(*address);
    const bool refusing = m_refusing.contains(*address);
    if (meterIt == m_meters.end() && !refusing)
        return {};
    // A damaged frame might have been meant for another meter, so it is ignored, not refused.
    if (!mdlVZ3::VerifyChecksum(frame, c))
        return {};

    // head, the address and command, starts every reply; command is its last three characters.
    const QByteArray head = frame.mid(1, 5);
    const QByteArray command = frame.mid(3, 3);
    if (refusing)
        return refusal(head);
    MeterModel& meter = *meterIt->second;
    // The body runs from after the command up to the checksum and CR LF.
    const QByteArray body = frame.mid(6, frame.size() - 6 - c - 2);

    if (command == "WHO") {
        if (!body.isEmpty())
            return refusal(head);
        return reply(head, QByteArray(",OK,") + kIdentification);
    }
    if (command == "DRR") {
        const auto n = registerCount(body, 5);
        if (!n)
            return refusal(head);
        QByteArray values = ",OK";
        for (int k = 0; k < *n; ++k) {
            const qsizetype at = 3 + 5 * k;
            const auto reg = decimalField(body, at + 1, 4);
            if (body[at] != ',' || !reg)
                return refusal(head);
            // A value that RegisterValue::of rejects refuses the whole read.
            const auto value = mdlVZ3::RegisterValue::of(meter.read(*reg));
            if (!value)
                return refusal(head);
            values += ',' + mdlVZ3::EncodeValue(*value).toLatin1();
        }
        return reply(head, values);
    }
    if (command == "DWR") {
        const auto n = registerCount(body, 10);
        if (!n)
            return refusal(head);
        QList<RegisterWrite> writes;
        for (int k = 0; k < *n; ++k) {
            const qsizetype at = 3 + 10 * k;
            const auto reg = decimalField(body, at + 1, 4);
            const QByteArray hex = body.mid(at + 6, 4);
            // Each item is ",RRRR,HHHH": the register in four decimal digits and the value in four
            // uppercase hex digits.
            if (body[at] != ',' || !reg || body[at + 5] != ',' || !std::all_of(hex.begin(), hex.end(), isUpperHex))
                return refusal(head);
            const int raw = static_cast<int>(mdlVZ3::HexDigitsValue(hex));
            // The hex is read as a signed 16-bit value: FFFF becomes -1, and 8000 becomes -32768.
            writes.append({*reg, raw >= 0x8000 ? raw - 0x10000 : raw});
        }
        // Nothing is stored unless the whole request was sound.
        meter.write(writes);
        return reply(head, ",OK");
    }
    // Any other command is refused.
    return refusal(head);
}
