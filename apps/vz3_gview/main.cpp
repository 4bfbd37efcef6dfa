#include "viewer/CommandLineExport.h"

#include <QApplication>
#include <QMainWindow>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (wantsCommandLine(arguments)) {
        // The exports run in scripts on machines without a display: no GUI application.
        QCoreApplication app(argc, argv);
        QTextStream out(stdout), err(stderr);
        return CommandLineExport::run(arguments, out, err);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VZ3_GView"));
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmGV_Main"));
    window.setWindowTitle(QStringLiteral("VZ3 Graph Viewer EV2.0.0"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
