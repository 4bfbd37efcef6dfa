/*
 * Checks LockState's two outputs: the look it reports for its menu entry and button, and which
 * ShellAction values allows() lets through. A fresh LockState is unlocked, and the tests flip its
 * public Locked field directly. Unlocked, every action in the table is allowed. Locked, only the
 * rows marked true still are.
 */
#include "shell/LockState.h"

#include <QTest>

// ShellAction needs a metatype declaration so QTest::addColumn and QFETCH can carry it in a data
// column.
Q_DECLARE_METATYPE(ShellAction)

class tst_LockState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsUnlocked()
    {
        const LockState lock;
        QVERIFY(!lock.Locked);
        // The menu text has a leading & mnemonic and the button text has none; both name what a
        // click would do, so the unlocked state shows "Lock ON".
        QCOMPARE(lock.look().menuText, QStringLiteral("&Lock ON"));
        QCOMPARE(lock.look().buttonText, QStringLiteral("Lock ON"));
        QCOMPARE(lock.look().buttonRgb, 0xC0FFC0u);
    }

    void lockedLook()
    {
        LockState lock;
        lock.Locked = true;
        QCOMPARE(lock.look().menuText, QStringLiteral("&Lock OFF"));
        QCOMPARE(lock.look().buttonText, QStringLiteral("Lock OFF"));
        QCOMPARE(lock.look().buttonRgb, 0xFF8080u);
    }

    void allows_data()
    {
        QTest::addColumn<ShellAction>("action");
        QTest::addColumn<bool>("whileLocked");
        using A = ShellAction;
        // The first 14 rows are blocked while locked; from the lock command on, the 9 rows stay
        // usable, the lock command among them so the locked state can be left.
        QTest::newRow("Usable Meter") << A::UsableMeter << false;
        QTest::newRow("Data Save") << A::DataSave << false;
        QTest::newRow("Publish Setup") << A::PublishSetup << false;
        QTest::newRow("Port Setup") << A::PortSetup << false;
        QTest::newRow("Port Open/Close") << A::PortOpenClose << false;
        QTest::newRow("close / Quit") << A::Quit << false;
        QTest::newRow("Multi-Monitoring") << A::MultiMonitoring << false;
        QTest::newRow("Parameter Setup") << A::ParameterSetup << false;
        QTest::newRow("Help") << A::Help << false;
        QTest::newRow("Graph Viewer") << A::GraphViewer << false;
        QTest::newRow("printer keys") << A::PrinterKeys << false;
        QTest::newRow("Start/Stop Graph") << A::StartStopGraph << false;
        QTest::newRow("Start/Stop Save") << A::StartStopSave << false;
        QTest::newRow("trend Auto") << A::TrendAutoScale << false;
        QTest::newRow("lock command") << A::LockCommand << true;
        QTest::newRow("Change Password") << A::ChangePassword << true;
        QTest::newRow("About") << A::About << true;
        QTest::newRow("Manual") << A::Manual << true;
        QTest::newRow("Com. Data View") << A::CommDataView << true;
        QTest::newRow("print speed") << A::PrintSpeed << true;
        QTest::newRow("3D") << A::Graph3D << true;
        QTest::newRow("graph interval") << A::GraphInterval << true;
        QTest::newRow("select meter") << A::SelectMeter << true;
    }
    void allows()
    {
        QFETCH(ShellAction, action);
        QFETCH(bool, whileLocked);
        LockState lock;
        // Each row is checked both ways on one object: allowed while unlocked, then whatever the
        // table says once locked.
        QVERIFY(lock.allows(action));
        lock.Locked = true;
        QCOMPARE(lock.allows(action), whileLocked);
    }
};

QTEST_GUILESS_MAIN(tst_LockState)
#include "tst_LockState.moc"
