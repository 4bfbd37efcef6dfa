/*
 * Tests the serial-link settings dialog frmVZ3_SetPort. The dialog is built from LinkSettings, a
 * factory for the SerialPort it uses to test-open the chosen port, and a list of system ports.
 * FakeDialog supplies a FakeSerialPort on a ManualClock whose first open can be scripted to fail.
 * The tests cover: the seven combos showing and returning the seven setting texts, the port list
 * order, typed texts, settings given back on OK only, and which open failures show a message in
 * lblMsg. The last test holds a pseudo-terminal open through a real adapter so that the dialog
 * meets a genuine in-use error.
 */
#include "FakeSerialPort.h"
#include "ManualClock.h"
#include "PseudoTerminal.h"
#include "link/QtSerialPortAdapter.h"
#include "PressInModal.h"
#include "link/ui/frmVZ3_SetPort.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using OpenError = SerialPort::OpenError;
// OpenError and LinkSettings are registered so they can be used as QTest data columns.
Q_DECLARE_METATYPE(OpenError)
Q_DECLARE_METATYPE(LinkSettings)

namespace {

/// The combos' object names in the order of LinkSettings' fields.
const QStringList kComboNames{"cmbPort", "cmbBaud", "cmbParity", "cmbData", "cmbStop", "cmbProtocol", "cmbRTS"};

// The order must match kComboNames, so that index i pairs each combo with its field.
QStringList fieldTexts(const LinkSettings& s)
{
    return {s.Port, s.Baudrate, s.ParityBit, s.DataBit, s.StopBit, s.Protocol, s.RtsControl};
}

// A missing combo stops the whole run with its name, instead of failing later on a null pointer.
QComboBox* combo(QWidget& dialog, const QString& name)
{
    auto* box = dialog.findChild<QComboBox*>(name);
    if (!box)
        qFatal("no combo %s", qPrintable(name));
    return box;
}

/// A dialog whose own port is a fake; the fake's first open fails as scripted.
struct FakeDialog {
    // The factory captures `this`. It may already run inside the dialog's constructor, using
    // `clock` and setting `fake`. These members are declared before `dialog`, so they are
    // constructed first. Only the port the factory creates first gets the scripted failure; no
    // result, or an ok() result, leaves it to open normally.
    explicit FakeDialog(const LinkSettings& settings, const std::optional<SerialPort::OpenResult>& firstOpen = {})
        : dialog(settings,
                 [this, firstOpen] {
                     auto port = std::make_unique<FakeSerialPort>(clock);
                     if (firstOpen && !firstOpen->ok())
                         port->failNextOpen(firstOpen->error, firstOpen->message);
                     // The dialog receives ownership through the unique_ptr. `fake` is a
                     // non-owning pointer the test uses to script and inspect that same port.
                     fake = port.get();
                     return port;
                 },
                 nullptr, {})
    {
    }
    // Declaration order matters: `clock` and `fake` must exist before `dialog` is constructed.
    ManualClock clock;
    FakeSerialPort* fake = nullptr;
    frmVZ3_SetPort dialog;
};

using Pty = PseudoTerminal;

} // namespace

