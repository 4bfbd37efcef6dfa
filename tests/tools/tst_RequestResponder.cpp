/*
 * Checks RequestResponder byte for byte by feeding it whole request frames and comparing the exact
 * reply frame. Each test builds its own Line, which registers four MeterModel objects on one
 * responder around a shared ManualClock. replies covers exact answers, silence (an empty
 * QByteArray) and NG refusals, in plain and checksummed form. The write tests send one DWR frame
 * through Line::write, then read the values back through Line::readHex on the same Line. State
 * therefore carries from a write to a read only inside one Line and never between tests.
 */
#include "ManualClock.h"
#include "MeterModel.h"
#include "RequestResponder.h"
#include "protocol/FrameCodec.h"

#include <QTest>
#include <memory>
#include <vector>

namespace {

using Writes = QList<QPair<int, int>>;

/// Meters 1 to 4 with the four input profiles, on a clock that stands still at 2026-01-01 00:00:00.
struct Line {
    // silent and refusing hold meter addresses. refusing may name an address outside 1 to 4, and
    // one row relies on that. The clock member is constructed before the meters that are built
    // with it.
    explicit Line(int checksumLength, const QSet<int>& silent = {}, const QSet<int>& refusing = {})
        : responder(checksumLength)
    {
        for (int address = 1; address <= 4; ++address) {
            // The meter at address n gets n - 1 as its second argument, so addresses 1 to 4 map to
            // 0 to 3. All four meters are built on the one clock.
            meters.push_back(std::make_unique<MeterModel>(address, address - 1, clock));
            // The vector owns the meters, and the responder only receives raw pointers from get(),
            // so the unique_ptrs must stay in the vector for the whole life of the Line.
            responder.addMeter(meters.back().get());
        }
        // Set after the meters are added. Rows show that silence is checked before refusal.
        responder.setSilent(silent);
        responder.setRefusing(refusing);
    }

    QByteArray readHex(int meter, const QList<int>& registers)
    {
        // The register count is passed separately from the list, so the frame's count always
        // matches the registers given here.
        const QByteArray reply = responder.respond(mdlVZ3::BuildReadFrame(meter, registers, int(registers.size()), 0));
        // For meter 3 the expected head is STX, then "03", then "DRR,OK,". The address is
        // zero-padded to two digits, as in the request.
        const QByteArray head = QByteArray("\x02") + QByteArray::number(meter).rightJustified(2, '0') + "DRR,OK,";
        if (!reply.startsWith(head) || !reply.endsWith("\r\n"))
            return "bad reply: " + reply;
        // Drops the head and the trailing CR LF, leaving the comma-separated hex words. With a
        // checksummed responder the checksum characters would stay in the result, so the tests
        // call this only on Line(0).
        return reply.mid(head.size(), reply.size() - head.size() - 2);
    }

    // Splits the register/value pairs into two parallel lists and sends them as one DWR frame. It
    // returns the raw reply, so callers check the acknowledgement themselves.
    QByteArray write(int meter, const Writes& writes)
    {
        QList<int> regs;
        QList<int> values;
        for (const auto& [reg, value] : writes) {
            regs << reg;
            values << value;
        }
        return responder.respond(mdlVZ3::BuildWriteFrame(meter, regs, values, int(regs.size()), 0));
    }

    // Declaration order matters. The clock is built first and destroyed last, after the meters
    // made with it. The responder, which holds raw pointers to the meters, is destroyed before the
    // vector that owns them.
    ManualClock clock;
    std::vector<std::unique_ptr<MeterModel>> meters;
    RequestResponder responder;
};

// Prepends the STX byte 0x02. Each row must spell out the CR LF and any checksum in its text.
QByteArray stx(const char* text)
{
    return QByteArray("\x02") + text;
}

} // namespace

