#pragma once
// Header only: for the tests that link the main window (the support library links no widgets).
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "ProgramSettings.h"
#include "TestFiles.h"
#include "link/PollEngine.h"
#include "shell/ui/frmVZ3_Main.h"

#include <QTemporaryDir>
#include <QTest>

/// A VZ3 main window on a virtual clock and a fake line of meters, in a fresh program folder. The
/// line answers as `line` unless a test puts its own responder in.
struct Vz3Rig {
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0))};
    FakeMeterLine line;
    FakeSerialPort::Responder responder;
    FakeSerialPort* port = nullptr;
    QStringList messages;
    QList<QUrl> opened;
    QStringList started;
    bool quitAnswer = false;
    int quitAsked = 0;
    std::unique_ptr<frmVZ3_Main> window;

    static QByteArray setEnv(const QList<int>& meters) { return rosterFile(meters); }

    explicit Vz3Rig(const QList<int>& meters = {1, 2}, bool writeSettings = true)
        : line(meters)
    {
        if (writeSettings) {
            writeProgramSettings(dir.filePath("CFG"), "/dev/fake", meters, dir.filePath("data"));
            writeFile(dir.filePath("Help/VZ3EV.html"), "<html></html>");
            writeFile(dir.filePath("VZ3_ENG.pdf"), "%PDF");
        }
        open();
    }

    /// A new main window on the same program folder, as when the program starts again.
    void open()
    {
        window.reset();
        Vz3Environment env{ProgramFolder(dir.path(), dir.filePath("home")), &clock, {}, {}, {}, {}};
        env.makePort = [this] {
            auto p = std::make_unique<FakeSerialPort>(clock);
            p->setResponder(
                [this](const QByteArray& request) { return responder ? responder(request) : line(request); });
            port = p.get();
            return p;
        };
        env.desktop.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        env.desktop.pickProgram = [](const QString&) { return QString(); };
        env.desktop.startDetached = [this](const QString& program, const QStringList&, const QString&) {
            started << program;
            return true;
        };
        env.message = [this](QWidget*, const QString& text) { messages << text; };
        env.confirmQuit = [this](QWidget*) {
            ++quitAsked;
            return quitAnswer;
        };
        window = std::make_unique<frmVZ3_Main>(std::move(env));
    }

    frmVZ3_Main& w() { return *window; }
    bool enabled(MainCommand c) { return w().action(c)->isEnabled(); }
    /// Opens the port (unless already asked to) and runs until the identify pass has ended.
    void goOnline(bool alreadyOpening = false)
    {
        if (!alreadyOpening)
            w().run(MainCommand::PortOpenClose);
        for (int i = 0; i < 2000 && !w().engine().online(); ++i)
            clock.advance(50);
        QVERIFY(w().engine().online());
    }
};
