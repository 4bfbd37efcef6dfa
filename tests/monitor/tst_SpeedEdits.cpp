/*
 * Tests the two print speed edits under real focus and rendering: MeterViewPanel's in-place speed
 * entry and frmD_Edit's empty-entry message. The first test places the view and a second line edit
 * in an active window, so leaving the entry is a true focus change. It then checks which texts
 * speedEntered carried for each way of ending the edit. The second test shows the message as a
 * QMessageBox parented to the dialog and checks the contrast of its colours. It also checks the
 * dialog's own background pixel.
 */
#include "WidgetShot.h"
#include "monitor/ui/MeterViewPanel.h"
#include "monitor/ui/frmD_Edit.h"
#include "setup/ParameterSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

/// The two print speed edits as the operator works them: the main view's entry in place of the
/// speed, and the value edit's message.
class tst_SpeedEdits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Enter sends any non-empty text, even when unchanged. Leaving sends only a changed, non-blank
    // text, so a single space sends nothing. Escape never sends.
    void mainViewSpeedEntryEnds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("end"); // "enter", "leave" or "escape"
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("enter") << "100"
                               << "enter" << QStringList{"100"};
        QTest::newRow("enter unchanged") << "50"
                                         << "enter" << QStringList{"50"};
        QTest::newRow("enter emptied") << ""
                                       << "enter" << QStringList{};
        QTest::newRow("leave changed") << "100"
                                       << "leave" << QStringList{"100"};
        QTest::newRow("leave unchanged") << "50"
                                         << "leave" << QStringList{};
        QTest::newRow("leave emptied") << " "
                                       << "leave" << QStringList{};
        QTest::newRow("escape") << "100"
                                << "escape" << QStringList{};
    }
    void mainViewSpeedEntryEnds()
    {
        QFETCH(QString, typed);
        QFETCH(QString, end);
        QFETCH(QStringList, sent);
        // The second line edit gives focus somewhere to go when the test leaves the entry.
        QWidget window;
        auto* view = new MeterViewPanel(&window);
        auto* elsewhere = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(elsewhere);
        MainViewReading r;
        r.speedText = QStringLiteral("50");
        view->apply(r);
        window.show();
        window.activateWindow();
        // Focus only moves inside an active window; without this wait, the hasFocus checks could
        // fail.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy entered(view, &MeterViewPanel::speedEntered);

        QTest::mouseClick(view->findChild<QWidget*>(QStringLiteral("lblSPD")), Qt::LeftButton);
        QLineEdit* entry = view->speedEntry();
        QVERIFY(view->speedEntryShown());
        // Focus arrives through the event loop, so QTRY_VERIFY polls until the entry has it.
        QTRY_VERIFY(entry->hasFocus());
        // Selecting everything makes the typed keys replace the 50 instead of adding to it.
        entry->selectAll();
        // keyClicks with an empty string sends no keys, so Delete clears the selected text
        // instead.
        if (typed.isEmpty())
            QTest::keyClick(entry, Qt::Key_Delete);
        else
            QTest::keyClicks(entry, typed);
        if (end == u"enter")
            QTest::keyClick(entry, Qt::Key_Return);
        else if (end == u"escape")
            QTest::keyClick(entry, Qt::Key_Escape);
        // Leaving the box, and after Enter or Escape moving on, sends nothing more.
        elsewhere->setFocus();
        // Polled because focus moves through events; for the leave rows, this focus change is what
        // ends the edit.
        QTRY_VERIFY(elsewhere->hasFocus());

        // Whatever the ending, the entry must be hidden again.
        QVERIFY(!view->speedEntryShown());
        QStringList texts;
        for (const QList<QVariant>& call : entered)
            texts << call.value(0).toString();
        QCOMPARE(texts, sent);
        QCOMPARE(view->speedCaption(), QStringLiteral("50")); // the meter's speed until it is read again
        // When nothing was sent, the entry is reset to the meter's speed, so a later edit starts
        // from 50.
        if (sent.isEmpty())
            QCOMPARE(entry->text(), QStringLiteral("50"));
    }

    void valueEditMessageIsReadable()
    {
        QStringList messages;
        QColor background, ink;
        frmD_Edit d(QStringLiteral("Edit Print Speed"), QStringLiteral("50"), 9,
                    [&](QWidget* parent, const QString& text) {
                        messages << text;
                        // As the program shows it: a warning box over the dialog.
                        QMessageBox box(QMessageBox::Warning, QStringLiteral("VZ3"), text, QMessageBox::Ok, parent);
                        box.show();
                        QVERIFY(QTest::qWaitForWindowExposed(&box));
                        shot(box, QStringLiteral("frmD_Edit-message"));
                        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                        QVERIFY(label);
                        const QImage picture = box.grab().toImage();
                        // A pixel three in from the top right corner is taken as the box's
                        // background.
                        background = picture.pixelColor(picture.width() - 3, 3);
                        ink = label->palette().color(label->foregroundRole());
                    });
        d.show();
        shot(d, QStringLiteral("frmD_Edit"));
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        QCOMPARE(messages, QStringList{"Input Change Value."});
        // Ink on background must reach a contrast ratio of at least 4.5; both colours are named in
        // the failure text.
        QVERIFY2(ParameterSheet::contrastRatio(ink, background) >= 4.5,
                 qPrintable(ink.name() + QStringLiteral(" on ") + background.name()));
        // The dialog keeps its own navy.
        const QImage own = d.grab().toImage();
        QCOMPARE(own.pixelColor(own.width() - 3, 3), QColor(0x00, 0x00, 0x60));
    }
};

// QTEST_MAIN creates the QApplication that the shown widgets need.
QTEST_MAIN(tst_SpeedEdits)
#include "tst_SpeedEdits.moc"
