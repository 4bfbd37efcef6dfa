#pragma once
#include "chart/Chart.h"
#include "viewer/ui/frmGV_Main.h"
#include "TestFiles.h"

#include <QAction>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

/// A viewer main window in a fresh program folder, with its dialogs' answers scripted: messages are
/// kept, the open dialog answers openAnswer (or openAnswers when several files are picked at once),
/// the folder dialog the data folder, the colour picker pickedColor; today is 2024-05-14.
struct GViewRig {
    enum class Pick { OneFile, SeveralFiles };

    QTemporaryDir dir;
    QStringList messages;
    QString openAnswer;
    QStringList openAnswers;
    QColor pickedColor; ///< invalid: the user cancels
    std::unique_ptr<frmGV_Main> window;

    explicit GViewRig(const QHash<QString, QByteArray>& cfgFiles = {}, Pick pick = Pick::OneFile)
    {
        for (auto it = cfgFiles.begin(); it != cfgFiles.end(); ++it)
            writeFile(dir.filePath("CFG/" + it.key()), it.value());
        GViewEnvironment env{ProgramFolder(dir.path(), dir.filePath("home")), {}, {}, {}, {}, {}};
        env.message = [this](QWidget*, const QString& text) { messages << text; };
        if (pick == Pick::SeveralFiles)
            env.askOpenPaths = [this](QWidget*) { return openAnswers; };
        else
            env.askOpenPath = [this](QWidget*) { return openAnswer; };
        env.askFolder = [this](QWidget*) { return dir.filePath("data"); };
        env.pickColor = [this](const QColor&, QWidget*) { return pickedColor; };
        env.today = [] { return QDate(2024, 5, 14); };
        window = std::make_unique<frmGV_Main>(env);
        window->show();
    }
    /// Writes a data file into the folder data; its path.
    QString data(const QString& name, const QByteArray& bytes)
    {
        QString path = dir.filePath("data/" + name);
        writeFile(path, bytes);
        return path;
    }
    /// File > Open of one file, waited for.
    void open(const QString& path)
    {
        openAnswer = path;
        window->run(GViewCommand::FileLoad);
        QTRY_VERIFY(!window->isLoading());
    }
    /// A command that opens files picked at once, waited for until files are loaded.
    void run(GViewCommand command, const QStringList& paths, int files)
    {
        openAnswers = paths;
        window->run(command);
        QTRY_COMPARE(window->document().fileCount(), files);
        QTRY_VERIFY(!window->isLoading());
    }
    Chart& chart() { return window->chart(); }
    QAction* action(GViewCommand c) { return window->action(c); }
};
