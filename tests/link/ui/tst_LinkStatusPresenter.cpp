/*
 * Checks LinkStatusPresenter in two ways. Its static message maps each LinkEvent to a status
 * message: a text to show, an empty text to clear, or no value to leave the current message as it
 * is. It also keeps status panels and port captions in step with an engine run on the EngineRig's
 * fake clock and port. Each panel change is emitted once, and the order of emissions is checked.
 */
#include "EngineRig.h"
#include "link/ui/LinkStatusPresenter.h"
#include "protocol/RequestCode.h"

#include <QSignalSpy>
#include <QTest>

using namespace EngineRig;
using Kind = LinkEvent::Kind;
using Cause = LinkEvent::Cause;

// Lets QTest data columns and QVariant hold std::optional<QString>.
Q_DECLARE_METATYPE(std::optional<QString>)

class tst_LinkStatusPresenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageOfEachEvent_data()
    {
        QTest::addColumn<LinkEvent>("event");
        QTest::addColumn<std::optional<QString>>("message");
        // No value means "leave the message", unlike an optional holding an empty string, which
        // clears it.
        const std::optional<QString> unchanged;
        // When the port is busy, its own reason is shown word for word.
        QTest::newRow("open failed") << LinkEvent{.kind = Kind::PortOpenFailed,
                                                  .reason = QStringLiteral("Device or resource busy"),
                                                  .device = QStringLiteral("/dev/fake"),
                                                  .openError = SerialPort::OpenError::InUse}
                                     << std::optional<QString>(QStringLiteral("Device or resource busy"));
        // The port's own words, with what the user can do about a refused device.
        const auto refused = [](SerialPort::OpenError error, const QString& reason) {
            return LinkEvent{.kind = Kind::PortOpenFailed,
                             .port = QStringLiteral("/dev/ttyUSB0"),
                             .reason = reason,
                             .device = QStringLiteral("/dev/ttyUSB0"),
                             .openError = error};
        };
        // A refused permission adds the device path and a hint on gaining access.
        QTest::newRow("no permission")
            << refused(SerialPort::OpenError::NoPermission, QStringLiteral("Permission denied"))
            << std::optional<QString>(
                   QStringLiteral("/dev/ttyUSB0: Permission denied - your user must be in the group dialout "
                                  "(sudo usermod -aG dialout $USER, then log in again)"));
        // With no reason given, the message is built from the port name alone.
        QTest::newRow("no such port") << LinkEvent{.kind = Kind::PortOpenFailed,
                                                   .port = QStringLiteral("COM0"),
                                                   .openError = SerialPort::OpenError::NotFound}
                                      << std::optional<QString>(QStringLiteral("No such port: COM0"));
        // A close by command clears the message; the no-answer and shutdown closes further down
        // leave it.
        QTest::newRow("closed by command")
            << LinkEvent{.kind = Kind::PortClosed, .cause = Cause::Command} << std::optional<QString>(QString());
        QTest::newRow("closed, empty roster")
            << LinkEvent{.kind = Kind::PortClosed, .cause = Cause::NoUsableMeter}
            << std::optional<QString>(QStringLiteral("No usable meter in the roster"));
        // A lost port joins the port name and the reason.
        QTest::newRow("port lost") << LinkEvent{.kind = Kind::PortClosed,
                                                .cause = Cause::PortLost,
                                                .port = QStringLiteral("/dev/ttyUSB0"),
                                                .reason = QStringLiteral("Input/output error")}
                                   << std::optional<QString>(
                                          QStringLiteral("Port /dev/ttyUSB0 lost: Input/output error"));
        // The last silent meter's message stays when no meter answered.
        QTest::newRow("closed, no meter answered")
            << LinkEvent{.kind = Kind::PortClosed, .cause = Cause::NoMeterAnswered} << unchanged;
        QTest::newRow("closed at shutdown")
            << LinkEvent{.kind = Kind::PortClosed, .cause = Cause::Shutdown} << unchanged;
        QTest::newRow("identify given up") << LinkEvent{.kind = Kind::IdentifyGivenUp, .meter = 5}
                                           << std::optional<QString>(QStringLiteral("Meter [5] ==> Communication NG"));
        // The request code picks the wording after "No answer:"; the meter is shown in brackets.
        QTest::newRow("read given up")
            << LinkEvent{.kind = Kind::RequestGivenUp, .meter = 3, .code = RequestCode::kParamBlock3}
            << std::optional<QString>(QStringLiteral("Meter [3] ==> No answer: parameters not read"));
        QTest::newRow("PID write given up")
            << LinkEvent{.kind = Kind::RequestGivenUp, .meter = 12, .code = RequestCode::kWritePid}
            << std::optional<QString>(QStringLiteral("Meter [12] ==> No answer: PID settings not written"));
        QTest::newRow("other meter's printer key given up")
            << LinkEvent{.kind = Kind::RequestGivenUp, .meter = 2, .code = RequestCode::kWriteOtherMeter}
            << std::optional<QString>(QStringLiteral("Meter [2] ==> No answer: printer key not written"));
        // Reading again clears the message.
        QTest::newRow("read again") << LinkEvent{.kind = Kind::ReadAgain, .meter = 3}
                                    << std::optional<QString>(QString());
        // The refusal picks the wording; nothing is sent in either case.
        QTest::newRow("write out of range")
            << LinkEvent{.kind = Kind::WriteRefused,
                         .code = RequestCode::kWriteSetValues,
                         .refusal = LinkEvent::Refusal::OutOfRange}
            << std::optional<QString>(QStringLiteral("Write request holds a value no register can hold: not sent"));
        QTest::newRow("write incomplete")
            << LinkEvent{.kind = Kind::WriteRefused,
                         .code = RequestCode::kWritePid,
                         .refusal = LinkEvent::Refusal::Incomplete}
            << std::optional<QString>(QStringLiteral("Write request incomplete: not sent"));
        // addRow names each row by the kind's number. These kinds leave the message as it is.
        for (Kind kind : {Kind::PortOpened, Kind::MeterAnswering, Kind::MeterSilent})
            QTest::addRow("kind %d says nothing", int(kind)) << LinkEvent{.kind = kind, .meter = 1} << unchanged;
    }
    void messageOfEachEvent()
    {
        QFETCH(LinkEvent, event);
        QFETCH(std::optional<QString>, message);
        // Comparing optionals checks both whether a value is present and the value itself.
        QCOMPARE(LinkStatusPresenter::message(event), message);
    }

    /// Panels 1, 2 and 5 show the settings, 3 the port, 4 the check; each panel is said once per change.
    void panelsFollowTheEngine()
    {
        Rig rig({1}, {9});
        LinkStatusPresenter status(*rig.engine);
        // Before any event: the port name, the port closed, no message, and an empty text for
        // panel 6, which is not a panel.
        QCOMPARE(status.statusPanel(LinkStatusPresenter::PanelPort), QStringLiteral("/dev/fake"));
        QCOMPARE(status.statusPanel(LinkStatusPresenter::PanelPortStatus), LinkStatusPresenter::kClose);
        QCOMPARE(status.statusPanel(LinkStatusPresenter::PanelMessage), QString());
        QCOMPARE(status.statusPanel(6), QString());
        // The spies are made after construction, so the initial values are not counted.
        QSignalSpy panels(&status, &LinkStatusPresenter::statusPanelChanged);
        QSignalSpy captions(&status, &LinkStatusPresenter::captionsChanged);

        LinkSettings settings = rig.ctx.settings;
        settings.Protocol = QStringLiteral("SUM");
        // Only the protocol changed, so only that panel is emitted; the port settings panel keeps
        // its text and is not sent again.
        rig.engine->setLinkSettings(settings);
        QCOMPARE(panels.size(), 1);
        QCOMPARE(panels.takeFirst(), (QVariantList{LinkStatusPresenter::PanelProtocol, QStringLiteral("SUM")}));
        QCOMPARE(status.statusPanel(LinkStatusPresenter::PanelPortSettings), QStringLiteral("9600,N,8,1"));

        // Opening emits the caption change once, then the checking message before the open status;
        // the list comparison checks that order.
        rig.engine->portCommand();
        QCOMPARE(status.captions().menu, PortCaptions::kMenuClose);
        QCOMPARE(captions.size(), 1);
        QCOMPARE(panels,
                 (QList<QVariantList>{{LinkStatusPresenter::PanelMessage, LinkStatusPresenter::kChecking},
                                      {LinkStatusPresenter::PanelPortStatus, LinkStatusPresenter::kOpen}}));
        panels.clear();
        // 20 s of fake time: meter 1 is given up and the NG message is shown, then the port
        // closes. The close leaves the message, so only the status follows.
        rig.clock.advance(20000); // meter 1 never answers: the port closes, the message stays
        QCOMPARE(
            panels,
            (QList<QVariantList>{{LinkStatusPresenter::PanelMessage, QStringLiteral("Meter [1] ==> Communication NG")},
                                 {LinkStatusPresenter::PanelPortStatus, LinkStatusPresenter::kClose}}));
        // Once closed, the button caption offers Open again.
        QCOMPARE(status.captions().button, PortCaptions::kButtonOpen);
    }
};

// GUI-less main: no widget is built here.
QTEST_GUILESS_MAIN(tst_LinkStatusPresenter)
#include "tst_LinkStatusPresenter.moc"
