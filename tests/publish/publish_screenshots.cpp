// Renders the publishing windows to PNG files for a look by eye (and the manual); not a test.
//   publish_screenshots OUT_DIR
#include "ManualClock.h"
#include "PublishFixtures.h"
#include "publish/ui/PublishStatusPanel.h"
#include "publish/ui/frmVZ3_Set_Publish.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dir;

    PublishSettings s = PublishSettings::defaults(QStringLiteral("line1-pc"));
    s.Enabled = true;
    s.Host = QStringLiteral("broker.plant.local");
    s.UserName = QStringLiteral("line1");
    s.Password = QStringLiteral("secret");
    // A user name and password in clear to a broker on another computer: the dialog warns.
    frmVZ3_Set_Publish dialog(dir.path(), s);
    dialog.show();
    dialog.grab().save(out + QStringLiteral("/publish-setup.png"));

    // TLS ticked on the plain port, no CA file (the system's store), after a refused settings file.
    PublishSettings tls = s;
    tls.Tls = true;
    frmVZ3_Set_Publish tlsDialog(dir.path(), tls);
    tlsDialog.setNotice(QStringLiteral("/opt/vz3/CFG/Publish.CFG was not used: other users can read or change it "
                                       "(permissions 644), and it holds the broker password. Confirm Publish Setup "
                                       "to write it anew for you alone, or make it private (chmod 600)."));
    tlsDialog.show();
    tlsDialog.grab().save(out + QStringLiteral("/publish-setup-tls.png"));

    // The status bar's right end in each state.
    ManualClock clock;
    FakeBrokerClient::Log log;
    Publisher publisher(clock, [&] { return std::make_unique<FakeBrokerClient>(log); });
    QWidget bars;
    auto* layout = new QVBoxLayout(&bars);
    const auto addBar = [&](const QString& caption) {
        auto* bar = new QStatusBar(&bars);
        bar->addWidget(new QLabel(caption, bar), 1);
        auto* panel = new PublishStatusPanel(bar);
        panel->showState(publisher);
        bar->addPermanentWidget(panel);
        layout->addWidget(bar);
    };
    addBar(QStringLiteral("publishing off"));
    publisher.apply(PublishSettings::defaults(QStringLiteral("line1-pc")), QStringLiteral("Publish.CFG was not used"));
    addBar(QStringLiteral("settings file refused"));
    publisher.apply(s);
    log.live->report(BrokerClient::State::Connected);
    addBar(QStringLiteral("connected"));
    log.live->report(BrokerClient::State::Retrying, QStringLiteral("broker.plant.local:1883: Connection refused"));
    addBar(QStringLiteral("broker gone: retrying"));
    bars.resize(520, bars.sizeHint().height());
    bars.show();
    bars.grab().save(out + QStringLiteral("/publish-status-panel.png"));
    return 0;
}
