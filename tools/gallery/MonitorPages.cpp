// The data save frame and dialog, the publish dialog and the publish panel of the status bar.
#include "Gallery.h"

#include "logging/LogSettings.h"
#include "logging/ui/DataSaveFrame.h"
#include "logging/ui/frmVZ3_Set_DSave.h"
#include "publish/BrokerClient.h"
#include "publish/Publisher.h"
#include "publish/ui/PublishStatusPanel.h"
#include "publish/ui/frmVZ3_Set_Publish.h"
#include "shared/QtClock.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

/// A broker connection that does nothing but say the state the page wants shown.
class StagedBrokerClient final : public BrokerClient {
public:
    // start reports Connecting at once with no error text and opens nothing, so a page gets a
    // connecting publisher without a network.
    void start(const BrokerOptions&) override { Q_EMIT stateChanged(State::Connecting, {}); }
    // Nothing is ever sent; every publish answers false.
    bool publish(const QString&, const QByteArray&) override { return false; }
    void setStatus(const QByteArray&) override { }
    void stop(const QByteArray&, int) override { }
    // A fixed lost count, so the panel always has a figure other than zero to show.
    qint64 lostCount() const override { return 3; }
    // Lets the page push any later state, with its error text, through the same signal a live
    // connection would use.
    void report(State state, const QString& error = {}) { Q_EMIT stateChanged(state, error); }
};

// Resizes the widget to its size hint before it is handed over as a plain QWidget, so a grab shows
// its natural size rather than a default one.
template <class W> std::unique_ptr<QWidget> fitted(std::unique_ptr<W> w)
{
    w->adjustSize();
    return w;
}

// With saving false the frame shows the untouched defaults; with saving true it shows saving
// switched on at a 5-second interval and is put in its saving state.
std::unique_ptr<QWidget> dataSaveFrame(bool saving)
{
    LogSettings s = LogSettings::defaults(QStringLiteral("/opt/vz3"));
    if (saving) {
        s.SaveEnabled = QStringLiteral("Yes");
        s.SaveInterval = 5;
        s.SaveUnit = QStringLiteral("sec");
    }
    auto frame = std::make_unique<DataSaveFrame>();
    frame->showSettings(s);
    frame->setSaving(saving);
    return fitted(std::move(frame));
}

// Saving is on at 5 seconds, with a long, deeply nested save folder, so the page shows the dialog
// laying out a path of that length.
std::unique_ptr<QWidget> dataSaveDialog(GalleryScene& scene)
{
    LogSettings s = LogSettings::defaults(QStringLiteral("/opt/vz3"));
    s.SaveEnabled = QStringLiteral("Yes");
    s.SaveInterval = 5;
    s.SaveUnit = QStringLiteral("sec");
    s.SaveFolder = QStringLiteral("/home/operator/plant-line-3/temperature-logs/2024/furnace-hall-b");
    s.FileName = QStringLiteral("PLANT");
    return fitted(std::make_unique<frmVZ3_Set_DSave>(scene.folder(), s));
}

// The enabled broker setup shared by the plain dialog, the TLS dialog and the connected and
// retrying panels: host, user name and password are filled in over the defaults.
PublishSettings brokerSettings()
{
    PublishSettings s = PublishSettings::defaults(QStringLiteral("line1-pc"));
    s.Enabled = true;
    s.Host = QStringLiteral("broker.plant.local");
    s.UserName = QStringLiteral("line1");
    s.Password = QStringLiteral("secret");
    return s;
}

/// A user name and password in clear to a broker on another computer: the dialog warns.
std::unique_ptr<QWidget> publishDialog(GalleryScene& scene)
{
    return std::make_unique<frmVZ3_Set_Publish>(scene.folder(), brokerSettings());
}

/// TLS ticked on the plain port, no CA file (the system's store), after a refused settings file.
std::unique_ptr<QWidget> publishDialogTls(GalleryScene& scene)
{
    // Only the TLS box changes from the shared settings, so the port stays whatever the defaults
    // give.
    PublishSettings tls = brokerSettings();
    tls.Tls = true;
    auto dialog = std::make_unique<frmVZ3_Set_Publish>(scene.folder(), tls);
    dialog->setNotice(QStringLiteral("/opt/vz3/CFG/Publish.CFG was not used: other users can read or change it "
                                     "(permissions 644), and it holds the broker password. Confirm Publish Setup "
                                     "to write it anew for you alone, or make it private (chmod 600)."));
    return dialog;
}

/// The right end of the status bar in each state the publisher goes through.
class PublishPanels final : public QWidget {
public:
    // Each addBar call makes a panel and shows it the publisher's state at that moment, so the
    // order of applies and reports fixes which state each bar shows. The first bar is made before
    // any apply, the second after defaults with a refusal note, and the last two after the enabled
    // settings and a staged state.
    PublishPanels()
    {
        auto* layout = new QVBoxLayout(this);
        const auto addBar = [&](const QString& caption) {
            auto* bar = new QStatusBar(this);
            bar->addWidget(new QLabel(caption, bar), 1);
            auto* panel = new PublishStatusPanel(bar);
            panel->showState(m_publisher);
            bar->addPermanentWidget(panel);
            layout->addWidget(bar);
        };
        addBar(QStringLiteral("publishing off"));
        m_publisher.apply(PublishSettings::defaults(QStringLiteral("line1-pc")),
                          QStringLiteral("Publish.CFG was not used"));
        addBar(QStringLiteral("settings file refused"));
        m_publisher.apply(brokerSettings());
        // m_live is the client the factory last handed to the publisher, so this report follows
        // the apply of enabled settings that leads to it.
        m_live->report(BrokerClient::State::Connected);
        addBar(QStringLiteral("connected"));
        m_live->report(BrokerClient::State::Retrying, QStringLiteral("broker.plant.local:1883: Connection refused"));
        addBar(QStringLiteral("broker gone: retrying"));
        // The width is fixed, and the height comes from the size hint so all four bars fit.
        resize(520, sizeHint().height());
    }

private:
    // Members are built in declaration order, so m_clock and m_live exist before m_publisher's
    // constructor receives the clock and the factory.
    QtClock m_clock;
    StagedBrokerClient* m_live = nullptr;
    // The publisher gets the unique_ptr, and the page keeps only a raw pointer in m_live to stage
    // states through.
    Publisher m_publisher{m_clock, [this] {
                              auto client = std::make_unique<StagedBrokerClient>();
                              m_live = client.get();
                              return client;
                          }};
};

} // namespace

// Pages are named after what they show; the frame pages ignore the scene, and the dialog pages use
// its folder.
GalleryPages monitorPages()
{
    return {
        {QStringLiteral("DataSaveFrame-idle"), [](GalleryScene&) { return dataSaveFrame(false); }},
        {QStringLiteral("DataSaveFrame-saving"), [](GalleryScene&) { return dataSaveFrame(true); }},
        {QStringLiteral("frmVZ3_Set_DSave"), dataSaveDialog},
        {QStringLiteral("publish-setup"), publishDialog},
        {QStringLiteral("publish-setup-tls"), publishDialogTls},
        {QStringLiteral("publish-status-panel"), [](GalleryScene&) { return std::make_unique<PublishPanels>(); }},
    };
}
