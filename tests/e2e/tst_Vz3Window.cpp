#include "ProgramSettings.h"
#include "SimulatorProcess.h"
#include "link/PollEngine.h"
#include "link/ui/PortCaptions.h"
#include "link/ui/MeterSelectPanel.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"
#include "monitor/ui/MeterViewPanel.h"
#include "monitor/ui/SingleMeterPanel.h"
#include "monitor/ui/TrendPanel.h"
#include "shared/QtClock.h"
#include "chart/Chart.h"
#include "shell/ui/frmVZ3_Main.h"
#include "TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// The simulator on a pty, started for one test and stopped with it.
using Simulator = SimulatorProcess;

/// The number pattern for a value with d decimals, "." as the point.
QString number(int d)
{
    return d > 0 ? QStringLiteral("-?\\d+\\.\\d{%1}").arg(d) : QStringLiteral("-?\\d+");
}

/// Checks every line of a data file: date, time, SV and PV with d decimals, MV in tenths, CR LF, no
/// half line at the end. Returns the number of lines (-1 on a bad one, with the reason in why).
int wholeLines(const QByteArray& bytes, int d, QString& why)
{
    const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d\\t\\d\\d:\\d\\d:\\d\\d\\t%1\\t%1\\t-?\\d+\\.\\d\\r$").arg(number(d)));
    if (!bytes.endsWith("\r\n")) {
        why = QStringLiteral("no CR LF at the end");
        return -1;
    }
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (const QByteArray& l : lines)
        if (!line.match(QString::fromLatin1(l)).hasMatch()) {
            why = QStringLiteral("bad line: ") + QString::fromLatin1(l.toPercentEncoding("\t"));
            return -1;
        }
    return int(lines.size());
}

} // namespace

/// The real main window with the program's clock and serial port against the simulated meters on a
/// pty, in real time.
class tst_Vz3Window : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monitorsTrendsSavesAndSurvivesTheSimulatorsEnd();
};

