/*
 * Drives the publish setup dialog, the status panel and the PublishControl that joins them, with a
 * manual clock and a fake broker client in place of a network connection. The Dialog helper owns a
 * temporary folder and builds the dialog on it from stored(). It also catches message boxes
 * through the dialog's message hook, so a refusal can be checked as text. Tests type into line
 * edits found by object name, press OK, then check the dialog's result, its settings(), and the
 * file and mode written in the folder. Throughout, the stored password must not appear in any
 * field, label or tooltip.
 */
#include "ManualClock.h"
#include "PublishFixtures.h"
#include "publish/ui/PublishControl.h"
#include "publish/ui/PublishStatusPanel.h"
#include "publish/ui/frmVZ3_Set_Publish.h"
#include "TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The stored password. Tests search widget texts, placeholders and tooltips for this exact string
// to show it is never displayed.
const QString kSecret = QStringLiteral("s3cret-pw");

// Settings as if read from a saved file: on, a remote host in clear on the default port, with user
// and password. This is the case the clear-text warning covers, so a freshly opened dialog shows
// it.
PublishSettings stored()
{
    PublishSettings s = PublishSettings::defaults(QStringLiteral("pc7"));
    s.Enabled = true;
    s.Host = QStringLiteral("broker.plant");
    s.UserName = QStringLiteral("line1");
    s.Password = kSecret;
    return s;
}

// The members are declared in this order, so dir exists before dialog is built on its path, and
// messages exists before the hook captures this.
struct Dialog {
    QTemporaryDir dir;
    QStringList messages;
    frmVZ3_Set_Publish dialog;
    explicit Dialog(const PublishSettings& s = stored())
        : dialog(dir.path(), s)
    {
        // The hook stands in for the message box. A refusal adds its text to messages instead of
        // blocking the test on a modal window.
        dialog.setMessageHook([this](QWidget*, const QString& text) { messages << text; });
    }
    QLineEdit* box(const char* name) { return dialog.findChild<QLineEdit*>(QLatin1String(name)); }
    // selectAll and del clear the field through editing, then keyClicks types the text key by key,
    // so the dialog reacts as it would to a user. An empty text leaves the field empty.
    void type(const char* name, const QString& text)
    {
        box(name)->selectAll();
        box(name)->del();
        QTest::keyClicks(box(name), text);
    }
    void ok() { QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton); }
    QString file() const { return dir.filePath(QLatin1String(kPublishCfgName)); }
};

} // namespace

