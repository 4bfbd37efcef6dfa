#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

/// Builds the meters' request frames and takes their replies apart, byte for byte. Holds no state,
/// touches no port and decides nothing about what to ask.
namespace mdlVZ3 {

inline constexpr char STX = 0x02;
inline constexpr char CR = 0x0D;
inline constexpr char LF = 0x0A;

/// "DRR" request for registers[0 .. count-1] of meter; checksumLength 0 or 2.
QByteArray BuildReadFrame(int meter, const QList<int>& registers, int count, int checksumLength);
/// A value that four hexadecimal digits hold: -32768 to 65535, a negative one travelling as
/// value + 65536. Made only through of(), so no value that would lose digits reaches a frame.
class RegisterValue {
public:
    static constexpr int kLowest = -32768;
    static constexpr int kHighest = 65535;
    /// None for a value outside kLowest..kHighest.
    static std::optional<RegisterValue> of(qint64 value);
    int value() const { return m_value; }

private:
    explicit constexpr RegisterValue(int value)
        : m_value(value)
    {
    }
    int m_value;
};

/// The values that DecodeValue gives back as themselves: "0000".."EFFF" and "F000".."FFFF".
inline constexpr int kReadBackLowest = -4096;
inline constexpr int kReadBackHighest = 61439;
inline constexpr bool readsBackAsItself(qint64 value)
{
    return value >= kReadBackLowest && value <= kReadBackHighest;
}

/// "DWR" request; register k is paired with value k. Empty when one of the count values does not
/// fit four hexadecimal digits: such a write is never cut down to what fits.
QByteArray BuildWriteFrame(int meter, const QList<int>& registers, const QList<int>& values, int count,
                           int checksumLength);
/// "WHO" request.
QByteArray BuildIdentifyFrame(int meter, int checksumLength);

/// Fills the two checksum bytes (offsets L-4 and L-3) from the bytes 1 .. L-5.
void AppendChecksum(QByteArray& frame);
/// True when checksumLength <= 0 or the two checksum characters match the bytes 1 .. L-5.
bool VerifyChecksum(const QByteArray& frame, int checksumLength);

/// Four upper-case hexadecimal digits; negative values are taken modulo 65536.
QString EncodeValue(RegisterValue value);
/// The signed value of four hexadecimal characters; only a leading "F" makes it negative.
qint64 decodeNumber(QStringView hex);
/// decodeNumber as signed decimal text.
QString DecodeValue(QStringView hex);
QString DecodeValue(const QByteArray& hex);
/// Σ digit × 16^position: "A".."F" count 10..15, decimal digits their value, anything else 0.
qint64 HexDigitsValue(QStringView hex);
qint64 HexDigitsValue(const QByteArray& hex);

/// Bytes after which the port reports a reply: 1 for "DRR" and "WHO", 11 + C for "DWR".
int readReplyThreshold();
int writeReplyThreshold(int checksumLength);

/// Lengths of the meters' answers: a read of count registers, a write acknowledgement, an identify
/// reply (its 10-character identification field included).
int readReplyLength(int count, int checksumLength);
int writeReplyLength(int checksumLength);
int identifyReplyLength(int checksumLength);

/// Offset of the first character of value k (0-based) in a read reply.
constexpr int replyValueOffset(int k)
{
    return 10 + 5 * k;
}
/// Text of value k (0-based) of a read reply, or empty when the reply ends before it: a value must
/// stand wholly before the checksum and CR LF.
QByteArray replyValueField(const QByteArray& reply, int k, int checksumLength);

/// "VZ3-105" for the model code "0033" at offsets 16..19 of an identify reply, else "VZ3-???".
QString modelText(const QByteArray& identifyReply);

} // namespace mdlVZ3
