#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

/// The hashed password form "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (PBKDF2-HMAC-SHA256, standard
/// base64) and matching typed text against a stored line; knows no file and no window.
namespace PasswordHash {

inline constexpr int kDefaultIterations = 600000;
inline constexpr int kSaltBytes = 16;
static_assert(kSaltBytes % 4 == 0, "the salt is filled in 32-bit words");
inline constexpr int kHashBytes = 32;
/// A line asking for more rounds than this is not ours: refusing it keeps a crafted file from hanging
/// the program on every check (a round takes about 2 us, and typing waits for the check). Leaves room
/// to raise the default a few times over.
inline constexpr int kMaxIterations = 2000000;
static_assert(kDefaultIterations <= kMaxIterations);

struct Record {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
    bool operator==(const Record&) const = default;
};

/// The record of a hashed line; nullopt for any other line (which then counts as plain text).
std::optional<Record> parse(const QString& line);
QString format(const Record& record);

/// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations);
/// A new hashed line with a fresh salt from the system's secure random source.
QString hashPassword(const QString& password, int iterations = kDefaultIterations);

/// Equal contents, examined byte by byte to the end so the time taken tells nothing of where they
/// differ (only the length may show).
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

using Comparer = std::function<bool(const QByteArray&, const QByteArray&)>;
/// True when typed text matches a stored line: hashed lines by hashing with their salt and rounds,
/// any other line as plain text compared exactly. Every comparison goes through compare.
bool matches(const QString& typed, const QString& storedLine, const Comparer& compare = constantTimeEquals);

} // namespace PasswordHash
