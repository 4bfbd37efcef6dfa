/*
 * Lays out ASCII frames: STX, a two-digit meter number, a three-letter command, comma-separated
 * decimal and hexadecimal fields, an optional two-character checksum, then CR LF. Each builder
 * sizes its QByteArray in advance and writes at fixed offsets; finish then fills the checksum over
 * bytes 1 .. L-5 and the closing CR LF. The reply helpers give expected lengths and field
 * positions for a receiver to check against. Values travel as four hexadecimal digits: negatives
 * are encoded modulo 65536, and on decoding a leading "F" marks a value as negative.
 */
#include "protocol/FrameCodec.h"

namespace mdlVZ3 {
namespace {

// value must be 0..9.
char digit(int value)
{
    return char('0' + value);
}

void putTwoDigits(QByteArray& frame, int offset, int value)
{
    // Meter 7 becomes "07".
    frame[offset] = digit(value / 10);
    frame[offset + 1] = digit(value % 10);
}

void putFourDigits(QByteArray& frame, int offset, int value)
{
    // 1234 becomes '1' '2' '3' '4'.
    frame[offset] = digit(value / 1000);
    frame[offset + 1] = digit((value % 1000) / 100);
    frame[offset + 2] = digit((value % 100) / 10);
    frame[offset + 3] = digit(value % 10);
}

void putHeader(QByteArray& frame, int meter, const char* command)
{
    frame[0] = STX;
    putTwoDigits(frame, 1, meter);
    frame[3] = command[0];
    frame[4] = command[1];
    frame[5] = command[2];
}

// The frame already has room for the checksum; when present it goes at L-4 and L-3, and CR LF
// always fills the last two bytes.
void finish(QByteArray& frame, int checksumLength)
{
    if (checksumLength > 0)
        AppendChecksum(frame);
    frame[frame.size() - 2] = CR;
    frame[frame.size() - 1] = LF;
}

int sumOfBody(const QByteArray& frame)
{
    int sum = 0;
    // The sum runs from the byte after STX to the last byte before the checksum, taken modulo 256.
    for (qsizetype i = 1; i <= frame.size() - 5; ++i)
        sum += static_cast<unsigned char>(frame[i]);
    return sum % 256;
}

char hexDigit(int nibble)
{
    // Masking keeps a single digit, so both sum >> 4 and sum itself map to one character.
    return "0123456789ABCDEF"[nibble & 0xF];
}

} // namespace

QByteArray BuildReadFrame(int meter, const QList<int>& registers, int count, int checksumLength)
{
    const int c = checksumLength > 0 ? checksumLength : 0;
    // Six header bytes plus ",NN" make 9, each register adds ",RRRR" (5), and CR LF adds 2: count
    // 2 with a checksum gives 9 + 10 + 2 + 2 = 23 bytes.
    QByteArray frame(11 + 5 * count + c, '\0');
    putHeader(frame, meter, "DRR");
    frame[6] = ',';
    putTwoDigits(frame, 7, count);
    for (int k = 0; k < count; ++k) {
        frame[9 + 5 * k] = ',';
        // QList::value gives 0 for an index past the end of registers.
        putFourDigits(frame, 10 + 5 * k, registers.value(k));
    }
    finish(frame, c);
    return frame;
}

QByteArray BuildWriteFrame(int meter, const QList<int>& registers, const QList<int>& values, int count,
                           int checksumLength)
{
    const int c = checksumLength > 0 ? checksumLength : 0;
    QList<RegisterValue> encodable;
    // Every value is checked before any byte is written, so one value out of range yields an empty
    // frame.
    for (int k = 0; k < count; ++k) {
        const std::optional<RegisterValue> v = RegisterValue::of(values.value(k));
        if (!v)
            return {};
        encodable << *v;
    }
    // Each pair adds ",RRRR,VVVV" (10 bytes); count 1 without a checksum gives 21.
    QByteArray frame(11 + 10 * count + c, '\0');
    putHeader(frame, meter, "DWR");
    frame[6] = ',';
    putTwoDigits(frame, 7, count);
    for (int k = 0; k < count; ++k) {
        frame[9 + 10 * k] = ',';
        putFourDigits(frame, 10 + 10 * k, registers.value(k));
        frame[14 + 10 * k] = ',';
        const QByteArray value = EncodeValue(encodable[k]).toLatin1();
        for (int i = 0; i < 4; ++i)
            frame[15 + 10 * k + i] = value[i];
    }
    finish(frame, c);
    return frame;
}

QByteArray BuildIdentifyFrame(int meter, int checksumLength)
{
    const int c = checksumLength > 0 ? checksumLength : 0;
    // Six header bytes plus CR LF make 8.
    QByteArray frame(8 + c, '\0');
    putHeader(frame, meter, "WHO");
    finish(frame, c);
    return frame;
}

void AppendChecksum(QByteArray& frame)
{
    if (frame.size() < 5)
        return;
    const int sum = sumOfBody(frame);
    // A sum of 0x3C is written as '3' then 'C'.
    frame[frame.size() - 4] = hexDigit(sum >> 4);
    frame[frame.size() - 3] = hexDigit(sum);
}

bool VerifyChecksum(const QByteArray& frame, int checksumLength)
{
    if (checksumLength <= 0)
        return true;
    const qsizetype l = frame.size();
    if (l < 5)
        return false;
    return sumOfBody(frame) == HexDigitsValue(frame.mid(l - 4, 2));
}

std::optional<RegisterValue> RegisterValue::of(qint64 value)
{
    if (value < kLowest || value > kHighest)
        return std::nullopt;
    return RegisterValue(int(value));
}

QString EncodeValue(RegisterValue value)
{
    int v = value.value();
    // -1 becomes 65535, so "FFFF"; 255 gives "FF", padded to "00FF".
    if (v < 0)
        v += 65536;
    return QString::number(v, 16).toUpper().rightJustified(4, u'0');
}

qint64 HexDigitsValue(QStringView hex)
{
    qint64 value = 0;
    for (QChar ch : hex) {
        const char16_t c = ch.unicode();
        // Characters outside 0-9 and A-F, lower case included, count as 0.
        int d = 0;
        if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else if (c >= u'0' && c <= u'9')
            d = c - u'0';
        // Unsigned arithmetic wraps on long input instead of overflowing a signed value.
        value = static_cast<qint64>(static_cast<quint64>(value) * 16u + static_cast<quint64>(d));
    }
    return value;
}

qint64 HexDigitsValue(const QByteArray& hex)
{
    return HexDigitsValue(QString::fromLatin1(hex));
}

qint64 decodeNumber(QStringView hex)
{
    // Unsigned arithmetic: a long text of "F"s has wrapped HexDigitsValue already, and the
    // subtraction must wrap the same way instead of overflowing.
    quint64 n = static_cast<quint64>(HexDigitsValue(hex));
    // "FFFF" gives 65535 - 65536 = -1 and "F000" gives -4096, while "EFFF" stays 61439.
    if (!hex.isEmpty() && hex.front() == u'F')
        n -= 65536u;
    return static_cast<qint64>(n);
}

QString DecodeValue(QStringView hex)
{
    return QString::number(decodeNumber(hex));
}

QString DecodeValue(const QByteArray& hex)
{
    return DecodeValue(QString::fromLatin1(hex));
}

int readReplyThreshold()
{
    return 1;
}

int writeReplyThreshold(int checksumLength)
{
    return 11 + (checksumLength > 0 ? checksumLength : 0);
}

int readReplyLength(int count, int checksumLength)
{
    // This is the same length as the read request for the same count.
    return 11 + 5 * count + (checksumLength > 0 ? checksumLength : 0);
}

int writeReplyLength(int checksumLength)
{
    return writeReplyThreshold(checksumLength);
}

int identifyReplyLength(int checksumLength)
{
    return 22 + (checksumLength > 0 ? checksumLength : 0);
}

QByteArray replyValueField(const QByteArray& reply, int k, int checksumLength)
{
    const int c = checksumLength > 0 ? checksumLength : 0;
    const qsizetype bodyEnd = reply.size() - 2 - c; // first byte of checksum or CR
    const qsizetype first = replyValueOffset(k);
    // For k = 0 the field starts at offset 10 and needs bytes 10..13 to lie before bodyEnd.
    if (k < 0 || first + 4 > bodyEnd)
        return {};
    return reply.mid(first, 4);
}

QString modelText(const QByteArray& identifyReply)
{
    return identifyReply.mid(16, 4) == "0033" ? QStringLiteral("VZ3-105") : QStringLiteral("VZ3-???");
}

} // namespace mdlVZ3
