#include "viewer/export/CommandLineExport.h"
#include "viewer/export/FileBeside.h"
#include "viewer/ui/frmGV_Main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <csignal>

int main(int argc, char* argv[])
{
    // An export ended by a signal leaves no half-written file; at a file size limit a write fails
    // (and is said) instead of the program being killed with the file half-written.
    FileBeside::removePartsOnSignals();
    std::signal(SIGXFSZ, SIG_IGN);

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
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VZ3 Graph Viewer: draws a VZ3 data file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("data file to open at start (optional)"));
    parser.process(app);

    frmGV_Main window(GViewEnvironment::forRunningProgram(nullptr));
    window.show();
    if (const QStringList files = parser.positionalArguments(); !files.isEmpty())
        window.loadInBackground(files.first());
    return app.exec();
}