class tst_PublishWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theStoredPasswordIsNeverShown()
    {
        Dialog d;
        d.dialog.show();
        for (const QLineEdit* e : d.dialog.findChildren<QLineEdit*>())
            QVERIFY2(!e->text().contains(kSecret) && !e->placeholderText().contains(kSecret),
                     qPrintable(e->objectName()));
        for (const QLabel* l : d.dialog.findChildren<QLabel*>())
            QVERIFY(!l->text().contains(kSecret));
        QCOMPARE(d.box("txtPassword")->echoMode(), QLineEdit::Password);
        // The password field starts empty while the stored one is kept aside, and its placeholder
        // is not empty.
        QVERIFY(d.box("txtPassword")->text().isEmpty());
        QVERIFY(!d.box("txtPassword")->placeholderText().isEmpty()); // says that one is stored

        d.ok(); // an empty field keeps it
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
        // Accepting with the password field empty keeps the stored password. The file written is
        // 0600 and reloads equal to stored().
        QCOMPARE(d.dialog.settings().Password, kSecret);
        QCOMPARE(fileMode(d.file()), 0600);
        QCOMPARE(loadPublishSettings(d.dir.path(), QStringLiteral("pc7")).settings, stored());
    }

    void typingReplacesAndNoUserForgets()
    {
        Dialog d;
        d.type("txtPassword", QStringLiteral("new-pw"));
        // A typed password replaces the stored one in edited(). Clearing the user name then drops
        // the password as well, matching the rule that a password needs a user name.
        QCOMPARE(d.dialog.edited().Password, QStringLiteral("new-pw"));
        d.type("txtUser", QString());
        QCOMPARE(d.dialog.edited().Password, QString());
    }

    void badSettingsAreRefusedWithTheirReason_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("message");
        // Each row changes one field to a bad value. tls ticks the box first, so the CA file field
        // is checked in the last row.
        QTest::newRow("no host") << QByteArray("txtHost") << QString() << false
                                 << "Enter the broker's host name or address.";
        QTest::newRow("port 0") << QByteArray("txtPort") << "0" << false
                                << "The broker port must be between 1 and 65535.";
        QTest::newRow("interval 0") << QByteArray("txtInterval") << "0" << false
                                    << "The publish interval must be between 1 and 3600 seconds.";
        QTest::newRow("unreadable CA file") << QByteArray("txtCaFile") << "/nonexistent/ca.pem" << true
                                            << "The CA file cannot be read: /nonexistent/ca.pem";
    }
    void badSettingsAreRefusedWithTheirReason()
    {
        QFETCH(QByteArray, box);
        QFETCH(QString, text);
        QFETCH(bool, tls);
        QFETCH(QString, message);
        Dialog d;
        d.dialog.show();
        d.dialog.findChild<QCheckBox*>(QStringLiteral("chbTls"))->setChecked(tls);
        d.type(box.constData(), text);
        d.ok();
        // Exactly one message is shown, with the same text as publishSettingsProblem gives for
        // that fault in the settings tests.
        QCOMPARE(d.messages, QStringList{message});
        QVERIFY(d.dialog.isVisible()); // stays open for a correction
        QVERIFY(!QFile::exists(d.file()));
        // A refused OK leaves settings() at what the dialog was opened with, not the edited
        // values.
        QCOMPARE(d.dialog.settings(), stored()); // nothing given out
    }

    /// The warnings follow the fields as they are edited, and say nothing once the settings are safe.
    void warningsFollowTheFields_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("warning");
        // Each row types a host and port and sets TLS. The expected text is the single warning, or
        // empty when the label should be hidden.
        QTest::newRow("stored password to a remote host in clear")
            << "broker.plant" << false << "1883"
            << "The user name and password would go to broker.plant unencrypted: tick TLS, or use a broker on this "
               "computer.";
        QTest::newRow("password to this computer") << "127.0.0.1" << false << "1883" << QString();
        QTest::newRow("TLS ticked, port 1883") << "broker.plant" << true << "1883"
                                               << "Port 1883 is a broker's plain port; brokers take TLS on port 8883.";
        QTest::newRow("TLS on port 8883") << "broker.plant" << true << "8883" << QString();
    }
    void warningsFollowTheFields()
    {
        QFETCH(QString, host);
        QFETCH(bool, tls);
        QFETCH(QString, port);
        QFETCH(QString, warning);
        Dialog d;
        d.dialog.show();
        const QLabel* label = d.dialog.findChild<QLabel*>(QStringLiteral("lblWarning"));
        QVERIFY(label);
        QVERIFY(label->isVisible()); // the stored password, in clear to broker.plant
        d.type("txtHost", host);
        d.type("txtPort", port);
        // The box is ticked after host and port are typed, so the label has to follow each change,
        // not only its state when the dialog opened.
        d.dialog.findChild<QCheckBox*>(QStringLiteral("chbTls"))->setChecked(tls);
        QCOMPARE(label->isVisible(), !warning.isEmpty());
        QCOMPARE(label->text(), warning);
        d.ok(); // a warning does not stop OK
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    }

    /// TLS without a CA file trusts the system's certificate store; the empty field says so.
    void tlsWithoutACaFileTakesTheSystemStore()
    {
        Dialog d;
        d.dialog.show();
        d.dialog.findChild<QCheckBox*>(QStringLiteral("chbTls"))->setChecked(true);
        // Port 8883 with TLS gives no port warning, and the stored password goes encrypted, so the
        // empty CA file is the only case left to test.
        d.type("txtPort", QStringLiteral("8883"));
        QVERIFY(d.box("txtCaFile")->text().isEmpty());
        QVERIFY(d.box("txtCaFile")->placeholderText().contains(QStringLiteral("system's certificate store")));
        d.ok();
        QCOMPARE(d.messages, QStringList());
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
        QVERIFY(d.dialog.settings().Tls);
        QCOMPARE(d.dialog.settings().CaFile, QString());
        // The TLS choice survives a save and reload with no CA file given.
        QVERIFY(loadPublishSettings(d.dir.path(), QStringLiteral("pc7")).settings.Tls);
    }

    /// A Publish.CFG that others can read is not used: the panel says so, the setup dialog shows why,
    /// and its OK writes the file anew for the owner alone.
    void aFileOthersCanReadIsRefusedAndSaid()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(kPublishCfgName));
        writeFile(path, "Publish=1\r\nHost=broker.plant\r\nUser=line1\r\nPassword=" + kSecret.toUtf8() + "\r\n");
        // Mode 0644 causes the refusal; the expected reason below quotes "644" and tells the user
        // how to make the file private.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        ManualClock clock;
        FakeBrokerClient::Log log;
        QStatusBar bar;
        // Each broker client the control asks for is a FakeBrokerClient writing into log.
        // log.starts therefore shows whether a connection was ever started.
        PublishControl control(
            clock, [&] { return std::make_unique<FakeBrokerClient>(log); }, &bar);
        control.load(dir.path());
        const QString why = path
            + QStringLiteral(" was not used: other users can read or change it (permissions "
                             "644), and it holds the broker password. Confirm Publish Setup to "
                             "write it anew for you alone, or make it private (chmod 600).");
        QVERIFY(log.starts.isEmpty());
        QCOMPARE(control.panel()->text(), QStringLiteral("MQTT refused"));
        QVERIFY2(control.panel()->toolTip().contains(QStringLiteral("Last error: ") + why),
                 qPrintable(control.panel()->toolTip()));

        QString notice;
        // runSetup shows the dialog modally and blocks, so this zero timer runs inside the
        // dialog's event loop. It reads the notice, checks that the host field did not take the
        // refused file's host, and clicks OK.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<frmVZ3_Set_Publish*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            const QLabel* label = dialog->findChild<QLabel*>(QStringLiteral("lblNotice"));
            notice = label && label->isVisible() ? label->text() : QStringLiteral("(no notice shown)");
            QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("txtHost"))->text().contains(u"broker.plant"));
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        // The hook fails the test on any message box: OK on the defaults the dialog opened with
        // must pass its checks.
        control.runSetup(dir.path(), nullptr, [](QWidget*, const QString& text) { QFAIL(qPrintable(text)); });
        QCOMPARE(notice, why);
        // After OK the file is written anew from the dialog's defaults. It is private, loads
        // without refusal, leaves publishing off and no longer holds the old password.
        QCOMPARE(fileMode(path), 0600);
        QCOMPARE(loadPublishSettings(dir.path(), QStringLiteral("pc7")).refused, QString());
        QCOMPARE(control.panel()->text(), QStringLiteral("MQTT off"));
        QVERIFY(!readFile(path).contains(kSecret.toUtf8()));
    }

    void offNeedsNothingElse()
    {
        PublishSettings s = stored();
        s.Host.clear();
        Dialog d(s);
        // Unticking Publish disables the host field, and OK passes with no host because nothing is
        // checked while publishing is off.
        d.dialog.findChild<QCheckBox*>(QStringLiteral("chbPublish"))->setChecked(false);
        QVERIFY(!d.box("txtHost")->isEnabled());
        d.ok();
        QVERIFY(d.messages.isEmpty());
        QVERIFY(!d.dialog.settings().Enabled);
    }

    void panelShowsStateErrorAndDrops()
    {
        ManualClock clock;
        FakeBrokerClient::Log log;
        Publisher publisher(clock, [&] { return std::make_unique<FakeBrokerClient>(log); });
        PublishStatusPanel panel;
        panel.showState(publisher);
        QCOMPARE(panel.text(), QStringLiteral("MQTT off"));
        PublishSettings s = stored();
        // Port 0 makes the settings invalid, so the publisher stays off and the panel's tooltip
        // carries the problem text.
        s.Port = 0;
        publisher.apply(s);
        panel.showState(publisher);
        QCOMPARE(panel.text(), QStringLiteral("MQTT off"));
        QVERIFY(panel.toolTip().contains(QStringLiteral("The broker port must be between 1 and 65535.")));

        publisher.apply(stored());
        // Applying valid settings makes a fake client; log.live is that client, and report() sends
        // the state the panel then shows.
        log.live->report(BrokerClient::State::Connected);
        panel.showState(publisher);
        QCOMPARE(panel.text(), QStringLiteral("MQTT connected"));
        log.live->report(BrokerClient::State::Retrying, QStringLiteral("broker.plant:1883: Connection refused"));
        panel.showState(publisher);
        QCOMPARE(panel.text(), QStringLiteral("MQTT retrying"));
        QVERIFY(panel.toolTip().contains(QStringLiteral("Last error: broker.plant:1883: Connection refused")));
        QVERIFY(panel.toolTip().contains(QStringLiteral("Dropped messages: 3")));
        // Even with an error and a drop count in the tooltip, the password never appears in it.
        QVERIFY(!panel.toolTip().contains(kSecret));
    }
};

QTEST_MAIN(tst_PublishWindows)
#include "tst_PublishWindows.moc"
