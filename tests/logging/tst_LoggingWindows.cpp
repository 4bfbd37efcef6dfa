/*
 * Exercises the data-save settings dialog and the main window's data-save frame through their
 * named child widgets. DialogFixture writes an optional SaveData.INI into a temporary CFG folder
 * and opens the dialog on it with given current settings. It replaces the dialog's message boxes
 * and folder picker with hooks that record what would be shown. Tests type into and click controls
 * by object name, then check the dialog result, the recorded messages, the INI bytes and the
 * settings the dialog hands back. The frame tests give LogSettings to DataSaveFrame and read back
 * its labels and Start/Stop button.
 */
#include "DiskFaults.h"
#include "logging/LogSettings.h"
#include "shared/SettingsFile.h"
#include "logging/ui/DataSaveFrame.h"
#include "logging/ui/frmVZ3_Set_DSave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// A CFG folder and a dialog on it whose message boxes and folder picker are recorded, not shown.
struct DialogFixture {
    QTemporaryDir dir;
    // Texts the dialog would have shown in message boxes, in order.
    QStringList messages;
    QStringList pickerTitles;
    // Returned by the fake folder picker. An empty answer leaves the shown folder unchanged, as
    // folderPicker checks.
    QString pickerAnswer;
    // Held by pointer so it can be built in the constructor body, after the CFG folder and INI
    // file exist.
    std::unique_ptr<frmVZ3_Set_DSave> dialog;

    QString cfg() const { return dir.filePath(QStringLiteral("CFG")); }
    QString ini() const { return dir.filePath(QStringLiteral("CFG/SaveData.INI")); }

