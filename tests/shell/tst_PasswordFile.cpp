/*
 * Checks PasswordFile and loadLockSettings against files in temporary folders. The tests cover how
 * Lock.CFG key lines become a LockSettings and where lockSettingsPath looks. They check which
 * typed texts accepts() takes for a missing, empty, plain or hashed VZ3.PAS, and what change()
 * returns and writes. A change must write one hashed CR LF line, leave the file untouched on a
 * refusal and keep the master working. It must fail with WriteFailed when a folder or a link sits
 * at the path.
 */
#include "shared/ProgramFolder.h"
#include "shell/LockSettings.h"
#include "shell/PasswordFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Low rounds keep the suite fast; the product default is checked in tst_PasswordHash.
constexpr int kTestRounds = 1000;
// Kept in clear for typing; the settings hold only its hash.
const QString kTestMaster = QStringLiteral("Master-Key");

// DefaultPassword keeps its default, which the rows below show to be VZ3.
LockSettings testSettings()
{
    LockSettings s;
    s.MasterPasswordHash = PasswordHash::hashPassword(kTestMaster, kTestRounds);
    return s;
}

} // namespace

// PasswordChangeResult needs a metatype declaration to be a QTest data column.
Q_DECLARE_METATYPE(PasswordChangeResult)

class tst_PasswordFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadLockSettings_data()
    {
        // A real hash made like the master's, so the parser has a well-formed value to keep.
        const QString hashed = PasswordHash::hashPassword(QStringLiteral("m"), kTestRounds);
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<QString>("defaultPassword");
        QTest::addColumn<QString>("master");
        // A missing file gives DefaultPassword VZ3 and an empty master hash.
        QTest::newRow("missing file") << QByteArray() << "VZ3"
                                      << "";
        QTest::newRow("both keys") << ("DefaultPassword=abc\r\nMasterPasswordHash=" + hashed.toLatin1() + "\r\n")
                                   << "abc" << hashed;
        // Lines split at the first '=': "DefaultPassword=a=b" yields a=b, keys may come in any
        // order, and an unknown key such as X is skipped.
        QTest::newRow("keys in any order, unknown ignored")
            << ("X=1\r\nMasterPasswordHash=" + hashed.toLatin1() + "\r\nDefaultPassword=a=b\r\n") << "a=b" << hashed;
        // An explicit empty value replaces the default instead of falling back to VZ3.
        QTest::newRow("empty default kept empty") << QByteArray("DefaultPassword=\r\n") << ""
                                                  << "";
        // A master value not in hashed form is dropped, leaving the master empty.
        QTest::newRow("plain master ignored") << QByteArray("MasterPasswordHash=Open Sesame\r\n") << "VZ3"
                                              << "";
        // A bare line with no key sets nothing, so both defaults stay.
        QTest::newRow("no keys") << QByteArray("VZ3\r\n") << "VZ3"
                                 << "";
    }
    void loadLockSettings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, defaultPassword);
        QFETCH(QString, master);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Lock.CFG"));
        // An empty bytes row writes nothing, so that case reads an absent file rather than an
        // empty one.
        if (!bytes.isEmpty())
            writeFile(path, bytes);
        const LockSettings s = ::loadLockSettings(path);
        QCOMPARE(s.DefaultPassword, defaultPassword);
        QCOMPARE(s.MasterPasswordHash, master);
    }

    // The shipped copy beside the program serves while the CFG folder in use has none of its own.
    void lockSettingsPathPrefersTheCfgFolderInUse()
    {
        QTemporaryDir program, home;
        const ProgramFolder folder(program.path(), home.path());
        // With a writable program folder and no Lock.CFG yet, the path resolves to
        // program/CFG/Lock.CFG.
        QCOMPARE(lockSettingsPath(folder), QDir(program.path()).filePath(QStringLiteral("CFG/Lock.CFG")));
    }

    void accepts_data()
    {
        // "-" leaves the file out, while an empty array still writes an empty file.
        QTest::addColumn<QByteArray>("pas"); // "-" : no VZ3.PAS
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("fresh: default") << QByteArray("-") << "VZ3" << true;
        QTest::newRow("fresh: master") << QByteArray("-") << kTestMaster << true;
        QTest::newRow("fresh: other") << QByteArray("-") << "VZ4" << false;
        QTest::newRow("fresh: case") << QByteArray("-") << "vz3" << false;
        QTest::newRow("fresh: empty") << QByteArray("-") << "" << false;
        // The master's match is exact as well: its upper-case form fails.
        QTest::newRow("fresh: master case") << QByteArray("-") << kTestMaster.toUpper() << false;
        // An empty file behaves like a missing one, so the default VZ3 opens.
        QTest::newRow("empty file: default") << QByteArray() << "VZ3" << true;
        QTest::newRow("plain: its password") << QByteArray("Plant-7\r\n") << "Plant-7" << true;
        // Once a plain password is on file the default stops working, while the master still
        // opens.
        QTest::newRow("plain: default no more") << QByteArray("Plant-7\r\n") << "VZ3" << false;
        QTest::newRow("plain: master") << QByteArray("Plant-7\r\n") << kTestMaster << true;
        QTest::newRow("plain: case") << QByteArray("Plant-7\r\n") << "plant-7" << false;
        // Only the first line is the password; later lines are ignored.
        QTest::newRow("plain: first line only") << QByteArray("Plant-7\r\nother\r\n") << "other" << false;
        // A first line that is empty makes the empty text the password.
        QTest::newRow("plain empty line: empty") << QByteArray("\r\n") << "" << true;
        // A hashed first line is checked by hashing the typed text, so case still matters.
        QTest::newRow("hashed: its password")
            << (PasswordHash::hashPassword(QStringLiteral("Plant-7"), kTestRounds).toLatin1() + "\r\n") << "Plant-7"
            << true;
        QTest::newRow("hashed: case") << (PasswordHash::hashPassword(QStringLiteral("Plant-7"), kTestRounds).toLatin1()
                                          + "\r\n")
                                      << "PLANT-7" << false;
    }
    void accepts()
    {
        QFETCH(QByteArray, pas);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VZ3.PAS"));
        if (pas != "-")
            writeFile(path, pas);
        const PasswordFile file(path, testSettings(), kTestRounds);
        QCOMPARE(file.accepts(typed), accepted);
    }

    void noMasterWithoutSettings()
    {
        QTemporaryDir dir;
        LockSettings plainMaster;
        plainMaster.MasterPasswordHash = kTestMaster; // clear text is never taken as a master
        const PasswordFile file(dir.filePath(QStringLiteral("VZ3.PAS")), plainMaster, kTestRounds);
        QVERIFY(!file.accepts(kTestMaster));
        QVERIFY(file.accepts(QStringLiteral("VZ3")));
    }

    void change_data()
    {
        QTest::addColumn<QByteArray>("pas"); // "-" : no VZ3.PAS
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<PasswordChangeResult>("result");
        using R = PasswordChangeResult;
        QTest::newRow("fresh, default") << QByteArray("-") << "VZ3"
                                        << "New-1"
                                        << "New-1" << R::Changed;
        QTest::newRow("fresh, master") << QByteArray("-") << kTestMaster << "New-1"
                                       << "New-1" << R::Changed;
        QTest::newRow("plain legacy") << QByteArray("Plant-7\r\n") << "Plant-7"
                                      << "New-1"
                                      << "New-1" << R::Changed;
        QTest::newRow("empty new") << QByteArray("Plant-7\r\n") << "Plant-7"
                                   << ""
                                   << "" << R::Changed;
        QTest::newRow("wrong old") << QByteArray("Plant-7\r\n") << "VZ3"
                                   << "New-1"
                                   << "New-1" << R::WrongOldPassword;
        QTest::newRow("old in other case") << QByteArray("Plant-7\r\n") << "PLANT-7"
                                           << "New-1"
                                           << "New-1" << R::WrongOldPassword;
        // The old password is checked before the confirmation: both wrong gives WrongOldPassword,
        // not ConfirmationDiffers.
        QTest::newRow("wrong old and mismatch") << QByteArray("-") << "x"
                                                << "a"
                                                << "b" << R::WrongOldPassword;
        QTest::newRow("mismatch") << QByteArray("-") << "VZ3"
                                  << "New-1"
                                  << "new-1" << R::ConfirmationDiffers;
        // An empty confirmation against New-1 counts as a mismatch.
        QTest::newRow("empty confirmation") << QByteArray("-") << "VZ3"
                                            << "New-1"
                                            << "" << R::ConfirmationDiffers;
    }
    void change()
    {
        QFETCH(QByteArray, pas);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(PasswordChangeResult, result);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VZ3.PAS"));
        if (pas != "-")
            writeFile(path, pas);
        const LockSettings settings = testSettings();

        PasswordFile file(path, settings, kTestRounds);
        // change takes the old password, the new one and its confirmation in that order.
        QCOMPARE(file.change({oldPassword, newPassword, confirmation}), result);

        const QByteArray written = readFile(path);
        const PasswordFile reopened(path, settings, kTestRounds);
        if (result != PasswordChangeResult::Changed) {
            // On any refusal the file's bytes stay as they were, still empty when there was no
            // file, and the new password does not open unless it equals the old.
            QCOMPARE(written, pas == "-" ? QByteArray() : pas);
            QVERIFY(!reopened.accepts(newPassword) || newPassword == oldPassword);
            return;
        }
        // One CR LF line in the hashed form; the new password opens, the old one no longer does.
        QVERIFY(written.endsWith("\r\n"));
        QCOMPARE(written.count('\n'), 1);
        // Dropping the two CR LF bytes leaves the record, which must parse with the object's round
        // count of 1000.
        const auto record = PasswordHash::parse(QString::fromLatin1(written.chopped(2)));
        QVERIFY(record);
        QCOMPARE(record->iterations, kTestRounds);
        // The clear text of a non-empty new password must not appear anywhere in the file.
        QVERIFY(!written.contains(newPassword.toUtf8()) || newPassword.isEmpty());
        QVERIFY(file.accepts(newPassword));
        QVERIFY(reopened.accepts(newPassword));
        // The old password stops working unless it was the master, which keeps opening after every
        // change.
        if (oldPassword != kTestMaster)
            QVERIFY(!reopened.accepts(oldPassword));
        QVERIFY(reopened.accepts(kTestMaster)); // the master survives every change
    }

    // The file turns unwritable while the dialog is open: the change fails and nothing moves.
    void unwritableFileKeepsTheOldPassword()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VZ3.PAS"));
        writeFile(path, "Plant-7\r\n");
        // The object is built while the plain file still exists, before a folder takes its place.
        PasswordFile file(path, testSettings(), kTestRounds);
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path)); // a folder in its place cannot be replaced by a file

        QCOMPARE(file.change({QStringLiteral("Plant-7"), QStringLiteral("New-1"), QStringLiteral("New-1")}),
                 PasswordChangeResult::WriteFailed);
        // Plant-7 still opens with the file gone, so the object keeps the password it read at
        // construction after a failed write.
        QVERIFY(file.accepts(QStringLiteral("Plant-7")));
        QVERIFY(!file.accepts(QStringLiteral("New-1")));
        QVERIFY(QFileInfo(path).isDir());
        // A failed change leaves no extra file behind in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList()); // no stray temporary file
    }

    // A link put in the password file's place: a change does not write the link's target.
    void changeThroughALinkIsRefused()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("token"));
        writeFile(target, "Plant-7\r\n");
        // The target is made owner-only, like a private file a link might point at.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        const QString path = dir.filePath(QStringLiteral("VZ3.PAS"));
        QVERIFY(QFile::link(target, path));
        // Reading through the link is allowed, so Plant-7 from the target is the old password.
        PasswordFile file(path, testSettings(), kTestRounds);

        QCOMPARE(file.change({QStringLiteral("Plant-7"), QStringLiteral("New-1"), QStringLiteral("New-1")}),
                 PasswordChangeResult::WriteFailed);
        // The target keeps its bytes and the path stays a link.
        QCOMPARE(readFile(target), QByteArray("Plant-7\r\n"));
        QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(file.accepts(QStringLiteral("Plant-7")));
    }
};

// Only files and hashes are involved, so no GUI application is created.
QTEST_GUILESS_MAIN(tst_PasswordFile)
#include "tst_PasswordFile.moc"
