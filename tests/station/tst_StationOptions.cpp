/*
 * Runs table-driven checks of parseStationOptions. Each row gives a command line, the config
 * folder, port and check flag expected, and the exact error text. A second test checks that the
 * text from stationUsage names every entry of stationOptions together with its value words.
 */
#include "station/StationOptions.h"

#include <QTest>

class tst_StationOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parses_data()
    {
        // Columns are the arguments given to the parser, the expected configDir, port and check
        // values, and the error text; an empty error means the parse must succeed.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << QStringList{} << ""
                                 << "" << false << "";
        // This row and the next cover both the "--name value" and the "--name=value" forms; the
        // "with =" row expects check to be false because --check is absent.
        QTest::newRow("all, spaced") << QStringList{"--config", "/etc/vz3", "--port", "/dev/ttyUSB1", "--check"}
                                     << "/etc/vz3"
                                     << "/dev/ttyUSB1" << true << "";
        QTest::newRow("with =") << QStringList{"--config=/etc/vz3", "--port=COM2"} << "/etc/vz3"
                                << "COM2" << false << "";
        // Error texts are compared exactly, so rewording a message in the parser breaks these
        // rows.
        QTest::newRow("value missing") << QStringList{"--port"} << ""
                                       << "" << false << "--port needs DEVICE";
        QTest::newRow("empty value") << QStringList{"--config="} << ""
                                     << "" << false << "--config needs a folder";
        QTest::newRow("value on a flag") << QStringList{"--check=yes"} << ""
                                         << "" << false << "--check takes no value";
        QTest::newRow("unknown") << QStringList{"--conf", "x"} << ""
                                 << "" << false << "unknown option --conf (see --help)";
        // A bare word with no option before it is reported as an unknown option, quoting the word
        // itself.
        QTest::newRow("stray word") << QStringList{"/etc/vz3"} << ""
                                    << "" << false << "unknown option /etc/vz3 (see --help)";
    }
    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, config);
        QFETCH(QString, port);
        QFETCH(bool, check);
        QFETCH(QString, error);
        const ParsedStationOptions parsed = parseStationOptions(arguments);
        QCOMPARE(parsed.error, error);
        // When an error is expected the option fields are not compared, so failing rows only need
        // their error text to be right.
        if (!error.isEmpty())
            return;
        QCOMPARE(parsed.options.configDir, config);
        QCOMPARE(parsed.options.port, port);
        QCOMPARE(parsed.options.check, check);
    }

    void usageListsEveryOption()
    {
        const QString usage = stationUsage();
        for (const StationOption& o : stationOptions())
            QVERIFY2(usage.contains(o.name + (o.values.isEmpty() ? QString() : u' ' + o.values.join(u' '))),
                     qPrintable(o.name));
    }
};

QTEST_GUILESS_MAIN(tst_StationOptions)
#include "tst_StationOptions.moc"
