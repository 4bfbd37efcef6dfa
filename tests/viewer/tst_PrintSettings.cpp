/*
 * Checks the print rules and the preview settings file. It covers margin texts turned into inches
 * and twips, and page-number fields clamped to the page total. It also checks the header and
 * footer mark-up and how parseMarkup splits it into lines of three parts, and the save and load of
 * per-name preview options. Settings tests work inside a QTemporaryDir, so each case starts with
 * no settings file and leaves none behind.
 */
#include "TestFiles.h"
#include "grid/GridPrint.h"
#include "viewer/PreviewSettings.h"
#include "viewer/PrintRules.h"

#include <QTemporaryDir>
#include <QTest>

// QtTest runs each private slot as one test; a slot named X_data adds the columns and rows, and X
// then runs once per row, reading its cells with QFETCH.
class tst_PrintSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Margin texts are read as numbers: 25.4 × 0.03937 gives 0.999998, checked both exactly and
    // within 1e-12. Text that is empty or not a number gives 0, and a negative value keeps its
    // sign rather than being clamped.
    void margins()
    {
        QCOMPARE(PrintRules::chartMarginInches(QStringLiteral("25.4")), 25.4 * 0.03937);
        QVERIFY(qAbs(PrintRules::chartMarginInches(QStringLiteral("25.4")) - 0.999998) < 1e-12);
        QCOMPARE(PrintRules::chartMarginInches(QString()), 0.0);
        QCOMPARE(PrintRules::chartMarginInches(QStringLiteral("abc")), 0.0);
        QCOMPARE(PrintRules::chartMarginInches(QStringLiteral("-10")), -0.3937);
        // The twip form rounds its product: 10 gives 567, so 15 gives 850.5, which rounds to the
        // even 850 rather than up to 851.
        QCOMPARE(PrintRules::previewMarginTwips(QStringLiteral("10")), 567);
        QCOMPARE(PrintRules::previewMarginTwips(QStringLiteral("15")), 850); // 850.5 to even
        QCOMPARE(PrintRules::previewMarginTwips(QString()), 0);
    }

    // Each row types a text into the first or last page field of a four-page document. Only digits
    // are kept, and the number is clamped to 1..4 for the first field or to first..4 for the last.
    // A value far beyond the int range, as in the huge row, still ends at the total.
    void pageFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("last");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above the total") << "9" << false << 1 << "4";
        QTest::newRow("zero") << "0" << false << 1 << "1";
        QTest::newRow("empty") << "" << false << 1 << "1";
        QTest::newRow("letters dropped") << "a2b" << false << 1 << "2";
        QTest::newRow("huge") << "99999999999" << false << 1 << "4";
        QTest::newRow("last below first") << "2" << true << 3 << "3";
        QTest::newRow("last zero below first") << "0" << true << 3 << "3";
        QTest::newRow("last above the total") << "7" << true << 3 << "4";
        QTest::newRow("last within") << "4" << true << 3 << "4";
    }
    void pageFields()
    {
        QFETCH(QString, typed);
        QFETCH(bool, last);
        QFETCH(int, first);
        QFETCH(QString, shown);
        // The page total is 4 in every row; only the last field takes the first page as its lower
        // bound, so 2 or 0 typed there shows 3.
        QCOMPARE(last ? PrintRules::lastPageText(typed, first, 4) : PrintRules::firstPageText(typed, 4), shown);
        // A minus sign, a decimal point and an exponent letter are all dropped, so "-1.5e" keeps
        // only 1 and 5.
        QCOMPARE(PrintRules::digitsOnly(QStringLiteral("1a5")), QStringLiteral("15"));
        QCOMPARE(PrintRules::digitsOnly(QStringLiteral("-1.5e")), QStringLiteral("15"));
    }

    // The header of a one-word title: the exact mark-up, and how the grid's printing reads it.
    void headerMarkup_data()
    {
        QTest::addColumn<QString>("dateLine");
        QTest::newRow("with a date line") << "Print Date : 2024-05-01";
        QTest::newRow("without") << "";
    }
    void headerMarkup()
    {
        QFETCH(QString, dateLine);
        const QString markup = PrintRules::headerMarkup(QStringLiteral("Report"), dateLine);
        // Two fonts are set up, slot 1 as Arial 20 bold and slot 2 as Arial 12 bold. /c then
        // writes the title in slot 1 and five /n breaks follow. /r writes the page text in slot 2,
        // and the date line comes after a last break.
        QCOMPARE(markup,
                 QStringLiteral(R"(/fn"Arial" /fz"20"/fb1 /fi0 /fu0 /fk0 /fs1)"
                                R"(/fn"Arial" /fz"12"/fb1 /fi0 /fu0 /fk0 /fs2)"
                                "/f1/cReport/n/n/n/n/n/f2/rPage #/p/n")
                     + dateLine);
        // parseMarkup gives one entry per line, each with three part lists; text after /c lands in
        // parts[1] and text after /r in parts[2], as the checks below show.
        const QList<MarkupLine> lines = parseMarkup(markup);
        // The page line ends with a line break, so the date line (empty or not) is the seventh line.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0].parts[1].size(), 1);
        QCOMPARE(lines[0].parts[1][0].text, QStringLiteral("Report"));
        QCOMPARE(lines[0].parts[1][0].font.size, 20.0);
        QVERIFY(lines[0].parts[1][0].font.bold);
        QCOMPARE(lines[0].parts[1][0].font.name, QStringLiteral("Arial"));
        for (int i = 1; i < 5; ++i)
            QCOMPARE(markupLineText(lines[i], 3).trimmed(), QString());
        QVERIFY(lines[5].parts[0].isEmpty() && lines[5].parts[1].isEmpty());
        // markupLineText renders the line with 3 as the page number, so /p in "Page #/p" becomes
        // 3.
        QCOMPARE(markupLineText(lines[5], 3).trimmed(), QStringLiteral("Page #3"));
        QCOMPARE(lines[5].parts[2][0].font.size, 12.0);
        QCOMPARE(markupLineText(lines[6], 3).trimmed(), dateLine);

        // The footer is a single centred line in a 16-point font.
        const QList<MarkupLine> footer = parseMarkup(PrintRules::footerMarkup(QStringLiteral("Line 3")));
        QCOMPARE(footer.size(), 1);
        QCOMPARE(footer[0].parts[1][0].text, QStringLiteral("Line 3"));
        QCOMPARE(footer[0].parts[1][0].font.size, 16.0);
    }

    // Loading fails while the file does not exist, and options returns nothing for a name until
    // store adds it.
    void settingsRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(PreviewSettings::kFileName);
        PreviewSettings settings;
        QVERIFY(!settings.load(path));
        QVERIFY(!settings.options(QStringLiteral("Data List")));

        PreviewOptions list;
        list.viewMode = QStringLiteral("multiple page");
        list.columns = QStringLiteral("2");
        list.rows = QStringLiteral("3");
        list.percent = QStringLiteral("75");
        // The third margin is empty and must come back as an empty text.
        list.margins = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral(""), QStringLiteral("5")};
        // A tab, a backslash and CR LF in the header have to be escaped in the file, or they would
        // break its one-row-per-line, tab-separated layout.
        list.header = QStringLiteral("Tab\there \\ and\r\na line");
        list.footer = QStringLiteral("Footer");
        list.landscape = true;
        settings.store(QStringLiteral("Data List"), list);
        PreviewOptions other;
        other.viewMode = QStringLiteral("not a mode");
        settings.store(QStringLiteral("Other"), other);
        QVERIFY(settings.save(path));
        // A row holds name, mode code (5 for multiple page), columns, rows, percent, four margins,
        // escaped header, footer and the orientation cell ("2 " for landscape), ended by CR LF.
        // Data List comes first because it was stored first.
        QVERIFY(readFile(path).startsWith(
            "Data List\t5\t2\t3\t75\t10\t20\t\t5\tTab\\there \\\\ and\\r\\na line\tFooter\t2 \r\n"));

        PreviewSettings again;
        QVERIFY(again.load(path));
        QCOMPARE(again.rows().size(), 2);
        const PreviewOptions back = *again.options(QStringLiteral("Data List"));
        // The mode is rebuilt from its code, so the lower-case text stored returns in upper case.
        QCOMPARE(back.viewMode, QStringLiteral("MULTIPLE PAGE"));
        QCOMPARE(back.columns, list.columns);
        QCOMPARE(back.rows, list.rows);
        QCOMPARE(back.percent, list.percent);
        QCOMPARE(back.margins, list.margins);
        QCOMPARE(back.header, list.header);
        QCOMPARE(back.footer, list.footer);
        QVERIFY(back.landscape);
        // An unknown mode left the new row's code empty, which reads as the first mode.
        QCOMPARE(again.rows()[1][1], QString());
        QCOMPARE(again.options(QStringLiteral("Other"))->viewMode, QStringLiteral("WHOLE PAGE"));

        // Storing again replaces the row in place; an unknown mode keeps the code stored before.
        list.viewMode = QStringLiteral("???");
        list.landscape = false;
        again.store(QStringLiteral("Data List"), list);
        // Still two rows: the code cell keeps 5, and cell 11, the orientation, becomes "1 " for
        // portrait.
        QCOMPARE(again.rows().size(), 2);
        QCOMPARE(again.rows()[0][1], QStringLiteral("5"));
        QCOMPARE(again.rows()[0][11], QStringLiteral("1 "));
    }

    // Rows are written by hand, with the mode code in the second cell and the orientation in the
    // twelfth. Codes 0, x and 9 read as WHOLE PAGE, 3 as PAGE WIDTH and 5 as MULTIPLE PAGE.
    // Orientation "2 " and "2" read as landscape; "1 ", empty and "3" do not.
    void settingsCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("0") << "0"
                           << "2 "
                           << "WHOLE PAGE" << true;
        QTest::newRow("not a number") << "x"
                                      << "2"
                                      << "WHOLE PAGE" << true;
        QTest::newRow("3") << "3"
                           << "1 "
                           << "PAGE WIDTH" << false;
        QTest::newRow("5") << "5"
                           << ""
                           << "MULTIPLE PAGE" << false;
        QTest::newRow("9 keeps the start mode") << "9"
                                                << "3"
                                                << "WHOLE PAGE" << false;
    }
    void settingsCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, paper);
        QFETCH(QString, mode);
        QFETCH(bool, landscape);
        QTemporaryDir dir;
        const QString path = dir.filePath(PreviewSettings::kFileName);
        // A short row: missing cells read as empty.
        writeFile(path,
                  QStringLiteral("Data List\t%1\t1\t1\t50\t1\t2\t3\t4\th\tf\t%2\r\n").arg(code, paper).toUtf8()
                      + "Short\r\n");
        PreviewSettings settings;
        QVERIFY(settings.load(path));
        const PreviewOptions o = *settings.options(QStringLiteral("Data List"));
        QCOMPARE(o.viewMode, mode);
        QCOMPARE(o.landscape, landscape);
        // Percent comes from the fifth cell whatever the mode code is.
        QCOMPARE(o.percent, QStringLiteral("50"));
        // The Short row holds only a name yet still loads; its missing header cell reads as empty.
        QCOMPARE(settings.options(QStringLiteral("Short"))->header, QString());
    }

    // Two ways a save cannot succeed: the path's folder is a regular file, or the path itself is a
    // link to that regular file.
    void saveFailureSaysWhy_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("its folder is a file") << false;
        QTest::newRow("a link in its place, never written through") << true;
    }
    void saveFailureSaysWhy()
    {
        QFETCH(bool, link);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("file")), "x");
        QString path = dir.filePath(QStringLiteral("file/PrintPreView.CFG"));
        if (link) {
            path = dir.filePath(QStringLiteral("PrintPreView.CFG"));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("file")), path));
        }
        PreviewSettings settings;
        settings.store(QStringLiteral("Data List"), {});
        QString error;
        // save returns false and fills error with a message containing " : "; the target still
        // holds only "x", so nothing was written through the link.
        QVERIFY(!settings.save(path, &error));
        QVERIFY2(error.contains(QLatin1String(" : ")), qPrintable(error));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("file"))), QByteArray("x"));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, and the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(tst_PrintSettings)
#include "tst_PrintSettings.moc"