class tst_RequestResponder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the checksum length, the silent and refusing addresses as lists, one request
    // and the exact expected reply. An empty reply means the responder gives no answer at all.
    void replies_data()
    {
        QTest::addColumn<int>("checksumLength");
        QTest::addColumn<QList<int>>("silent");
        QTest::addColumn<QList<int>>("refusing");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");

        const QList<int> none;
        // Accepted requests, exact bytes.
        QTest::newRow("WHO STD") << 0 << none << none << stx("01WHO\r\n") << stx("01WHO,OK,VZ31050033\r\n");
        // With checksum length 2, the request carries two hex characters before CR LF and the
        // reply adds its own two. These are fixed expectations, not computed here.
        QTest::newRow("WHO SUM") << 2 << none << none << stx("01WHO4F\r\n") << stx("01WHO,OK,VZ3105003380\r\n");
        QTest::newRow("DRR setup STD, meter 2")
            << 0 << none << none << stx("02DRR,03,0610,0611,0614\r\n") << stx("02DRR,OK,0007,0000,0000\r\n");
        QTest::newRow("DRR setup SUM, meter 1")
            << 2 << none << none << stx("01DRR,03,0610,0611,0614B6\r\n") << stx("01DRR,OK,0003,0000,0001D7\r\n");
        // 0613 reads F831, which is -1999 in 16-bit two's complement. The unknown register 9999
        // reads 0000 rather than causing a refusal.
        QTest::newRow("DRR negative and unknown")
            << 2 << none << none << stx("01DRR,02,0613,9999DD\r\n") << stx("01DRR,OK,F831,000009\r\n");
        QTest::newRow("DRR voltage input, two decimals")
            << 0 << none << none << stx("03DRR,05,0612,0613,0615,0616,0301\r\n")
            << stx("03DRR,OK,01F4,0064,2710,0000,0FA0\r\n");
        QTest::newRow("DRR Fahrenheit input")
            << 0 << none << none << stx("04DRR,03,0610,0611,0301\r\n") << stx("04DRR,OK,0014,0001,0BB8\r\n");
        QTest::newRow("DRR clock") << 0 << none << none << stx("01DRR,06,0520,0521,0522,0523,0524,0525\r\n")
                                   << stx("01DRR,OK,07EA,0001,0001,0000,0000,0000\r\n");
        QTest::newRow("DWR STD") << 0 << none << none << stx("01DWR,01,0506,0064\r\n") << stx("01DWR,OK\r\n");
        QTest::newRow("DWR SUM") << 2 << none << none << stx("01DWR,01,0506,0064C8\r\n") << stx("01DWR,OK14\r\n");

        // Nobody answers.
        QTest::newRow("address not simulated") << 0 << none << none << stx("05WHO\r\n") << QByteArray();
        QTest::newRow("address not simulated SUM") << 2 << none << none << stx("05WHO53\r\n") << QByteArray();
        // A checksum off by one (4E where the row above has 4F), or one that is missing, gets
        // silence rather than NG.
        QTest::newRow("wrong checksum SUM") << 2 << none << none << stx("01WHO4E\r\n") << QByteArray();
        QTest::newRow("checksum missing SUM") << 2 << none << none << stx("01WHO\r\n") << QByteArray();
        QTest::newRow("wrong checksum on a bad request")
            << 2 << none << none << stx("01DRR,0A,050600\r\n") << QByteArray();
        QTest::newRow("silent meter") << 0 << QList<int>{2} << none << stx("02WHO\r\n") << QByteArray();
        // An address in both sets gives no reply, because silence is decided first.
        QTest::newRow("silent wins over refusing")
            << 0 << QList<int>{2} << QList<int>{2} << stx("02WHO\r\n") << QByteArray();
        QTest::newRow("address not digits") << 0 << none << none << stx("0AWHO\r\n") << QByteArray();
        // Only a CR LF ending is accepted. A bare LF is ignored, not refused.
        QTest::newRow("no CR LF") << 0 << none << none << stx("01WHO\n") << QByteArray();
        QTest::newRow("too short") << 0 << none << none << stx("01\r\n") << QByteArray();

        // Refusals.
        QTest::newRow("count not digits") << 0 << none << none << stx("01DRR,0A,0506\r\n") << stx("01DRR,NG\r\n");
        // In checksum mode a refusal still carries its own checksum (0A here).
        QTest::newRow("count not digits SUM")
            << 2 << none << none << stx("01DRR,0A,0506DD\r\n") << stx("01DRR,NG0A\r\n");
        QTest::newRow("count zero") << 0 << none << none << stx("01DRR,00\r\n") << stx("01DRR,NG\r\n");
        // The count must equal the number of registers listed. Two declared with one given, or one
        // declared with two given (next row), is refused.
        QTest::newRow("count above registers") << 0 << none << none << stx("01DRR,02,0506\r\n") << stx("01DRR,NG\r\n");
        QTest::newRow("count below registers")
            << 0 << none << none << stx("01DRR,01,0506,0505\r\n") << stx("01DRR,NG\r\n");
        QTest::newRow("register not digits") << 0 << none << none << stx("01DRR,01,05X6\r\n") << stx("01DRR,NG\r\n");
        QTest::newRow("separator missing") << 0 << none << none << stx("01DRR,02,0506;0505\r\n") << stx("01DRR,NG\r\n");
        // Values must be upper-case hex, so 00ff is refused.
        QTest::newRow("value lower-case hex")
            << 0 << none << none << stx("01DWR,01,0506,00ff\r\n") << stx("01DWR,NG\r\n");
        QTest::newRow("write without value") << 0 << none << none << stx("01DWR,01,0506\r\n") << stx("01DWR,NG\r\n");
        QTest::newRow("WHO with a body") << 0 << none << none << stx("01WHO,01\r\n") << stx("01WHO,NG\r\n");
        QTest::newRow("unknown command") << 0 << none << none << stx("01XYZ\r\n") << stx("01XYZ,NG\r\n");
        QTest::newRow("refusing meter, good request")
            << 0 << none << QList<int>{1} << stx("01WHO\r\n") << stx("01WHO,NG\r\n");
        // Address 7 has no meter, yet it answers NG with a checksum. A refusing address therefore
        // answers even where the unlisted address 5 above gets silence.
        QTest::newRow("refusing address not simulated SUM")
            << 2 << none << QList<int>{7} << stx("07WHO55\r\n") << stx("07WHO,NG16\r\n");
    }

    void replies()
    {
        QFETCH(int, checksumLength);
        QFETCH(QList<int>, silent);
        QFETCH(QList<int>, refusing);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        // The list columns become the QSets that Line expects. A fresh Line per row keeps any
        // state from leaking between rows.
        Line line(checksumLength, QSet<int>(silent.begin(), silent.end()), QSet<int>(refusing.begin(), refusing.end()));
        QCOMPARE(line.responder.respond(request), reply);
    }

    // Each row writes all its pairs in one DWR frame to a fresh Line, then reads the listed
    // registers of the same meter. expected is the hex body that readHex returns.
    void writeThenReadBack_data()
    {
        QTest::addColumn<int>("meter");
        QTest::addColumn<Writes>("writes");
        QTest::addColumn<QList<int>>("readRegisters");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("print speed") << 1 << Writes{{506, 100}} << QList<int>{506} << QByteArray("0064");
        QTest::newRow("printer keys keep their values")
            << 2 << Writes{{502, 1}, {503, 0}, {504, 1}, {505, 2}} << QList<int>{502, 503, 504, 505}
            << QByteArray("0001,0000,0001,0002");
        // -1999 is stored as 16-bit two's complement: 65536 - 1999 = 63537 = F831. Likewise -50 in
        // the PID row gives FFCE.
        QTest::newRow("negative alarm point") << 1 << Writes{{416, -1999}} << QList<int>{416} << QByteArray("F831");
        QTest::newRow("PID set 3") << 3 << Writes{{330, 35}, {331, 240}, {337, -50}} << QList<int>{330, 331, 337}
                                   << QByteArray("0023,00F0,FFCE");
        // Writing 300 also changes what registers 2 and 8 read back; 8 mirrors the written 0002.
        QTest::newRow("set value number picks NSV")
            << 1 << Writes{{300, 2}} << QList<int>{300, 2, 8} << QByteArray("0002,07D0,0002");
        // Registers 306 and 501 both show in register 18, in different bits: 0001 here and 0100 in
        // the next row.
        QTest::newRow("auto tuning shows in MODSTS")
            << 1 << Writes{{306, 4}} << QList<int>{306, 18} << QByteArray("0004,0001");
        QTest::newRow("printing shows in MODSTS")
            << 1 << Writes{{501, 1}} << QList<int>{501, 18} << QByteArray("0001,0100");
        QTest::newRow("clock set") << 4 << Writes{{520, 2023}, {521, 12}, {522, 31}, {523, 23}, {524, 59}, {525, 58}}
                                   << QList<int>{520, 521, 522, 523, 524, 525}
                                   << QByteArray("07E7,000C,001F,0017,003B,003A");
        // A write to an unknown register is still acknowledged with OK, but nothing is kept, so
        // the register reads 0000.
        QTest::newRow("unknown register keeps nothing")
            << 1 << Writes{{9999, 5}} << QList<int>{9999} << QByteArray("0000");
        // Register 1 also acknowledges the write, yet it keeps reading 00FA.
        QTest::newRow("process value is not writable") << 1 << Writes{{1, 999}} << QList<int>{1} << QByteArray("00FA");

        // Writing the decimal setup rescales what the registers show.
        QTest::newRow("DP-P 2 to 1 on a voltage input")
            << 3 << Writes{{614, 1}} << QList<int>{614, 615, 301, 416} << QByteArray("0001,03E8,0190,01F4");
        QTest::newRow("sensor with decimals to one without")
            << 1 << Writes{{610, 7}} << QList<int>{610, 612, 613, 301} << QByteArray("0007,0708,0000,0096");
        QTest::newRow("sensor to voltage input")
            << 2 << Writes{{610, 30}} << QList<int>{614, 612, 615, 301} << QByteArray("0001,0032,03E8,1770");
        QTest::newRow("Celsius to Fahrenheit drops the decimal")
            << 1 << Writes{{611, 1}} << QList<int>{611, 612, 613, 301} << QByteArray("0001,08FC,FED4,0096");
        QTest::newRow("Fahrenheit KSPt100 to Celsius keeps it")
            << 4 << Writes{{611, 0}} << QList<int>{611, 612, 613} << QByteArray("0000,1388,F831");
        // The range values 500 and 100 come before the setup writes in the same frame, yet they
        // read back as 01F4 and 0064. Values sent with their setup are not rescaled by it.
        QTest::newRow("range written with the setup it belongs to")
            << 1 << Writes{{612, 500}, {613, 100}, {610, 30}, {614, 2}} << QList<int>{610, 614, 612, 613}
            << QByteArray("001E,0002,01F4,0064");
    }

    // Each row runs on a fresh Line(0). The acknowledgement is compared whole; for example, meter
    // 4 expects STX, then "04DWR,OK", then CR LF.
    void writeThenReadBack()
    {
        QFETCH(int, meter);
        QFETCH(Writes, writes);
        QFETCH(QList<int>, readRegisters);
        QFETCH(QByteArray, expected);
        Line line(0);
        const QByteArray ack = line.write(meter, writes);
        QCOMPARE(ack, QByteArray("\x02") + QByteArray::number(meter).rightJustified(2, '0') + "DWR,OK\r\n");
        QCOMPARE(line.readHex(meter, readRegisters), expected);
    }

    // 05X7 is not a register number, so the whole frame is refused. 506 then still reads 0032, the
    // starting value meter 1 also shows in writeGoesOnlyToItsMeter.
    void refusedWriteStoresNothing()
    {
        Line line(0);
        // The second pair is damaged: the first must not have been applied either.
        QCOMPARE(line.responder.respond(stx("01DWR,02,0506,0064,05X7,0001\r\n")), stx("01DWR,NG\r\n"));
        QCOMPARE(line.readHex(1, {506, 507}), QByteArray("0032,0000"));
    }

    // Writing 300 (012C) to meter 2 must leave meter 1 at 0032.
    void writeGoesOnlyToItsMeter()
    {
        Line line(0);
        line.write(2, {{506, 300}});
        QCOMPARE(line.readHex(1, {506}), QByteArray("0032"));
        QCOMPARE(line.readHex(2, {506}), QByteArray("012C"));
    }
};

// Uses a GUI-less application object, since nothing here opens a window.
QTEST_GUILESS_MAIN(tst_RequestResponder)
#include "tst_RequestResponder.moc"
