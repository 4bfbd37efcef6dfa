/*
 * Tests the shared UI parts with the desktop replaced by a fake that records each request. The
 * parts are DocumentOpener's fallback from the desktop to a program the user picks, its direct
 * program start, the home page file loader's filter and the About window. FakeDesktop hands
 * DocumentOpener three callbacks that append one text line per request to a log and return
 * scripted answers. Each test then compares that whole ordered log with the one it expects.
 * Expected logs hold %F and %U placeholders, which are replaced with the absolute path and the
 * encoded file URL only after the temporary file exists.
 */
#include "shared/ui/DocumentOpener.h"
#include "shared/ui/HomePage.h"
#include "shared/ui/frmVZ3_About.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Registers OpenOutcome as a metatype so it can serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(OpenOutcome)

namespace {

// Records every request in order and answers as the test scripts it.
struct FakeDesktop {
    // Defaults to false, so the opener moves on to asking for a program unless a row makes the
    // desktop succeed.
    bool openSucceeds = false;
    // An empty answer is what the "user cancels" row uses for a dialog the user closed without
    // choosing.
    QString picked;
    bool startSucceeds = true;
    QStringList calls;

    // The lambdas capture this, so the FakeDesktop must outlive both the returned services and any
    // opener built from them.
    DesktopServices services()
    {
        DesktopServices s;
        s.openUrl = [this](const QUrl& url) {
            // FullyEncoded writes spaces, '%' and '#' escaped, which makes the logged URL
            // comparable with the expected %U text.
            calls << QStringLiteral("open ") + url.toString(QUrl::FullyEncoded);
            return openSucceeds;
        };
        s.pickProgram = [this](const QString& file) {
            calls << QStringLiteral("pick ") + file;
            return picked;
        };
        s.startDetached = [this](const QString& program, const QStringList& arguments, const QString& folder) {
            // Arguments are joined with '|' inside brackets so the log shows where each argument
            // ends; the awkward name row relies on this to show the whole path arrived as one
            // argument.
            calls << QStringLiteral("start ") + program + QStringLiteral(" [") + arguments.join(u'|')
                    + QStringLiteral("] in ") + folder;
            return startSucceeds;
        };
        return s;
    }
};

// Creates an empty file, enough to get past the opener's existence check, which answers NotFound
// for absent files.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class tst_SharedUi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openWithAssociatedApp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("openSucceeds");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("startSucceeds");
        QTest::addColumn<OpenOutcome>("outcome");
        QTest::addColumn<QStringList>("calls"); // %F: the file's absolute path, %U: its file address
        using O = OpenOutcome;
        // The desktop accepts the file, so no program is asked for and nothing is started.
        QTest::newRow("desktop opens it")
            << "VZ3_ENG.pdf" << true << "" << true << O::OpenedByDesktop << QStringList{"open %U"};
        QTest::newRow("user picks a program")
            << "VZ3_ENG.pdf" << false << "/usr/bin/viewer" << true << O::OpenedWithChosenProgram
            << QStringList{"open %U", "pick %F", "start /usr/bin/viewer [%F] in /work"};
        // An empty pick ends the chain with Cancelled and no start request.
        QTest::newRow("user cancels") << "VZ3_ENG.pdf" << false << "" << true << O::Cancelled
                                      << QStringList{"open %U", "pick %F"};
        QTest::newRow("chosen program fails") << "VZ3_ENG.pdf" << false << "/x" << false << O::Failed
                                              << QStringList{"open %U", "pick %F", "start /x [%F] in /work"};
        // Shell characters and spaces stay inside the one argument; '%' and '#' stay in the path.
        QTest::newRow("awkward name") << "a b;$(touch x)&`id`|'q'\"#%20.pdf" << false << "/usr/bin/viewer" << true
                                      << O::OpenedWithChosenProgram
                                      << QStringList{"open %U", "pick %F", "start /usr/bin/viewer [%F] in /work"};
        // The file is passed as an absolute path starting with '/', so a program never receives a
        // bare "-rf" that could be read as an option.
        QTest::newRow("name like an option")
            << "-rf" << false << "/usr/bin/viewer" << true << O::OpenedWithChosenProgram
            << QStringList{"open %U", "pick %F", "start /usr/bin/viewer [%F] in /work"};
    }
    void openWithAssociatedApp()
    {
        QFETCH(QString, name);
        QFETCH(bool, openSucceeds);
        QFETCH(QString, picked);
        QFETCH(bool, startSucceeds);
        QFETCH(OpenOutcome, outcome);
        QFETCH(QStringList, calls);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        touch(path);
        FakeDesktop desktop{openSucceeds, picked, startSucceeds, {}};

        // A relative name too: what reaches the desktop and the program is always absolute.
        const QString previous = QDir::currentPath();
        // The opener is given "./name", so the current folder is switched to make that resolve to
        // the temporary file.
        QDir::setCurrent(dir.path());
        DocumentOpener opener(desktop.services());
        const OpenOutcome got = opener.OpenWithAssociatedApp(QStringLiteral("./") + name, QStringLiteral("/work"));
        // Restored before any QCOMPARE, because a failing compare returns at once and would leave
        // later tests in the temporary folder.
        QDir::setCurrent(previous);

        QCOMPARE(got, outcome);
        const QUrl url = QUrl::fromLocalFile(path);
        // Confirms the path survives the round trip through a file URL, so the %U text stands for
        // exactly this file.
        QCOMPARE(url.toLocalFile(), path);
        // Replaces the placeholders in the expected lines only now, since the absolute path exists
        // only after the temporary dir is made.
        for (QString& c : calls)
            c.replace(QStringLiteral("%F"), path).replace(QStringLiteral("%U"), url.toString(QUrl::FullyEncoded));
        QCOMPARE(desktop.calls, calls);
    }

    void missingDocumentAsksNothing()
    {
        QTemporaryDir dir;
        FakeDesktop desktop;
        DocumentOpener opener(desktop.services());
        // Neither call may touch the desktop for a missing file: NotFound is decided before any
        // callback runs.
        QCOMPARE(opener.OpenWithAssociatedApp(dir.filePath(QStringLiteral("Help/VZ3EV.html"))), OpenOutcome::NotFound);
        QCOMPARE(opener.startProgram(dir.filePath(QStringLiteral("VZ3_GView"))), OpenOutcome::NotFound);
        QCOMPARE(desktop.calls, QStringList());
    }

    void startProgram_data()
    {
        QTest::addColumn<bool>("startSucceeds");
        QTest::addColumn<OpenOutcome>("outcome");
        QTest::newRow("started") << true << OpenOutcome::Started;
        QTest::newRow("fails") << false << OpenOutcome::Failed;
    }
    void startProgram()
    {
        QFETCH(bool, startSucceeds);
        QFETCH(OpenOutcome, outcome);
        QTemporaryDir dir;
        // The folder name holds a space and a ';' to show the program path is handed over as it
        // is.
        const QString program = dir.filePath(QStringLiteral("my tools;x/VZ3_GView"));
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        touch(program);
        FakeDesktop desktop;
        desktop.startSucceeds = startSucceeds;
        DocumentOpener opener(desktop.services());
        QCOMPARE(opener.startProgram(program, dir.path()), outcome);
        // A program is started with an empty argument list and with the folder the caller gave.
        QCOMPARE(desktop.calls,
                 QStringList{QStringLiteral("start ") + program + QStringLiteral(" [] in ") + dir.path()});
    }

    void loadHomePage_data()
    {
        // The "-" marker leaves the file uncreated, which is how the "missing" row is set up.
        QTest::addColumn<QByteArray>("bytes"); // "-" : no file
        QTest::addColumn<QString>("shown");
        // The built-in kDefaultHomePage is shown whenever the file is missing, empty or not
        // accepted.
        const QString fallback = QString::fromLatin1(kDefaultHomePage);
        QTest::newRow("missing") << QByteArray("-") << fallback;
        QTest::newRow("https") << QByteArray("https://meters.example.com/vz3\r\n") << "https://meters.example.com/vz3";
        // Surrounding spaces and the CRLF ending are trimmed before the address is checked.
        QTest::newRow("http, spaces trimmed") << QByteArray(" http://example.net/ \r\n") << "http://example.net/";
        QTest::newRow("empty file") << QByteArray() << fallback;
        // The rows after this one hold a file address, a script address, a scheme with no host and
        // a bare word; none may replace the default.
        QTest::newRow("file address") << QByteArray("file:///etc/passwd\r\n") << fallback;
        QTest::newRow("script") << QByteArray("javascript:alert(1)\r\n") << fallback;
        QTest::newRow("no host") << QByteArray("https://\r\n") << fallback;
        QTest::newRow("bare word") << QByteArray("homepage\r\n") << fallback;
    }
    void loadHomePage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kHomePageCfgName));
        if (bytes != "-") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // The leading :: calls the free loadHomePage function instead of this test slot of the
        // same name.
        QCOMPARE(::loadHomePage(path), shown);
    }

    void aboutWindow_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("homePage");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("logger") << "VZ3 EV2.0.0"
                                << "https://vz3.example.org/" << QStringList{"https://vz3.example.org/"};
        QTest::newRow("viewer") << "VZ3 Graph Viewer EV2.0.0"
                                << "http://example.net/a?b=c" << QStringList{"http://example.net/a?b=c"};
        // The label still shows the address, but clicking it must not hand it to the opener.
        QTest::newRow("not a web address") << "VZ3 EV2.0.0"
                                           << "file:///etc/passwd" << QStringList();
    }
    void aboutWindow()
    {
        QFETCH(QString, caption);
        QFETCH(QString, homePage);
        QFETCH(QStringList, opened);
        QStringList got;
        // The callback stands in for the desktop opener; it records every URL the window asks to
        // open.
        frmVZ3_About about(caption, homePage, [&](const QUrl& url) {
            got << url.toString();
            return true;
        });
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("lblCaption"))->text(), caption);
        auto* link = about.findChild<QLabel*>(QStringLiteral("lblHomePage"));
        QVERIFY(link);
        QCOMPARE(link->text(), homePage);
        // An underline and a pointing-hand cursor are the only signs that the label is a link.
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        about.show();
        // Equal minimum and maximum sizes after show() mean the window cannot be resized.
        QCOMPARE(about.minimumSize(), about.maximumSize()); // fixed size

        // A right click must open nothing, so only a left click activates the link.
        QTest::mouseClick(link, Qt::RightButton);
        QCOMPARE(got, QStringList());
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(got, opened);
        // Opening the page must leave the About window shown; only the close button, checked next,
        // hides it.
        QVERIFY(about.isVisible()); // opening the page leaves the window up

        auto* close = about.findChild<QPushButton*>(QStringLiteral("btnClose"));
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }
};

// QTEST_MAIN is used here because the About window needs a QApplication.
QTEST_MAIN(tst_SharedUi)
#include "tst_SharedUi.moc"
