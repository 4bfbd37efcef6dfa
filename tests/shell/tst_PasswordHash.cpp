/*
 * Checks the password hashing helpers against fixed reference outputs, stored-line parsing,
 * password matching and the shipped lock settings. Stored lines are built by the local line helper
 * as a scheme tag, a decimal round count, a base64 salt and a base64 hash, joined by '$'. Each
 * parse row changes one field of a valid line, and every accepted line must come back unchanged
 * from format. Several tests feed hashPassword's output back into parse, so they need parse to
 * accept whatever hashPassword writes. The comparer test passes its own Comparer into matches to
 * check that each verdict comes from exactly one comparer call.
 */
#include "shell/LockSettings.h"
#include "shell/PasswordHash.h"

#include <QTest>

using namespace PasswordHash;

namespace {

// Sixteen ASCII bytes, the shortest salt the parse rows accept: the 15-byte row is rejected and
// the 19-byte row is accepted.
const QByteArray kSalt16("0123456789abcdef");

// The round count is taken as text so rows can write forms a number could not hold, such as a
// leading zero, a sign or an exponent.
QString line(const QString& rounds, const QByteArray& salt, const QByteArray& hash)
{
    return QStringLiteral("$pbkdf2-sha256$") + rounds + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
        + QString::fromLatin1(hash.toBase64());
}

} // namespace

