#include "ManualClock.h"
#include "PublishFixtures.h"
#include "publish/ui/PublishStatusPanel.h"
#include "publish/ui/frmVZ3_Set_Publish.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSecret = QStringLiteral("s3cret-pw");

PublishSettings stored()
{
    PublishSettings s = PublishSettings::defaults(QStringLiteral("pc7"));
    s.Enabled = true;
    s.Host = QStringLiteral("broker.plant");
    s.UserName = QStringLiteral("line1");
    s.Password = kSecret;
    return s;
}

struct Dialog {
    QTemporaryDir dir;
    QStringList messages;
    frmVZ3_Set_Publish dialog;
    explicit Dialog(const PublishSettings& s = stored()) : dialog(dir.path(), s)
    {
        dialog.setMessageHook([this](QWidget*, const QString& text) { messages << text; });
    }
    QLineEdit* box(const char* name) { return dialog.findChild<QLineEdit*>(QLatin1String(name)); }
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
            QVERIFY2(!e->text().contains(kSecret) && !e->placeholderText().contains(kSecret), qPrintable(e->objectName()));
        for (const QLabel* l : d.dialog.findChildren<QLabel*>())
            QVERIFY(!l->text().contains(kSecret));
        QCOMPARE(d.box("txtPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(d.box("txtPassword")->text().isEmpty());
        QVERIFY(!d.box("txtPassword")->placeholderText().isEmpty()); // says that one is stored

        d.ok(); // an empty field keeps it
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(d.dialog.settings().Password, kSecret);
        QCOMPARE(fileMode(d.file()), 0600);
        QCOMPARE(LoadPublishSettings(d.dir.path(), QStringLiteral("pc7")), stored());
    }

    void typingReplacesAndNoUserForgets()
    {
        Dialog d;
        d.type("txtPassword", QStringLiteral("new-pw"));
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
        QTest::newRow("no host") << QByteArray("txtHost") << QString() << false
                                 << "Enter the broker's host name or address.";
        QTest::newRow("port 0") << QByteArray("txtPort") << "0" << false << "The broker port must be between 1 and 65535.";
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
        QCOMPARE(d.messages, QStringList{message});
        QVERIFY(d.dialog.isVisible()); // stays open for a correction
        QVERIFY(!QFile::exists(d.file()));
        QCOMPARE(d.dialog.settings(), stored()); // nothing given out
    }

    void offNeedsNothingElse()
    {
        PublishSettings s = stored();
        s.Host.clear();
        Dialog d(s);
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
        s.Port = 0;
        publisher.apply(s);
        panel.showState(publisher);
        QCOMPARE(panel.text(), QStringLiteral("MQTT off"));
        QVERIFY(panel.toolTip().contains(QStringLiteral("The broker port must be between 1 and 65535.")));

        publisher.apply(stored());
        log.live->report(BrokerClient::State::Connected);
        panel.showState(publisher);
        QCOMPARE(panel.text(), QStringLiteral("MQTT connected"));
        log.live->report(BrokerClient::State::Retrying, QStringLiteral("broker.plant:1883: Connection refused"));
        panel.showState(publisher);
        QCOMPARE(panel.text(), QStringLiteral("MQTT retrying"));
        QVERIFY(panel.toolTip().contains(QStringLiteral("Last error: broker.plant:1883: Connection refused")));
        QVERIFY(panel.toolTip().contains(QStringLiteral("Dropped messages: 3")));
        QVERIFY(!panel.toolTip().contains(kSecret));
    }
};

QTEST_MAIN(tst_PublishWindows)
#include "tst_PublishWindows.moc"