class tst_frmVZ3_SetPort : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsAndGivesBackTheSevenTexts_data()
    {
        QTest::addColumn<LinkSettings>("settings");
        QTest::newRow("defaults") << LinkSettings{};
        QTest::newRow("every other choice") << LinkSettings{"COM16", "1200", "O", "7", "2", "SUM", "ON"};
        // Texts outside the combos' lists, such as "1.5" stop bits or lower-case "n", must be
        // shown and returned verbatim.
        QTest::newRow("texts not in the lists") << LinkSettings{"/dev/pts/3", "19200", "n", "9", "1.5", "std", "Yes"};
    }
    void showsAndGivesBackTheSevenTexts()
    {
        QFETCH(LinkSettings, settings);
        FakeDialog f(settings);
        // Checks the i-th combo against the i-th field.
        for (int i = 0; i < kComboNames.size(); ++i)
            QCOMPARE(combo(f.dialog, kComboNames[i])->currentText(), fieldTexts(settings)[i]);
        QCOMPARE(f.dialog.settings(), settings);
    }

    // The list holds COM1 to COM16, then each system port not already one of them. Of the three
    // given, /dev/ttyS0 is dropped, so two entries are appended. The parity combo holds three
    // entries.
    void listsTheSixteenComPortsThenTheSystemPorts()
    {
        ManualClock clock;
        frmVZ3_SetPort dialog({}, [&] { return std::make_unique<FakeSerialPort>(clock); }, nullptr,
                              {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"});
        QComboBox* cmbPort = combo(dialog, "cmbPort");
        QStringList items;
        for (int i = 0; i < cmbPort->count(); ++i)
            items.append(cmbPort->itemText(i));
        QStringList expected;
        for (int n = 1; n <= 16; ++n)
            expected.append(QStringLiteral("COM%1").arg(n));
        expected << "/dev/ttyUSB0"
                 << "/dev/ttyUSB1"; // /dev/ttyS0 is COM1 already
        QCOMPARE(items, expected);
        QCOMPARE(combo(dialog, "cmbParity")->count(), 3);
    }

    void typedTextsAreKept()
    {
        FakeDialog f({});
        const QStringList typed{"/dev/pts/7", "19200", "M", "6", "3", "XYZ", "AUTO"};
        for (int i = 0; i < kComboNames.size(); ++i) {
            QLineEdit* edit = combo(f.dialog, kComboNames[i])->lineEdit();
            QVERIFY(edit);
            // Selecting all first makes the typed text replace the current text instead of adding
            // to it.
            edit->selectAll();
            QTest::keyClicks(edit, typed[i]);
        }
        QCOMPARE(fieldTexts(f.dialog.settings()), typed);
        // Typing does not add entries to the lists.
        QCOMPARE(combo(f.dialog, "cmbBaud")->count(), 4);
    }

    void editGivesSettingsOnOkOnly_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("given");
        QTest::newRow("OK") << "btnOK" << true;
        QTest::newRow("Cancel") << "btnCancel" << false;
    }
    // edit() blocks in its modal dialog until the button armed by pressInModal is pressed. Only OK
    // gives back the settings; they must equal those passed in.
    void editGivesSettingsOnOkOnly()
    {
        QFETCH(QString, button);
        QFETCH(bool, given);
        ManualClock clock;
        const LinkSettings in{"/dev/pts/9", "2400", "E", "7", "2", "SUM", "ON"};
        bool pressed = false;
        pressInModal(this, button, pressed);
        const auto out = frmVZ3_SetPort::edit(in, [&] { return std::make_unique<FakeSerialPort>(clock); });
        QVERIFY(pressed);
        QCOMPARE(out.has_value(), given);
        if (given)
            QCOMPARE(*out, in);
    }

    // Columns: portText, the error scripted for the open made when the dialog loads, whether the
    // user then picks COM5, the error scripted for that pick, and the lblMsg text expected at the
    // end.
    void portTestReportsMissingOrBusyPorts_data()
    {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<OpenError>("atLoad");
        QTest::addColumn<bool>("choose"); // then choose the entry COM5
        QTest::addColumn<OpenError>("atChoice");
        QTest::addColumn<QString>("message");
        const auto none = OpenError::None, notFound = OpenError::NotFound, inUse = OpenError::InUse,
                   other = OpenError::Other;
        QTest::newRow("missing") << "COM3" << notFound << false << none << "missing text";
        QTest::newRow("in use") << "COM3" << inUse << false << none << "busy text";
        // Errors other than NotFound and InUse show no text, so the label stays empty.
        QTest::newRow("other failure shows nothing") << "COM3" << other << false << none << "";
        QTest::newRow("opens") << "COM3" << none << false << none << "";
        // With no port text no open happens, so the scripted NotFound is never reported.
        QTest::newRow("no port text, no test") << "" << notFound << false << none << "";
        // An Other failure on the second open leaves the label unchanged, so the text from the
        // first open remains.
        QTest::newRow("other failure keeps the text") << "COM3" << notFound << true << other << "missing text";
        QTest::newRow("success clears the text") << "COM3" << notFound << true << none << "";
        QTest::newRow("busy replaces missing") << "COM3" << notFound << true << inUse << "busy text";
        QTest::newRow("device path") << "/dev/pts/4" << inUse << false << none << "busy text";
    }
    void portTestReportsMissingOrBusyPorts()
    {
        QFETCH(QString, portText);
        QFETCH(OpenError, atLoad);
        QFETCH(bool, choose);
        QFETCH(OpenError, atChoice);
        QFETCH(QString, message);
        // Gives each error its own text, so the label shows which failure's message reached it.
        const auto text = [](OpenError e) {
            return e == OpenError::NotFound ? QStringLiteral("missing text")
                : e == OpenError::InUse     ? QStringLiteral("busy text")
                                            : QStringLiteral("other text");
        };
        LinkSettings settings;
        settings.Port = portText;
        FakeDialog f(settings, SerialPort::OpenResult{atLoad, text(atLoad)});
        // With a port text, the load-time test must have opened the device devicePathForPort maps
        // it to.
        if (!portText.isEmpty())
            QCOMPARE(f.fake->device(), devicePathForPort(portText));
        if (choose) {
            // Armed before the pick, so the failure hits the open that the pick triggers.
            if (atChoice != OpenError::None)
                f.fake->failNextOpen(atChoice, text(atChoice));
            QComboBox* cmbPort = combo(f.dialog, "cmbPort");
            // Index 3 is COM4, and the Down key moves to index 4, COM5, as a user would. COM5 maps
            // to /dev/ttyS4, just as COM1 maps to /dev/ttyS0.
            cmbPort->setCurrentIndex(3);
            QTest::keyClick(cmbPort, Qt::Key_Down); // the user steps to COM5
            QCOMPARE(cmbPort->currentText(), QStringLiteral("COM5"));
            QCOMPARE(f.fake->device(), QStringLiteral("/dev/ttyS4"));
        }
        QCOMPARE(f.dialog.findChild<QLabel*>("lblMsg")->text(), message);
        QVERIFY(!f.fake->isOpen()); // a test never leaves the port open
    }

    // Moving focus out of the port combo must not start a port test. An armed NotFound failure
    // that never shows proves no open happened. The window must be active for setFocus to take
    // effect.
    void leavingThePortComboRunsNoTest()
    {
        FakeDialog f(LinkSettings{"COM3"});
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        QComboBox* cmbPort = combo(f.dialog, "cmbPort");
        cmbPort->setFocus();
        QVERIFY(cmbPort->hasFocus());
        f.fake->failNextOpen(OpenError::NotFound, QStringLiteral("missing text"));
        combo(f.dialog, "cmbBaud")->setFocus();
        QVERIFY(!cmbPort->hasFocus());
        QCOMPARE(f.dialog.message(), QString());
        cmbPort->setFocus(); // the dialog goes while the port combo has the focus
    }

    // The pseudo-terminal's slave is held open by `link`. A second adapter opening it gets InUse
    // with a non-empty message. The dialog, built with real adapters, must show that same message
    // and leave `link` open.
    void realPortOpenElsewhereShowsItsInUseText()
    {
        Pty pty;
        QtSerialPortAdapter link;
        QVERIFY(link.open(pty.slave(), QStringLiteral("9600,N,8,1")).ok());
        QtSerialPortAdapter probe;
        const SerialPort::OpenResult busy = probe.open(pty.slave(), QStringLiteral("9600,N,8,1"));
        QCOMPARE(busy.error, OpenError::InUse);
        QVERIFY(!busy.message.isEmpty());

        LinkSettings settings;
        settings.Port = pty.slave();
        frmVZ3_SetPort dialog(settings, [] { return std::make_unique<QtSerialPortAdapter>(); }, nullptr, {});
        QCOMPARE(dialog.message(), busy.message);
        QVERIFY(link.isOpen()); // the test did not touch the link's port
    }
};

QTEST_MAIN(tst_frmVZ3_SetPort)
#include "tst_frmVZ3_SetPort.moc"
