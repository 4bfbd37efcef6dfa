/*
 * Drives the password check and change dialogs through their named child widgets against
 * PasswordFile objects in temporary folders. The settings carry a default password and a master
 * hash made with only 1000 rounds. Widgets are found by object name, and a message hook captures
 * what the change dialog would show. The tests cover the layout, event-loop progress during a slow
 * hash, which typed texts the check accepts, each outcome of a change, and an unwritable password
 * file. They also run runLockCommand through locking and unlocking, answering its modal check
 * dialog from a zero-delay timer.
 */
#include "shared/ProgramFolder.h"
#include "shell/LockState.h"
#include "shell/PasswordFile.h"
#include "shell/PasswordHash.h"
#include "shell/ui/LockCommand.h"
#include "shell/ui/frmVZ3_PassChk.h"
#include "shell/ui/frmVZ3_PassMdy.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A low round count keeps hashing fast; only the slow-hash test uses 200'000.
constexpr int kTestRounds = 1000;
const QString kTestMaster = QStringLiteral("Master-Key");

// The master is stored only as a hash of kTestMaster, so typing the clear kTestMaster must be
// hashed to match; DefaultPassword is the text that opens while no password is on file.
LockSettings testSettings(const QString& defaultPassword = QStringLiteral("VZ3"))
{
    LockSettings s;
    s.DefaultPassword = defaultPassword;
    s.MasterPasswordHash = PasswordHash::hashPassword(kTestMaster, kTestRounds);
    return s;
}

QLineEdit* edit(QWidget* dialog, const char* name)
{
    // Returns null when no line edit has that object name, so callers that dereference the result
    // depend on the dialog's names matching.
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
}

