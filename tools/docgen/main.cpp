// vz3-docgen: turns the manual's HTML files into one A4 PDF.
//   vz3-docgen --output FILE.pdf [--title TEXT] [--cover COVER.html] DOC.html [DOC.html ...]
#include "DocumentPdf.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

// The offscreen platform is chosen only when QT_QPA_PLATFORM is unset, so a platform set
// explicitly in the environment is kept.
int main(int argc, char* argv[])
{
    // Runs in builds without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only fonts and painting into a PDF are needed, so a QGuiApplication suffices and no widgets
    // are created.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Turns HTML documents into an A4 PDF with page numbers."));
    parser.addHelpOption();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("PDF file to write."), QStringLiteral("file"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Title in the footer and PDF properties."),
                                   QStringLiteral("text"));
    const QCommandLineOption cover(QStringLiteral("cover"), QStringLiteral("HTML of the cover page (no footer)."),
                                   QStringLiteral("file"));
    parser.addOption(output);
    parser.addOption(title);
    parser.addOption(cover);
    parser.addPositionalArgument(QStringLiteral("html"), QStringLiteral("HTML documents, each from a new page."));
    // process() prints the help text and exits on --help or on an unknown option.
    parser.process(app);

    PdfJob job;
    job.outputPdf = parser.value(output);
    job.title = parser.value(title);
    job.coverHtml = parser.value(cover);
    job.bodyHtml = parser.positionalArguments();
    // An output file and at least one body document are required, while the title and cover are
    // optional; without them the help text goes to stderr and the exit code is 2.
    if (job.outputPdf.isEmpty() || job.bodyHtml.isEmpty()) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    // writePdf returns an empty text on success; any other text is printed with the program name
    // and gives exit code 1.
    const QString error = writePdf(job);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "vz3-docgen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
