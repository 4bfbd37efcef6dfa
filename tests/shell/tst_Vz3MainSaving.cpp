// Saving that fails is said where the operator looks: the Data Save frame and the status bar name
// the folder and the reason, and say when lines go through again.
#include "DiskFaults.h"
#include "Vz3Rig.h"
#include "WidgetShot.h"
#include "logging/LogWriter.h"
#include "logging/ui/DataSaveFrame.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class tst_Vz3MainSaving : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failureAndRecoveryAreShown()
    {
        // Once the rig is set up the data folder already exists, so the read-only step below acts
        // on the folder saving writes into.
        Vz3Rig r({1, 2});
        const QString folder = r.dir.filePath(QStringLiteral("data"));
        QVERIFY(QFileInfo(folder).isDir()); // made by the load step
        r.goOnline();
        DataSaveFrame* frame = r.w().dataSaveFrame();
        // The same button starts saving here and stops it at the end; while saving works, neither
        // the frame nor the status bar has state text.
        frame->findChild<QPushButton*>("btnDSave_Start")->click();
        QCOMPARE(frame->saveStateText(), QString());
        QCOMPARE(r.w().saveStateText(), QString());

        // EACCES is turned into the platform's own message, so the expected texts match whatever
        // wording this system gives for a refused write.
        const QString denied = qt_error_string(EACCES);
        {
            // Scoped: the test expects the folder to take writes again as soon as this block ends.
            ReadOnlyFolder readOnly(folder);
            if (!readOnly.active())
                QSKIP("the folder cannot be made read-only here");
            // Three seconds of the rig's clock pass with the folder read-only, so save points fall
            // due and each one fails.
            r.clock.advance(3000);
            QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("LOG_01.DAT"))));
            // The frame gives reason, file and folder on three lines; the status bar puts the
            // folder first and the file name in brackets.
            QCOMPARE(frame->saveStateText(),
                     QStringLiteral("NOT SAVING: %1\nFile: LOG_01.DAT\nFolder: %2").arg(denied, folder));
            QCOMPARE(r.w().saveStateText(),
                     QStringLiteral("Data not saved in %1: %2 (LOG_01.DAT)").arg(folder, denied));
            QVERIFY(frame->findChild<QLabel*>("lblDSave_State")->isVisibleTo(frame));
            QVERIFY(r.w().findChild<QLabel*>("StatusBar1_Save")->isVisibleTo(&r.w()));
            shot(r.w(), QStringLiteral("vz3_main_not_saving"));
        }

        // One more second once the folder is writable: the next save point creates LOG_01.DAT and
        // both texts switch to saying saving resumed.
        r.clock.advance(1000);
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("LOG_01.DAT"))));
        QCOMPARE(frame->saveStateText(), QStringLiteral("Saving again.\nFolder: %1").arg(folder));
        QCOMPARE(r.w().saveStateText(), QStringLiteral("Data saved in %1 again").arg(folder));
        shot(r.w(), QStringLiteral("vz3_main_saving_again"));

        // Stop Save: nothing is due, so there is nothing to say.
        frame->findChild<QPushButton*>("btnDSave_Start")->click();
        QCOMPARE(frame->saveStateText(), QString());
        QCOMPARE(r.w().saveStateText(), QString());
        // After the stop both labels are hidden, not merely left blank.
        QVERIFY(!frame->findChild<QLabel*>("lblDSave_State")->isVisibleTo(frame));
        QVERIFY(!r.w().findChild<QLabel*>("StatusBar1_Save")->isVisibleTo(&r.w()));
    }
};

QTEST_MAIN(tst_Vz3MainSaving)
#include "tst_Vz3MainSaving.moc"
