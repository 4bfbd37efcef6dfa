/*
 * Tests the meter roster dialog frmVZ3_SetEnv. It checks that the rows the dialog is built from
 * come back unchanged from rows() and appear in its Grid, padded to kMaxMeters default rows. It
 * checks the grid's fixed look: header, meter numbers, stripes, and an O/X drop-down in the Use
 * column. It checks that edits made through the table view's editors reach rows(), and that the
 * static edit() gives rows back only when OK is pressed. pressInModal is called before edit(),
 * because edit() blocks until the modal dialog is closed.
 */
#include "PressInModal.h"
#include "link/ui/frmVZ3_SetEnv.h"
#include "grid/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using Rows = QList<RosterRow>;
// Registers the row list as a metatype so QTest::addColumn<Rows> and QFETCH can carry whole
// rosters as test data.
Q_DECLARE_METATYPE(Rows)

namespace {

// A full roster of kMaxMeters default-constructed rows: the shape every test expects back, however
// few rows went in.
Rows allX()
{
    return Rows(kMaxMeters, RosterRow{});
}

} // namespace

// Each private slot is one test run by QTEST_MAIN. A slot ending in _data supplies the named rows
// for the slot of the same name without the suffix.
class tst_frmVZ3_SetEnv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsComeBackAsGiven_data()
    {
        QTest::addColumn<Rows>("in");
        QTest::addColumn<Rows>("out");
        QTest::newRow("nothing loaded: all X") << Rows{} << allX();
        Rows some = allX();
        some[0] = {"O", "Furnace 1"};
        some[1] = {"X", "spare"};
        some[2] = {"O", "Oven  with  spaces"};
        // Only the first three rows go in. The dialog pads the rest with defaults, so the expected
        // output is the whole `some` list.
        QTest::newRow("short file: the rest stay X") << some.mid(0, 3) << some;
        Rows full = allX();
        full[6] = {"O", "seven"};
        full[98] = {"O", "last"};
        // "?" is neither combo choice, yet it must come back unchanged rather than being replaced
        // by one of the choices.
        full[50] = {"?", "kept as read"};
        QTest::newRow("99 rows") << full << full;
    }
    void rowsComeBackAsGiven()
    {
        QFETCH(Rows, in);
        QFETCH(Rows, out);
        // Grid rows are 1-based with the header in row 0, so grid row r shows out[r - 1]. For
        // example, grid row 1 shows out[0].
        frmVZ3_SetEnv dialog(in);
        QCOMPARE(dialog.rows(), out);
        Grid* sprdList = dialog.list();
        QCOMPARE(sprdList->rowCount(), kMaxMeters);
        for (int row = 1; row <= kMaxMeters; ++row) {
            QCOMPARE(sprdList->text(1, row), out[row - 1].use);
            QCOMPARE(sprdList->text(2, row), out[row - 1].description);
        }
    }

    // The title, the header labels, the meter number in column 0 and the colours of columns 1 and
    // 2 are checked for every one of the kMaxMeters rows.
    void gridLooksAsTheOperatorExpects()
    {
        frmVZ3_SetEnv dialog(Rows{});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Usable Meter"));
        Grid* sprdList = dialog.findChild<Grid*>("sprdList");
        QVERIFY(sprdList);
        QCOMPARE(sprdList->text(0, 0), QStringLiteral("M.No"));
        QCOMPARE(sprdList->headerText(1, 0), QStringLiteral("Use"));
        QCOMPARE(sprdList->headerText(2, 0), QStringLiteral("Description"));
        for (int row = 1; row <= kMaxMeters; ++row) {
            QCOMPARE(sprdList->text(0, row), QString::number(row));
            // Odd rows are light green and even rows white. So row 1 is green, row 2 white, row 3
            // green again.
            const QColor stripe = row % 2 ? QColor(0xC0, 0xFF, 0xC0) : QColor(Qt::white);
            for (int column = 1; column <= 2; ++column) {
                QCOMPARE(sprdList->cellBackground(column, row), stripe);
                QCOMPARE(sprdList->cellForeground(column, row), QColor(Qt::black));
            }
            QCOMPARE(sprdList->cellKind(1, row), GridCellKind::ComboBox);
            QCOMPARE(sprdList->table().choices(1, row), QStringList({"O", "X"}));
        }
    }

    void editsInTheGridAreGivenBack()
    {
        frmVZ3_SetEnv dialog(Rows{});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Grid* list = dialog.list();
        QTableView* view = list->view();

        // Use of meter 40, below the first screenful: the drop-down opens on a click; choosing "O" and
        // Enter commit it.
        list->scrollToRow(40);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, list->cellRect(1, 40).center());
        // The delegate creates the drop-down as a child of the viewport, which is where it is
        // looked up.
        auto* box = view->viewport()->findChild<QComboBox*>();
        QVERIFY(box);
        box->setCurrentText(QStringLiteral("O"));
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate closes its editor through the event queue
        // No index widget may remain on the cell after Enter. This proves the editor was closed
        // and its value committed, not merely changed.
        QVERIFY(!view->indexWidget(view->indexAt(list->cellRect(1, 40).center())));

        // Description of meter 40: typed into the cell's editor.
        view->edit(view->indexAt(list->cellRect(2, 40).center()));
        auto* edit = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("Dryer B"));
        QTest::keyClick(edit, Qt::Key_Return);
        // Lets the line editor's commit and close finish before rows() is read.
        QCoreApplication::processEvents();

        Rows expected = allX();
        // Meter 40 is grid row 40 but index 39 in the zero-based row list.
        expected[39] = {"O", "Dryer B"};
        QCOMPARE(dialog.rows(), expected);
    }

    void editGivesRowsOnOkOnly_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("given");
        QTest::newRow("OK") << "btnOK" << true;
        QTest::newRow("Cancel") << "btnCancel" << false;
    }
    // pressInModal arranges for the named button to be pressed once edit() shows its modal dialog.
    // Checking `pressed` shows the result came from that button; Cancel must yield no value.
    void editGivesRowsOnOkOnly()
    {
        QFETCH(QString, button);
        QFETCH(bool, given);
        Rows in = allX();
        in[1] = {"O", "two"};
        bool pressed = false;
        pressInModal(this, button, pressed);
        const auto out = frmVZ3_SetEnv::edit(in);
        QVERIFY(pressed);
        QCOMPARE(out.has_value(), given);
        if (given)
            QCOMPARE(*out, in);
    }
};

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(tst_frmVZ3_SetEnv)
#include "tst_frmVZ3_SetEnv.moc"
