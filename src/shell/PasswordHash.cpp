/*
 * Parses, formats, creates and checks hashed password lines. parse accepts a line only when the
 * prefix, the decimal round count, the salt and the hash are all exactly in form; matches then
 * compares any other line as plain text. hashPassword draws a fresh salt, derives the key and
 * formats the line.
 */
#include "shell/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace PasswordHash {

namespace {

const QLatin1String kPrefix("$pbkdf2-sha256$");

std::optional<QByteArray> strictBase64(const QString& text)
{
    // A stray character must make the line plain text, not a shorter salt.
    for (const QChar c : text) {
        // Only ASCII letters and digits, +, / and = pass, because isLetterOrNumber on its own
        // would also admit letters outside ASCII.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'+' && c != u'/' && c != u'=')
            return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

std::optional<Record> parse(const QString& line)
{
    if (!line.startsWith(kPrefix))
        return std::nullopt;
    // Splitting the rest on $ must give exactly three fields, the rounds, the salt and the hash;
    // one field more or less rejects the line.
    const QStringList parts = line.mid(kPrefix.size()).split(u'$');
    if (parts.size() != 3)
        return std::nullopt;
    const QString& rounds = parts[0];
    // At most nine digits and no leading zero keep toInt from overflowing and give each count one
    // spelling: 600000 passes, while 0600000 and 1234567890 do not.
    if (rounds.isEmpty() || rounds.size() > 9 || rounds.startsWith(u'0'))
        return std::nullopt;
    for (const QChar c : rounds) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    Record record;
    record.iterations = rounds.toInt();
    if (record.iterations < 1 || record.iterations > kMaxIterations)
        return std::nullopt;
    const auto salt = strictBase64(parts[1]);
    const auto hash = strictBase64(parts[2]);
    // The salt may be longer than kSaltBytes but never shorter, and the hash must be exactly
    // kHashBytes long, the length derive produces.
    if (!salt || salt->size() < kSaltBytes || !hash || hash->size() != kHashBytes)
        return std::nullopt;
    record.salt = *salt;
    record.hash = *hash;
    return record;
}

QString format(const Record& record)
{
    return kPrefix + QString::number(record.iterations) + u'$' + QString::fromLatin1(record.salt.toBase64()) + u'$'
        + QString::fromLatin1(record.hash.toBase64());
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kHashBytes);
}

QString hashPassword(const QString& password, int iterations)
{
    Record record;
    record.iterations = iterations;
    record.salt.resize(kSaltBytes);
    // Filled as 16 / 4 = 4 words of 32 bits, a count the static_assert in the header keeps exact.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(record.salt.data()), kSaltBytes / 4);
    record.hash = derive(password, record.salt, iterations);
    return format(record);
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Every byte difference is OR-ed into diff, so the loop always runs to the end, wherever the
    // first mismatch is.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool matches(const QString& typed, const QString& storedLine, const Comparer& compare)
{
    if (const auto record = parse(storedLine))
        return compare(derive(typed, record->salt, record->iterations), record->hash);
    // A plain-text line is compared as UTF-8 bytes through the same comparer.
    return compare(typed.toUtf8(), storedLine.toUtf8());
}

} // namespace PasswordHash
