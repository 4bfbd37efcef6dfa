#include "viewer/ui/frmGV_Main.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VZ3_GView"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VZ3 Graph Viewer: draws a VZ3 data file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("data file to open at start (optional)"));
    parser.process(app);

    frmGV_Main window(GViewEnvironment::forRunningProgram(nullptr));
    window.show();
    if (const QStringList files = parser.positionalArguments(); !files.isEmpty())
        window.openDataFile(files.first());
    return app.exec();
}
