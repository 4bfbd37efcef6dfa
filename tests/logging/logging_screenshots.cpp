// Renders the data save frame and dialog to PNG files in the folder given as the only argument.
#include "logging/LogSettings.h"
#include "logging/ui/DataSaveFrame.h"
#include "logging/ui/frmVZ3_Set_DSave.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

// Each widget is sized with adjustSize() before grab(), so the image shows the widget at its size
// hint. The second frame also has saving enabled at a 5 sec interval, with setSaving(true).
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Without an argument, images go to the current directory. mkpath creates the folder and any
    // missing parents.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    LogSettings s = LogSettings::defaults(QStringLiteral("/opt/vz3"));
    DataSaveFrame idle;
    idle.showSettings(s);
    idle.adjustSize();
    idle.grab().save(out + QStringLiteral("/DataSaveFrame-idle.png"));

    s.SaveEnabled = QStringLiteral("Yes");
    s.SaveInterval = 5;
    s.SaveUnit = QStringLiteral("sec");
    DataSaveFrame saving;
    saving.showSettings(s);
    saving.setSaving(true);
    saving.adjustSize();
    saving.grab().save(out + QStringLiteral("/DataSaveFrame-saving.png"));

    // The dialog gets a throw-away configuration folder, which is deleted when `cfg` goes out of
    // scope.
    QTemporaryDir cfg;
    s.SaveFolder = QStringLiteral("/home/operator/plant-line-3/temperature-logs/2024/furnace-hall-b");
    s.FileName = QStringLiteral("PLANT");
    frmVZ3_Set_DSave dialog(cfg.path(), s);
    dialog.adjustSize();
    dialog.grab().save(out + QStringLiteral("/frmVZ3_Set_DSave.png"));
    return 0;
}
