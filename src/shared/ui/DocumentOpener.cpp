/*
 * Opens files and starts programs through a DesktopServices bundle of three callables, so tests
 * can supply their own. system() fills the bundle with the desktop URL opener, a file picker and
 * detached process start. OpenWithAssociatedApp tries the desktop association first, then asks for
 * a program and starts it with the file as its only argument.
 */
#include "shared/ui/DocumentOpener.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

DesktopServices DesktopServices::system(QWidget* parent)
{
    // The QPointer becomes null if the parent is destroyed before pickProgram runs, so the file
    // dialog never gets a dangling parent.
    QPointer<QWidget> owner(parent);
    DesktopServices s;
    s.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    s.pickProgram = [owner](const QString& file) {
        return QFileDialog::getOpenFileName(owner, QObject::tr("Open \"%1\" with").arg(QFileInfo(file).fileName()),
                                            QStringLiteral("/usr/bin"));
    };
    s.startDetached = [](const QString& program, const QStringList& arguments, const QString& workingFolder) {
        return QProcess::startDetached(program, arguments, workingFolder);
    };
    return s;
}

DocumentOpener::DocumentOpener(DesktopServices services)
    : m_services(std::move(services))
{
}

OpenOutcome DocumentOpener::OpenWithAssociatedApp(const QString& file, const QString& workingFolder)
{
    // Offering a program for a file that is not there would only fail again in that program.
    const QFileInfo info(file);
    if (!info.isFile())
        return OpenOutcome::NotFound;
    // The absolute path makes both the file URL and the program argument independent of the
    // working folder.
    const QString path = info.absoluteFilePath();
    if (m_services.openUrl(QUrl::fromLocalFile(path)))
        return OpenOutcome::OpenedByDesktop;
    const QString program = m_services.pickProgram(path);
    // The picker returns an empty name when no program was chosen.
    if (program.isEmpty())
        return OpenOutcome::Cancelled;
    return m_services.startDetached(program, {path}, workingFolder) ? OpenOutcome::OpenedWithChosenProgram
                                                                    : OpenOutcome::Failed;
}

OpenOutcome DocumentOpener::startProgram(const QString& program, const QString& workingFolder)
{
    // Only checks that the program is a file, then starts it with no arguments.
    if (!QFileInfo(program).isFile())
        return OpenOutcome::NotFound;
    return m_services.startDetached(program, {}, workingFolder) ? OpenOutcome::Started : OpenOutcome::Failed;
}