void click(QWidget* dialog, const char* button)
{
    auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class tst_PasswordDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkDialogLayout()
    {
        QTemporaryDir dir;
        const PasswordFile passwords(dir.filePath(QStringLiteral("VZ3.PAS")), testSettings(QStringLiteral("Abc")));
        frmVZ3_PassChk dialog(passwords);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Check User"));
        auto* hint = dialog.findChild<QLabel*>(QStringLiteral("lblHint"));
        QVERIFY(hint);
        // The hint shows the configured default password, here "Abc", in red.
        QCOMPARE(hint->text(), QStringLiteral("first time : Abc"));
        QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(edit(&dialog, "txtPass"));
        QCOMPARE(edit(&dialog, "txtPass")->echoMode(), QLineEdit::Password);
        dialog.show();
        // Checked after show: equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // fixed border
    }

    void timersKeepRunningWhileAPasswordIsHashed()
    {
        // Hashing is slow on purpose; the poll loop and the writer run on timers and must not stall.
        QTemporaryDir dir;
        // The password file holds one hashed line made with 200'000 rounds, and the PasswordFile
        // gets the same count, so checking "slow" takes long enough for timers to matter.
        writeFile(dir.filePath(QStringLiteral("VZ3.PAS")),
                  PasswordHash::hashPassword(QStringLiteral("slow"), 200'000).toUtf8() + "\r\n");
        const PasswordFile passwords(dir.filePath(QStringLiteral("VZ3.PAS")), testSettings(), 200'000);
        frmVZ3_PassChk dialog(passwords);
        dialog.show();
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        // A 1 ms timer only fires when the event loop runs; a count above zero once OK has
        // returned accepted shows that events were processed during the check.
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        QTest::keyClicks(edit(&dialog, "txtPass"), QStringLiteral("slow"));
        click(&dialog, "btnOK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(ticks > 0);
    }

    void checkDialogOk_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default") << "VZ3" << true;
        QTest::newRow("master") << kTestMaster << true;
        QTest::newRow("other case") << "vz3" << false;
        // The comparison is exact: a change of case, a trailing space or empty text all fail
        // against "VZ3".
        QTest::newRow("trailing space") << "VZ3 " << false;
        QTest::newRow("empty") << "" << false;
    }
    void checkDialogOk()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const PasswordFile passwords(dir.filePath(QStringLiteral("VZ3.PAS")), testSettings());
        frmVZ3_PassChk dialog(passwords);
        dialog.show();
        QTest::keyClicks(edit(&dialog, "txtPass"), typed);
        click(&dialog, "btnOK");
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        // A rejected text shows nothing and leaves the dialog open, so only Cancel ends it then;
        // typedPassword returns the typed text either way.
        QCOMPARE(dialog.isVisible(), !accepted); // a wrong text is ignored silently
        QCOMPARE(dialog.typedPassword(), typed);
        if (!accepted) {
            click(&dialog, "btnCancel");
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.isVisible());
        }
    }

    void changeDialog_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message"); // empty: none, the dialog closes
        QTest::newRow("changed") << "Plant-7"
                                 << "New-1"
                                 << "New-1"
                                 << "";
        // The master opens a change as the old password, just as the stored password does.
        QTest::newRow("master as old") << kTestMaster << "New-1"
                                       << "New-1"
                                       << "";
        // An empty new password with a matching empty confirmation is a valid change and closes
        // the dialog.
        QTest::newRow("empty new") << "Plant-7"
                                   << ""
                                   << ""
                                   << "";
        // The wrong old text differs only in case and gets "PASSWORD fail."; a mismatched
        // confirmation gets "New PASSWORD fail." instead.
        QTest::newRow("wrong old") << "plant-7"
                                   << "New-1"
                                   << "New-1"
                                   << "PASSWORD fail.";
        QTest::newRow("mismatch") << "Plant-7"
                                  << "New-1"
                                  << "New-2"
                                  << "New PASSWORD fail.";
    }
    void changeDialog()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VZ3.PAS"));
        // The file starts as the plain line Plant-7, the old password every row starts from.
        writeFile(path, "Plant-7\r\n");
        PasswordFile passwords(path, testSettings(), kTestRounds);
        frmVZ3_PassMdy dialog(passwords);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Password Change"));
        QStringList shown;
        // The hook replaces the message box, so no modal box blocks the test, and it checks that
        // each message is parented to the dialog.
        dialog.setMessageHook([&](QWidget* parent, const QString& text) {
            QCOMPARE(parent, &dialog);
            shown << text;
        });
        dialog.show();
        for (const char* name : {"txtPass", "txtPassNew", "txtPassNew2"})
            QCOMPARE(edit(&dialog, name)->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit(&dialog, "txtPass"), oldPassword);
        QTest::keyClicks(edit(&dialog, "txtPassNew"), newPassword);
        QTest::keyClicks(edit(&dialog, "txtPassNew2"), confirmation);
        click(&dialog, "btnOK");

        // Reopening reads what is on disk, so the checks below test the written file rather than
        // the dialog's object.
        const PasswordFile reopened(path, testSettings(), kTestRounds);
        if (message.isEmpty()) {
            QCOMPARE(shown, QStringList());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(reopened.accepts(newPassword));
            QVERIFY(!reopened.accepts(QStringLiteral("Plant-7")));
        } else {
            QCOMPARE(shown, QStringList{message});
            QVERIFY(dialog.isVisible());
            // On failure the dialog stays open with the typed old password left in its field, and
            // the file still opens with Plant-7.
            QCOMPARE(edit(&dialog, "txtPass")->text(), oldPassword);
            QVERIFY(reopened.accepts(QStringLiteral("Plant-7")));
            click(&dialog, "btnCancel");
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
    }

    // What the operator sees when VZ3.PAS cannot be written: one message, the dialog stays for
    // Cancel, and the old password still unlocks.
    void changeDialogUnwritableFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VZ3.PAS"));
        // A folder at VZ3.PAS leaves no password file to read, so the old password is the default
        // VZ3, and no file can be written there.
        QVERIFY(QDir().mkdir(path));
        PasswordFile passwords(path, testSettings(), kTestRounds);
        frmVZ3_PassMdy dialog(passwords);
        QStringList shown;
        dialog.setMessageHook([&](QWidget*, const QString& text) { shown << text; });
        dialog.show();
        QTest::keyClicks(edit(&dialog, "txtPass"), QStringLiteral("VZ3"));
        QTest::keyClicks(edit(&dialog, "txtPassNew"), QStringLiteral("New-1"));
        QTest::keyClicks(edit(&dialog, "txtPassNew2"), QStringLiteral("New-1"));
        click(&dialog, "btnOK");
        // Exactly one message is shown, the text from writeFailedText, and the object still opens
        // with VZ3 and not with New-1.
        QCOMPARE(shown, QStringList{frmVZ3_PassMdy::writeFailedText()});
        QVERIFY(dialog.isVisible());
        QVERIFY(passwords.accepts(QStringLiteral("VZ3")));
        QVERIFY(!passwords.accepts(QStringLiteral("New-1")));
    }

    void lockCommand_data()
    {
        // stillOpenAfter collects each attempt after which the dialog stayed open.
        QTest::addColumn<QStringList>("attempts"); // typed into the check dialog, OK after each
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("right at once") << QStringList{"Open-1"} << true;
        QTest::newRow("wrong, then right") << QStringList{"VZ3", "Open-1"} << true;
        QTest::newRow("wrong, then Cancel") << QStringList{"open-1"} << false;
    }
    void lockCommand()
    {
        QFETCH(QStringList, attempts);
        QFETCH(bool, unlocked);
        QTemporaryDir program, home;
        const ProgramFolder folder(program.path(), home.path());
        // The password file sits in the folder's CFG folder and holds Open-1, so the default VZ3
        // no longer unlocks.
        writeFile(folder.cfgFile(QStringLiteral("VZ3.PAS")), "Open-1\r\n");

        LockState lock;
        // The first call on an unlocked state locks without showing any modal dialog.
        runLockCommand(lock, folder, nullptr); // locking asks nothing
        QVERIFY(lock.Locked);
        QVERIFY(!QApplication::activeModalWidget());

        bool sawDialog = false;
        QStringList stillOpenAfter;
        // The zero-delay timer fires inside the modal loop that the next runLockCommand starts, so
        // it finds the check dialog as the active modal widget and answers it; if none is active
        // it returns, sawDialog stays false and the check below fails.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<frmVZ3_PassChk*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            sawDialog = true;
            auto* txt = edit(dialog, "txtPass");
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
            for (const QString& typed : attempts) {
                txt->clear();
                QTest::keyClicks(txt, typed);
                ok->click();
                if (dialog->isVisible())
                    stillOpenAfter << typed;
            }
            // A dialog still open after all attempts is rejected, so runLockCommand returns and
            // the test carries on.
            if (dialog->isVisible())
                dialog->reject();
        });
        runLockCommand(lock, folder, nullptr);
        QVERIFY(sawDialog);
        QCOMPARE(lock.Locked, !unlocked);
        // When unlocking succeeds, every attempt but the last left the dialog open: {"VZ3",
        // "Open-1"} gives {"VZ3"}; when it ends in Cancel, every attempt did, as with {"open-1"}.
        QCOMPARE(stillOpenAfter, unlocked ? attempts.mid(0, attempts.size() - 1) : attempts);
    }
};

// QTEST_MAIN creates a QApplication, which these widgets need.
QTEST_MAIN(tst_PasswordDialogs)
#include "tst_PasswordDialogs.moc"