    // An empty file argument writes no INI at all. An empty current.SaveFolder is filled with a
    // prog folder under the temporary dir.
    explicit DialogFixture(const QByteArray& file = {}, LogSettings current = {})
    {
        QDir().mkpath(cfg());
        if (!file.isEmpty()) {
            QFile f(ini());
            // A short write aborts the whole run, since every later check would read the wrong
            // file.
            if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
                qFatal("cannot write fixture");
        }
        if (current.SaveFolder.isEmpty())
            current.SaveFolder = dir.filePath(QStringLiteral("prog"));
        dialog = std::make_unique<frmVZ3_Set_DSave>(cfg(), current);
        dialog->setMessageHook([this](QWidget*, const QString& text) { messages << text; });
        dialog->setFolderPicker([this](QWidget*, const QString& title, const QString&) {
            pickerTitles << title;
            return pickerAnswer;
        });
    }
    // Looks a control up by object name and aborts if it is missing, so a renamed control fails
    // loudly instead of dereferencing null.
    template <typename T> T* find(const char* name) const
    {
        T* w = dialog->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }
    // Clears the edit, then types key by key so the edit's own input rules apply as they would to
    // a user.
    void setEdit(const char* name, const QString& text) const
    {
        edit(name)->clear();
        QTest::keyClicks(edit(name), text);
    }
    void click(const char* name) const { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
};

// Joins INI lines with CRLF and ends the last one with CRLF too, matching the bytes the dialog
// writes.
QByteArray lines(const QStringList& l)
{
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

class tst_LoggingWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The folder is checked before the file name: with both missing, only Select Folder. is shown.
    void okRefusesEmptyFolderOrFileName_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder") << false << "VZ3"
                                   << "Select Folder.";
        QTest::newRow("no folder, no name") << false << ""
                                            << "Select Folder.";
        QTest::newRow("no file name") << true << ""
                                      << "Input Filename.";
    }
    void okRefusesEmptyFolderOrFileName()
    {
        QFETCH(bool, folder);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        // The INI's fourth line, the folder, is empty; the fifth is the file name.
        DialogFixture f(lines({"Yes", "5", "sec", "", "VZ3", "1", "0", "0"}));
        if (folder) {
            // A folder is chosen by clicking the folder label, which opens the picker.
            f.pickerAnswer = f.dir.path();
            f.click("lblFolder");
        }
        f.setEdit("txtFName", fileName);

        f.click("btnOK");

        QCOMPARE(f.messages, QStringList{message});
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));      // still open, nothing decided
        // The folder read back from the INI is still empty, so a refused OK wrote nothing.
        QCOMPARE(readLogSettingsText(f.cfg())->folder, QString()); // the file is untouched
    }

    void okWritesTheFileAndGivesTheSettings()
    {
        DialogFixture f;
        const QString log = f.dir.filePath(QStringLiteral("LOG"));
        f.find<QComboBox>("cmbSave")->setCurrentText(QStringLiteral("Yes"));
        f.setEdit("txtSaveInterval", QStringLiteral("90"));
        f.find<QComboBox>("cmbUnit")->setCurrentText(QStringLiteral("sec"));
        f.pickerAnswer = log;
        f.click("lblFolder");
        f.setEdit("txtFName", QStringLiteral("PLANT"));
        f.find<QCheckBox>("chbDSaveF")->setChecked(false);
        f.setEdit("txtDayHH", QStringLiteral("8"));
        f.setEdit("txtDayMM", QStringLiteral("30"));

        f.click("btnOK");

        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QVERIFY(f.messages.isEmpty());
        // The file holds eight CRLF lines in order: enabled, interval, unit, folder, file name,
        // by-day flag, day hour and day minute.
        QFile ini(f.ini());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), lines({"Yes", "60", "sec", log, "PLANT", "0", "8", "30"})); // clamped on OK
        const LogSettings s = f.dialog->settings();
        QVERIFY(s.savingAllowed());
        // intervalSeconds applies the unit, here sec, to the clamped 60.
        QCOMPARE(s.intervalSeconds(), qint64(60));
        QCOMPARE(s.SaveFolder, log);
        QCOMPARE(s.FileName, QStringLiteral("PLANT"));
        QVERIFY(!s.SaveByDay);
        QCOMPARE(s.DayStartHour, 8);
        QCOMPARE(s.DayStartMinute, 30);
    }

    void readOnlyCfgKeepsTheSettingsForTheRunAndSaysSo()
    {
        const QByteArray file = lines({"No", "5", "sec", "/tmp", "VZ3", "1", "0", "0"});
        DialogFixture f(file);
        {
            // ReadOnlyFolder lives only inside this block, so OK is pressed while the CFG folder
            // cannot be written.
            const ReadOnlyFolder readOnly(f.cfg());
            if (!readOnly.active())
                QSKIP("the CFG folder cannot be made read-only here");
            f.setEdit("txtFName", QStringLiteral("PLANT"));
            f.click("btnOK");
        }
        // A failed write still accepts the dialog. The settings take effect for this run, and one
        // message names the INI file that was not saved.
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.messages, QStringList{SettingsFile::notSavedText(QStringLiteral("SaveData.INI"))});
        QCOMPARE(f.dialog->settings().FileName, QStringLiteral("PLANT")); // in force
        QFile ini(f.ini());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The file keeps its old bytes.
        QCOMPARE(ini.readAll(), file);
        // Opened again in the same run, the dialog shows what is in force, not the old file.
        const frmVZ3_Set_DSave again(f.cfg(), f.dialog->settings());
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("txtFName"))->text(), QStringLiteral("PLANT"));
    }

    void closeChangesNothing()
    {
        const QByteArray file = lines({"No", "5", "sec", "/tmp", "VZ3", "1", "0", "0"});
        LogSettings current;
        current.SaveFolder = QStringLiteral("/tmp");
        current.FileName = QStringLiteral("KEEP");
        // The INI and current differ on purpose: the file has VZ3 and current has KEEP. The checks
        // then show that Cancel hands back current and leaves the file alone.
        DialogFixture f(file, current);
        f.setEdit("txtFName", QStringLiteral("OTHER"));
        f.click("btnCancel");
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
        QCOMPARE(f.dialog->settings(), current);
        QFile ini(f.ini());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), file);
    }

    // The interval box keeps values between 1 and 60, and an empty box also becomes 1. A letter
    // typed into the box is refused by it.
    void intervalIsClampedWhenConfirmed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0 becomes 1") << "0"
                                     << "1";
        QTest::newRow("90 becomes 60") << "90"
                                       << "60";
        QTest::newRow("empty becomes 1") << ""
                                         << "1";
        QTest::newRow("15 stays") << "15"
                                  << "15";
        QTest::newRow("letters are not taken") << "a7"
                                               << "7";
    }
    void intervalIsClampedWhenConfirmed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        DialogFixture f;
        f.setEdit("txtSaveInterval", typed);
        // Return in the interval box clamps its text at once.
        QTest::keyClick(f.edit("txtSaveInterval"), Qt::Key_Return);
        QCOMPARE(f.edit("txtSaveInterval")->text(), shown);
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected)); // Enter confirms the box, not the dialog
    }

    void loadShowsFileElseCurrentSettings()
    {
        // Odd values are shown as stored: lower-case yes, MIN, hour -1 and minute 75. Only the
        // interval of 0 is raised to 1.
        DialogFixture fromFile(lines({"yes", "0", "MIN", "/tmp", "PLANT", "2", "-1", "75"}));
        QCOMPARE(fromFile.find<QComboBox>("cmbSave")->currentText(), QStringLiteral("yes")); // shown as stored
        QCOMPARE(fromFile.find<QComboBox>("cmbUnit")->currentText(), QStringLiteral("MIN"));
        QCOMPARE(fromFile.edit("txtSaveInterval")->text(), QStringLiteral("1"));
        QCOMPARE(fromFile.find<QLabel>("lblFolder")->text(), QStringLiteral("/tmp"));
        QCOMPARE(fromFile.edit("txtFName")->text(), QStringLiteral("PLANT"));
        QVERIFY(!fromFile.find<QCheckBox>("chbDSaveF")->isChecked()); // 2 is not ticked
        QCOMPARE(fromFile.edit("txtDayHH")->text(), QStringLiteral("-1"));
        QCOMPARE(fromFile.edit("txtDayMM")->text(), QStringLiteral("75"));

        LogSettings current;
        current.SaveEnabled = QStringLiteral("Yes");
        current.SaveInterval = 12;
        current.SaveFolder = QStringLiteral("/tmp");
        current.FileName = QStringLiteral("MEM");
        current.DayStartHour = 6;
        // A file with only two lines is not taken, so the dialog shows current, compared here
        // through textOfLogSettings.
        DialogFixture fromMemory(lines({"Yes", "5"}), current);
        QCOMPARE(fromMemory.dialog->texts(), textOfLogSettings(current));
        QCOMPARE(fromMemory.find<QComboBox>("cmbSave")->count(), 2);
    }

    void examplesFollowTheCheckBox()
    {
        DialogFixture f(lines({"Yes", "5", "sec", "/tmp", "VZ3", "0", "0", "0"}));
        auto* box = f.find<QCheckBox>("chbDSaveF");
        QVERIFY(!box->isChecked());
        // The example names follow the check box as soon as it is clicked, before OK.
        QCOMPARE(f.label("lblMSG"), QStringLiteral("-. DEVICE = 1 :  _01.DAT"));
        QCOMPARE(f.label("lblMSG2"), QStringLiteral("-. DEVICE = 99 :  _99.DAT"));
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QCOMPARE(f.label("lblMSG"), QStringLiteral("-. DEVICE = 1 :  _01_YYYYMMDD.DAT"));
        QCOMPARE(f.label("lblMSG2"), QStringLiteral("-. DEVICE = 99 :  _99_YYYYMMDD.DAT"));
    }

    void folderPicker()
    {
        DialogFixture f(lines({"Yes", "5", "sec", "/tmp", "VZ3", "1", "0", "0"}));
        f.pickerAnswer = QString();
        f.click("lblFolder");
        // The picker is given the dialog's kFolderPickerTitle.
        QCOMPARE(f.pickerTitles, QStringList{frmVZ3_Set_DSave::kFolderPickerTitle});
        QCOMPARE(f.label("lblFolder"), QStringLiteral("/tmp")); // cancelled: unchanged

        // A picker answer with an embedded NUL is cut at the NUL, and the text after it is
        // dropped.
        f.pickerAnswer = QStringLiteral("/data/log") + QChar(u'\0') + QStringLiteral("junk");
        f.click("lblFolder");
        QCOMPARE(f.label("lblFolder"), QStringLiteral("/data/log"));
    }

    // Only the exact Yes enables the Start button, and the by-day flag shows as Yes or No.
    void frameShowsSettings_data()
    {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("byDay");
        QTest::addColumn<QString>("byDayText");
        QTest::addColumn<bool>("buttonEnabled");
        QTest::newRow("Yes") << "Yes" << false << "No" << true;
        QTest::newRow("No") << "No" << true << "Yes" << false;
        QTest::newRow("yes typed") << "yes" << true << "Yes" << false;
    }
    void frameShowsSettings()
    {
        QFETCH(QString, enabled);
        QFETCH(bool, byDay);
        QFETCH(QString, byDayText);
        QFETCH(bool, buttonEnabled);
        DataSaveFrame frame;
        auto* button = frame.findChild<QPushButton*>(QStringLiteral("btnDSave_Start"));
        QVERIFY(button);
        QVERIFY(!button->isEnabled()); // before any settings: "No"

        LogSettings s;
        s.SaveEnabled = enabled;
        s.SaveInterval = 5;
        s.SaveUnit = QStringLiteral("sec");
        s.SaveByDay = byDay;
        frame.showSettings(s);

        auto text = [&](const char* name) { return frame.findChild<QLabel*>(QLatin1String(name))->text(); };
        QCOMPARE(text("lblDSave_Enable"), enabled);
        QCOMPARE(text("lblDSave_Intv"), QStringLiteral("5"));
        QCOMPARE(text("lblDSave_Unit"), QStringLiteral("sec"));
        QCOMPARE(text("lblDateSave_Enable"), byDayText);
        QCOMPARE(button->isEnabled(), buttonEnabled);
    }

    void frameButtonReportsClicksAndShowsState()
    {
        DataSaveFrame frame;
        LogSettings s;
        s.SaveEnabled = QStringLiteral("Yes");
        frame.showSettings(s);
        auto* button = frame.findChild<QPushButton*>(QStringLiteral("btnDSave_Start"));
        // Counts the startStopClicked signals the frame emits.
        QSignalSpy clicks(&frame, &DataSaveFrame::startStopClicked);
        QCOMPARE(button->text(), QStringLiteral("Start &Save"));
        QTest::mouseClick(button, Qt::LeftButton);
        // A click only emits the signal; the button text changes only when setSaving is called.
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(button->text(), QStringLiteral("Start &Save")); // the main window decides
        frame.setSaving(true);
        QCOMPARE(button->text(), QStringLiteral("Stop &Save"));
        frame.setSaving(false);
        QCOMPARE(button->text(), QStringLiteral("Start &Save"));
    }
};

// QTEST_MAIN brings up a QApplication, which these tests need because they build widgets.
QTEST_MAIN(tst_LoggingWindows)
#include "tst_LoggingWindows.moc"