class tst_PasswordHash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deriveMatchesReferenceVectors_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("hex");
        // RFC 7914, section 11, first vector (first 32 bytes).
        QTest::newRow("rfc 7914") << "passwd" << QByteArray("salt") << 1
                                  << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
        // Python hashlib.pbkdf2_hmac('sha256', 'VZ3 é'.encode(), ...): the password is hashed as UTF-8.
        QTest::newRow("utf-8 text") << QStringLiteral("VZ3 \u00e9") << kSalt16 << 1000
                                    << QByteArray("cdd3c9cacd85fa7bca9c750e01000b703a4ad5dc38d39c924e191554bb263b7a");
    }
    void deriveMatchesReferenceVectors()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(QByteArray, hex);
        // Compared as hex so a mismatch prints readable digits; the 64-digit expectations mean
        // derive must return exactly 32 bytes for these calls.
        QCOMPARE(derive(password, salt, iterations).toHex(), hex);
    }

    void parse_data()
    {
        // Thirty-two bytes is the only hash length the rows accept: the rows with one byte fewer
        // and one byte more are both rejected.
        const QByteArray hash32(32, '\x5a');
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("iterations");
        // The iterations column is read only when parse succeeds, so rejected rows carry 0 as a
        // filler.
        QTest::newRow("well formed") << line("600000", kSalt16, hash32) << true << 600000;
        QTest::newRow("one round, longer salt") << line("1", kSalt16 + "xyz", hash32) << true << 1;
        QTest::newRow("other scheme") << line("600000", kSalt16, hash32).replace("sha256", "sha1") << false << 0;
        QTest::newRow("no leading $") << line("600000", kSalt16, hash32).mid(1) << false << 0;
        QTest::newRow("zero rounds") << line("0", kSalt16, hash32) << false << 0;
        // The leading-zero and signed rows require exact decimal digits, which the round trip in
        // parse() also depends on, because format would write 600000 back rather than the text
        // that was read.
        QTest::newRow("leading zero") << line("0600000", kSalt16, hash32) << false << 0;
        QTest::newRow("signed rounds") << line("+600000", kSalt16, hash32) << false << 0;
        QTest::newRow("rounds not a number") << line("6e5", kSalt16, hash32) << false << 0;
        // The cap row and the cap-plus-one row together pin the bound as inclusive: kMaxIterations
        // itself parses and one more does not.
        QTest::newRow("rounds at the cap") << line(QString::number(PasswordHash::kMaxIterations), kSalt16, hash32)
                                           << true << PasswordHash::kMaxIterations;
        QTest::newRow("rounds beyond the cap")
            << line(QString::number(PasswordHash::kMaxIterations + 1), kSalt16, hash32) << false << 0;
        QTest::newRow("absurd rounds") << line("999999999", kSalt16, hash32) << false << 0;
        QTest::newRow("15-byte salt") << line("600000", kSalt16.left(15), hash32) << false << 0;
        QTest::newRow("31-byte hash") << line("600000", kSalt16, hash32.left(31)) << false << 0;
        QTest::newRow("33-byte hash") << line("600000", kSalt16, hash32 + 'x') << false << 0;
        // "MDEy" is the start of the salt's base64, since kSalt16 starts with "012", so one '*'
        // corrupts only the salt field.
        QTest::newRow("bad base64") << line("600000", kSalt16, hash32).replace(QStringLiteral("MDEy"), "M*Ey") << false
                                    << 0;
        QTest::newRow("extra field") << line("600000", kSalt16, hash32) + "$x" << false << 0;
        // Ends straight after the salt with no '$', so the line has three fields instead of four.
        QTest::newRow("missing hash") << QStringLiteral("$pbkdf2-sha256$600000$")
                + QString::fromLatin1(kSalt16.toBase64())
                                      << false << 0;
        // A trailing space must be rejected, so parse does not trim its input before splitting it.
        QTest::newRow("trailing space") << line("600000", kSalt16, hash32) + ' ' << false << 0;
        QTest::newRow("plain text") << "VZ3" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, iterations);
        const auto record = PasswordHash::parse(text);
        QCOMPARE(record.has_value(), valid);
        if (record) {
            QCOMPARE(record->iterations, iterations);
            // Every accepted row must format back to exactly its input text, which ties the parser
            // and the writer to a single textual form.
            QCOMPARE(format(*record), text);
        }
    }

    void hashPasswordWritesAFreshSaltEachTime()
    {
        // Uses 1000 rounds to keep the test fast; only the test below hashes at the default
        // strength.
        const QString a = hashPassword(QStringLiteral("pw"), 1000);
        const QString b = hashPassword(QStringLiteral("pw"), 1000);
        const auto ra = PasswordHash::parse(a);
        const auto rb = PasswordHash::parse(b);
        QVERIFY(ra && rb);
        QCOMPARE(ra->iterations, 1000);
        // The salt hashPassword writes must be kSaltBytes long, and it must also pass parse's salt
        // length check, or the QVERIFY above fails.
        QCOMPARE(ra->salt.size(), kSaltBytes);
        QVERIFY(ra->salt != rb->salt);
        QVERIFY(ra->hash != rb->hash);
        // The stored hash must be plain derive output for the stored salt and rounds, so a line
        // written here can be checked by derive alone.
        QCOMPARE(ra->hash, derive(QStringLiteral("pw"), ra->salt, 1000));
    }

    // The one full-strength hash of the suite: the product default must not drop below 600,000 rounds.
    void hashPasswordDefaultsToFullStrength()
    {
        const auto record = PasswordHash::parse(hashPassword(QStringLiteral("x")));
        QVERIFY(record);
        // Only a lower bound is checked, so the default can be raised without changing this test.
        QVERIFY(record->iterations >= 600000);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("match");
        // Computed once while the rows are built, so every row that uses it compares against the
        // same salt.
        const QString hashed = hashPassword(QStringLiteral("Secret"), 1000);
        QTest::newRow("hashed, same") << "Secret" << hashed << true;
        QTest::newRow("hashed, other case") << "secret" << hashed << false;
        QTest::newRow("hashed, trailing space") << "Secret " << hashed << false;
        // Typing the stored line itself must not unlock a hashed entry, even though a plain entry
        // matches on its exact text.
        QTest::newRow("hashed, the line itself") << hashed << hashed << false;
        // An empty password still yields a full hashed line, and an empty entry matches it.
        QTest::newRow("hashed empty, empty") << "" << hashPassword(QString(), 1000) << true;
        // Plain entries compare the whole text exactly: the rows below show no case folding, no
        // trimming and no prefix match.
        QTest::newRow("plain, same") << "Secret"
                                     << "Secret" << true;
        QTest::newRow("plain, other case") << "SECRET"
                                           << "Secret" << false;
        QTest::newRow("plain, not trimmed") << "Secret"
                                            << " Secret" << false;
        QTest::newRow("plain, empty") << ""
                                      << "" << true;
        QTest::newRow("plain, prefix") << "Sec"
                                       << "Secret" << false;
        // A damaged hashed line is an old plain password: only its exact text matches.
        const QString damaged = hashed.left(hashed.size() - 4);
        // Dropping four characters makes the line fail parse, so matches falls back to comparing
        // it as plain text.
        QTest::newRow("damaged line, exact text") << damaged << damaged << true;
        QTest::newRow("damaged line, password") << "Secret" << damaged << false;
        // A crafted file asking for minutes of hashing is not a hashed line: no check hashes it.
        QString slow = hashed;
        // 50,000,000 rounds is above the cap, so parse rejects the line and it is treated as plain
        // text.
        slow.replace(QStringLiteral("$1000$"), QStringLiteral("$50000000$"));
        // The real password no longer matches, because the line is never run through derive.
        QTest::newRow("rounds past the cap, password") << "Secret" << slow << false;
        QTest::newRow("rounds past the cap, exact text") << slow << slow << true;
    }
    void matches()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, match);
        QCOMPARE(PasswordHash::matches(typed, stored), match);
    }

    void constantTimeEquals_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << QByteArray("abcdef") << QByteArray("abcdef") << true;
        QTest::newRow("first byte") << QByteArray("xbcdef") << QByteArray("abcdef") << false;
        QTest::newRow("last byte") << QByteArray("abcdex") << QByteArray("abcdef") << false;
        // The two inputs differ only in the top bit of their last byte, which the comparison must
        // still detect.
        QTest::newRow("high bit only") << QByteArray("ab\x80") << QByteArray("ab\x00", 3) << false;
        // Unequal lengths must compare unequal even when one input is a prefix of the other.
        QTest::newRow("prefix") << QByteArray("abc") << QByteArray("abcdef") << false;
        QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    }
    void constantTimeEquals()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, equal);
        QCOMPARE(PasswordHash::constantTimeEquals(a, b), equal);
        // Both argument orders are checked, so the result must be symmetric, unequal lengths
        // included.
        QCOMPARE(PasswordHash::constantTimeEquals(b, a), equal);
    }

    // Every decision goes through the comparer: the hash bytes for hashed lines, the texts for plain ones.
    void matchesDecidesOnlyThroughTheComparer_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("comparedSize");
        // For a hashed entry the comparer must receive the derived hash bytes, kHashBytes long,
        // and not the typed text.
        QTest::newRow("hashed") << hashPassword(QStringLiteral("Secret"), 1000) << kHashBytes;
        // For a plain entry the comparer receives the six bytes of the six ASCII characters.
        QTest::newRow("plain") << "Secret" << 6;
    }
    void matchesDecidesOnlyThroughTheComparer()
    {
        QFETCH(QString, stored);
        QFETCH(int, comparedSize);
        // Both verdicts are tried, so matches can only be returning what the comparer says and
        // cannot decide on any other path.
        for (const bool verdict : {true, false}) {
            QList<QPair<QByteArray, QByteArray>> calls;
            const Comparer spy = [&](const QByteArray& a, const QByteArray& b) {
                calls.append({a, b});
                return verdict;
            };
            QCOMPARE(PasswordHash::matches(QStringLiteral("Secret"), stored, spy), verdict);
            // Exactly one call is allowed: a second comparison or an early return without the
            // comparer would both fail here.
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls[0].second.size(), comparedSize);
            // Because the typed password is the right one, the two compared byte arrays must be
            // identical.
            QCOMPARE(calls[0].first, calls[0].second); // the right password, so the bytes agree
        }
    }

    void shippedLockSettings()
    {
        // Reads the lock settings file named by VZ3_SHIPPED_LOCK_CFG, not a file written by the
        // test.
        const LockSettings s = loadLockSettings(QStringLiteral(VZ3_SHIPPED_LOCK_CFG));
        QCOMPARE(s.DefaultPassword, QStringLiteral("VZ3"));
        const auto master = PasswordHash::parse(s.MasterPasswordHash);
        QVERIFY(master);
        // The shipped master hash must carry at least the same round count that the default
        // strength test asks of hashPassword.
        QVERIFY(master->iterations >= 600000);
        // The shipped hash is the hash of the master password, and of nothing near it.
        QVERIFY(PasswordHash::matches(QStringLiteral("QZ_LOCK"), s.MasterPasswordHash));
        // A change to the case of a single letter must fail, which shows the hash is taken over
        // the exact text.
        QVERIFY(!PasswordHash::matches(QStringLiteral("QZ_LOCk"), s.MasterPasswordHash));
    }
};

// QTEST_GUILESS_MAIN is enough here because nothing in this suite creates a widget.
QTEST_GUILESS_MAIN(tst_PasswordHash)
#include "tst_PasswordHash.moc"
