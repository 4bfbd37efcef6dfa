/*
 * Checks parseExportCommand and wantsCommandLine against argument lists given as data rows. Good
 * rows must give the expected kind, window ends and label format. Bad rows must fail with a
 * message that holds a given phrase and only printable characters. The routing test shows which
 * argument lists are taken by the command line at all. Enums travel through the rows as int, so
 * QFETCH and QCOMPARE need no metatype for them.
 */
#include "viewer/export/ExportCommandLine.h"

#include <QTest>

using Kind = ExportCommand::Kind;
using Labels = XLabelFormat;

class tst_ExportCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An omitted --from or --to comes back as an empty string and an omitted --labels as DateTime,
    // as the help and whole-file rows show.
    void good_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("labels");
        QTest::newRow("help") << QStringList{"--help"} << int(Kind::Help) << ""
                              << "" << int(Labels::DateTime);
        QTest::newRow("text, whole file") << QStringList{"--export-text", "o.txt", "a.DAT"} << int(Kind::Text) << ""
                                          << "" << int(Labels::DateTime);
        // The data file comes first and --export-excel sits between the window options, yet the
        // word after it is still taken as the output file.
        QTest::newRow("excel, all options, file first") << QStringList{"a.DAT",
                                                                       "--labels",
                                                                       "elapsed",
                                                                       "--to",
                                                                       "2024-05-01 11:00:00",
                                                                       "--export-excel",
                                                                       "o",
                                                                       "--from",
                                                                       "2024-05-01 10:00:00"}
                                                        << int(Kind::Excel) << "2024-05-01 10:00:00"
                                                        << "2024-05-01 11:00:00" << int(Labels::ElapsedTime);
        QTest::newRow("time labels, only --to")
            << QStringList{"--export-text", "o", "--labels", "time", "--to", "2024-05-01 11:00:00", "a"}
            << int(Kind::Text) << ""
            << "2024-05-01 11:00:00" << int(Labels::Time);
        // A window whose ends are equal is accepted; only a --from later than --to is refused, as
        // the reversed range row in bad_data shows.
        QTest::newRow("equal ends") << QStringList{"--export-text",       "o", "--from", "2024-05-01 11:00:00", "--to",
                                                   "2024-05-01 11:00:00", "a"}
                                    << int(Kind::Text) << "2024-05-01 11:00:00"
                                    << "2024-05-01 11:00:00" << int(Labels::DateTime);
    }
    void good()
    {
        QFETCH(QStringList, args);
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, labels);
        const ParsedExportCommand p = parseExportCommand(args);
        // QVERIFY2 prints the parser's own message, so a refused good row shows why it was
        // refused.
        QVERIFY2(p.ok(), qPrintable(p.error));
        QCOMPARE(int(p.command.kind), kind);
        QCOMPARE(p.command.from, from);
        QCOMPARE(p.command.to, to);
        QCOMPARE(int(p.command.labels), labels);
        // Help carries no output or data file, so those two are checked only for the export kinds.
        if (p.command.kind != Kind::Help) {
            QVERIFY(!p.command.out.isEmpty());
            QVERIFY(!p.command.file.isEmpty());
        }
    }

    void bad_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        // A data file alone is not an export request; the message is expected to name
        // --export-text.
        QTest::newRow("no export") << QStringList{"a.DAT"} << "--export-text";
        QTest::newRow("no file") << QStringList{"--export-text", "o"} << "no data file";
        // The word after --export-text is the output file, so with nothing after it the missing
        // output is what gets reported.
        QTest::newRow("no output") << QStringList{"--export-text"} << "needs an output file";
        QTest::newRow("two files") << QStringList{"--export-text", "o", "a", "b"} << "only one data file";
        QTest::newRow("both exports") << QStringList{"--export-text", "o", "--export-excel", "p", "a"} << "only one of";
        // A misspelled --from is refused instead of being taken as a value or as a second data
        // file.
        QTest::newRow("unknown option") << QStringList{"--export-text", "o", "--form", "x", "a"}
                                        << "unknown option --form";
        // Times need seconds, and a date that does not exist is refused with the same message as
        // malformed text.
        QTest::newRow("time without seconds")
            << QStringList{"--export-text", "o", "--from", "2024-05-01 10:00", "a"} << "is not a time";
        QTest::newRow("no such date") << QStringList{"--export-text", "o", "--to", "2024-02-30 10:00:00", "a"}
                                      << "is not a time";
        QTest::newRow("missing time") << QStringList{"--export-text", "o", "a", "--from"} << "--from needs a time";
        QTest::newRow("from twice")
            << QStringList{"--export-text", "o", "--from", "2024-05-01 10:00:00", "--from", "2024-05-01 10:00:00", "a"}
            << "given twice";
        // Label names are case sensitive: time is accepted in good_data but Time is refused here.
        QTest::newRow("bad labels") << QStringList{"--export-text", "o", "--labels", "Time", "a"} << "not datetime";
        QTest::newRow("reversed range")
            << QStringList{"--export-text", "o", "--from", "2024-05-02 00:00:00", "--to", "2024-05-01 00:00:00", "a"}
            << "later than";
        QTest::newRow("help with more") << QStringList{"--help", "a"} << "--help takes no";
        // Quoted words keep the message on one line and send no control codes to the terminal.
        QTest::newRow("line end in an option")
            << QStringList{"--export-text", "o", "-\rto", "a"} << "unknown option -\\x0d";
        QTest::newRow("escape in a time")
            << QStringList{"--export-text", "o", "--from", "\x1b[2J\n", "a"} << "\"\\x1b[2J\\x0a\"";
        QTest::newRow("line separator in labels")
            << QStringList{"--export-text", "o", "--labels", "a\u2028b", "a"} << "a\\u2028b";
    }
    void bad()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        const ParsedExportCommand p = parseExportCommand(args);
        QVERIFY(!p.ok());
        QVERIFY2(p.error.contains(says), qPrintable(p.error));
        // Besides holding the expected words, the message may hold no character that
        // QChar::isPrint rejects, such as a raw carriage return or escape.
        for (const QChar c : p.error)
            QVERIFY2(c.isPrint(), qPrintable(p.error));
    }

    void routing()
    {
        // An empty list and Qt's own -platform option are not taken by the command line, while an
        // export option, or an unknown double-dash option even after another word, is, so that the
        // parser can report it.
        QVERIFY(!wantsCommandLine({}));
        QVERIFY(!wantsCommandLine({QStringLiteral("-platform"), QStringLiteral("offscreen")}));
        QVERIFY(wantsCommandLine({QStringLiteral("--export-text")}));
        QVERIFY(wantsCommandLine({QStringLiteral("x"), QStringLiteral("--bogus")}));
    }
};

QTEST_GUILESS_MAIN(tst_ExportCommandLine)
#include "tst_ExportCommandLine.moc"