void tst_Vz3Window::monitorsTrendsSavesAndSurvivesTheSimulatorsEnd()
{
    Simulator sim({QStringLiteral("--meters"), QStringLiteral("1,2,3")});
    QVERIFY2(sim.path().startsWith(u'/'), "the simulator gave no port path");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("data"));
    writeProgramSettings(dir.filePath("CFG"), sim.path().toLocal8Bit(), {1, 2, 3}, data);

    QtClock clock;
    QStringList messages;
    QStringList desktop;
    int quitAsked = 0;
    Vz3Environment env = Vz3Environment::forRunningProgram(clock, nullptr);
    env.folder = ProgramFolder(dir.path(), dir.filePath(QStringLiteral("home")));
    env.desktop.openUrl = [&](const QUrl& url) {
        desktop << url.toString();
        return true;
    };
    env.desktop.pickProgram = [](const QString&) { return QString(); };
    env.desktop.startDetached = [&](const QString& program, const QStringList&, const QString&) {
        desktop << program;
        return true;
    };
    env.message = [&](QWidget*, const QString& text) { messages << text; };
    env.confirmQuit = [&](QWidget*) {
        ++quitAsked;
        return true;
    };
    frmVZ3_Main w(std::move(env));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.statusText(1), sim.path());
    QCOMPARE(w.statusText(3), QStringLiteral("CLOSE"));

    // Online: identify pass, then the main view follows meter 1 (profile: one decimal, SV 150.0).
    w.run(MainCommand::PortOpenClose);
    QTRY_VERIFY_WITH_TIMEOUT(w.engine().online(), 5000);
    QCOMPARE(w.statusText(3), QStringLiteral("OPEN"));
    QCOMPARE(w.statusText(4), QString());
    QCOMPARE(w.statusText(5), QStringLiteral("STD"));
    QCOMPARE(w.action(MainCommand::PortOpenClose)->text(), PortCaptions::kMenuClose);
    QCOMPARE(w.context().link.tables.roster.Responding, (QList<bool>{true, true, true}));
    QVERIFY(w.singleMeterVisible());
    QCOMPARE(w.meterSelect()->selectedMeterText(), QStringLiteral("1"));
    const MeterViewPanel* view = w.singleMeter()->meterView();
    QTRY_COMPARE_WITH_TIMEOUT(view->svCaption(), QStringLiteral("150.0"), 5000);
    QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d$")).match(view->pvCaption()).hasMatch(),
             qPrintable(view->pvCaption()));
    QVERIFY(view->pvCaption().toDouble() > 0);

    // Trend every second and saving every second, started from their buttons.
    TrendPanel* trend = w.singleMeter()->trend();
    auto* interval = trend->findChild<QLineEdit*>(QStringLiteral("txtGrpInterval"));
    QVERIFY(interval);
    interval->selectAll();
    QTest::keyClicks(interval, QStringLiteral("1"));
    QTest::keyClick(interval, Qt::Key_Return);
    QCOMPARE(trend->intervalSeconds(), 1);
    trend->findChild<QPushButton*>(QStringLiteral("btnStart"))->click();
    QVERIFY(w.trend().GraphRunning());
    w.dataSaveFrame()->findChild<QPushButton*>(QStringLiteral("btnDSave_Start"))->click();
    QVERIFY(w.logWriter().SavingActive());
    const auto dataFile = [&](int meter) -> QString { return data + QStringLiteral("/LOG_0%1.DAT").arg(meter); };
    QTRY_VERIFY_WITH_TIMEOUT(w.trend().GraphSampleCount() >= 3 && readFile(dataFile(3)).count('\n') >= 3, 8000);

    const Chart* chart = trend->chart();
    QCOMPARE(chart->seriesCount(), 3);
    QCOMPARE(chart->pointCount(), int(w.trend().TrendBuffer().size()));
    QVERIFY(chart->pointCount() >= 3);
    QCOMPARE(chart->value(0, 0), 150.0);
    QVERIFY(chart->value(1, chart->pointCount() - 1) > 0);

    // One file per meter, each with its own decimals: 0.1, 1 and 0.01 by the simulator's profiles.
    const int decimals[] = {1, 0, 2};
    const char* sv[] = {"150.0", "600", "40.00"};
    QByteArray files[3];
    for (int m = 0; m < 3; ++m) {
        const QString path = dataFile(m + 1);
        files[m] = readFile(path);
        QString why;
        const int lines = wholeLines(files[m], decimals[m], why);
        QVERIFY2(lines >= 3, qPrintable(path + u' ' + why));
        for (const QByteArray& l : files[m].split('\n'))
            if (!l.isEmpty())
                QCOMPARE(l.split('\t').value(2), QByteArray(sv[m]));
    }
    QCOMPARE(QDir(data).entryList(QDir::Files).size(), 3);

    // The simulator dies: the link closes once, cleanly, says why and writes nothing more.
    sim.kill();
    QTRY_VERIFY_WITH_TIMEOUT(!w.engine().online(), 5000);
    QCOMPARE(w.statusText(3), QStringLiteral("CLOSE"));
    QVERIFY2(w.statusText(4).contains(QStringLiteral("lost")), qPrintable(w.statusText(4)));
    QCOMPARE(w.action(MainCommand::PortOpenClose)->text(), PortCaptions::kMenuOpen);
    QVERIFY(w.action(MainCommand::PortSetup)->isEnabled());
    QVERIFY(!w.singleMeterVisible());
    QByteArray closed[3];
    for (int m = 0; m < 3; ++m) {
        closed[m] = readFile(dataFile(m + 1));
        QString why;
        QVERIFY2(wholeLines(closed[m], decimals[m], why) > 0, qPrintable(why));
        QVERIFY(closed[m].startsWith(files[m]));
    }
    // Nothing is left to run on the link, and further display ticks write nothing.
    QVERIFY(w.engine().idle());
    w.displayTick();
    w.displayTick();
    QVERIFY(!w.engine().online());
    for (int m = 0; m < 3; ++m)
        QCOMPARE(readFile(dataFile(m + 1)), closed[m]);

    QVERIFY(messages.isEmpty());
    QVERIFY(desktop.isEmpty());
    QVERIFY(w.close());
    QCOMPARE(quitAsked, 1);
}

QTEST_MAIN(tst_Vz3Window)
#include "tst_Vz3Window.moc"
