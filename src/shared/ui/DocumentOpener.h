#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

/// What the opener asks of the desktop; tests put recording stand-ins in its place.
struct DesktopServices {
    /// Opens an address with the desktop's association; false when the desktop could not.
    std::function<bool(const QUrl&)> openUrl;
    /// Lets the user choose a program for the file; empty when the user cancels.
    std::function<QString(const QString& file)> pickProgram;
    /// Starts a program with its arguments, not through a shell, and does not wait for it.
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>
        startDetached;

    /// QDesktopServices, a file dialog owned by parent, QProcess::startDetached.
    static DesktopServices system(QWidget* parent);
};

enum class OpenOutcome { OpenedByDesktop, OpenedWithChosenProgram, Started, Cancelled, NotFound, Failed };

/// Opens documents with the desktop's association, or with a program the user picks when there is
/// none, and starts sibling programs; never through a shell. Knows no menu and no file name.
class DocumentOpener {
public:
    explicit DocumentOpener(DesktopServices services);

    /// The file goes to the desktop as a local file address, never parsed as an address; when the
    /// desktop cannot open it, the user picks a program, started with the file's absolute path as its
    /// one argument (so it can never read as an option). A missing file gives NotFound at once.
    OpenOutcome OpenWithAssociatedApp(const QString& file, const QString& workingFolder = {});
    /// Starts a program file itself, detached, with no arguments.
    OpenOutcome startProgram(const QString& program, const QString& workingFolder = {});

private:
    DesktopServices m_services;
};
