#pragma once
#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;

/// The About window of either program: a picture, the program's caption, the home page link and
/// "&Close"; knows nothing of the main windows or where the home page setting lives.
class frmVZ3_About : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    /// programCaption is "VZ3 EV2.0.0" or the viewer's; clicking the home page hands its address to
    /// openUrl (the desktop's browser when none is given), only when it is http or https.
    frmVZ3_About(const QString& programCaption, const QString& homePage, UrlOpener openUrl = {},
                 QWidget* parent = nullptr);

    /// The folder shown as the one holding the settings; the running program's CFG folder until set.
    void setSettingsFolder(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_homePage = nullptr;
    QLabel* m_settings = nullptr;
    UrlOpener m_openUrl;
};
