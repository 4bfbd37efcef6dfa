#pragma once
#include "viewer/ViewerDocument.h"
#include "viewer/ui/GViewCommands.h"
#include "viewer/ui/GViewEnvironment.h"
#include "viewer/ui/ViewerOutputCommands.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class BackgroundLoad;
class Chart;
class FileListPanel;
class FollowController;
class StatsPanel;
class OverlayColumns;
class QDockWidget;
class DocumentOpener;
class QAction;
class QLabel;
class QTimer;
class QToolBar;
class QToolButton;
struct LoadResult;

/// The viewer's main window: the chart of the selected range with its read-out, menus, toolbar and
/// status bar, the settings dialogs and the time window. Commands come from one table
/// (GViewCommands) and run their handler; the output commands (ViewerOutputCommands) get
/// theirs from the document, the chart and the banner.
/// Loading, ranges, labels and settings live in the viewer library and the state in ViewerDocument;
/// this class wires them and applies the document to the chart, never reading it back.
class frmGV_Main final : public QMainWindow {
    Q_OBJECT
public:
    explicit frmGV_Main(GViewEnvironment environment, QWidget* parent = nullptr);
    ~frmGV_Main() override;

    static const QString kCaption;

    ViewerDocument& document() { return m_document; }
    const GViewEnvironment& environment() const { return m_env; }
    Chart& chart() { return *m_chart; }
    ViewerOutputCommands& outputCommands() { return *m_output; }

    using CommandHandler = std::function<void()>;
    /// The action of a command (replacing any before). Commands that need a loaded file or samples
    /// run their handler only then (see the command table).
    void setCommandHandler(GViewCommand command, CommandHandler handler);
    /// Runs a command as its menu item would.
    void run(GViewCommand command);
    /// A toolbar click by key; a key that is not in the table does nothing.
    void runKey(const QString& key);
    QAction* action(GViewCommand command) const { return m_actions.value(int(command)); }
    QToolButton* toolButton(const QString& key) const;
    /// Line thickness buttons optThick(0..2).
    QAction* thicknessAction(int index) const;
    QString statusText(int panel) const; ///< 1..8

    /// Loads path as Open does after its dialog (command line, drops): in the background, swapped in
    /// when complete; a failure is shown and leaves the previous file as it was.
    void loadInBackground(const QString& path);
    /// Loads files one after another: with add, each joins the chart (up to kMaxFiles); without, the
    /// first replaces what is shown as Open does and the others join it.
    void loadFiles(const QStringList& paths, bool add);
    FileListPanel& fileList() { return *m_fileList; }
    /// The read-out of every file at the cursor (several files on the chart); empty otherwise.
    QString filesReadout() const;
    bool isLoading() const;
    BackgroundLoad& loader() { return *m_load; }
    FollowController& follow() { return *m_follow; }
    StatsPanel& statistics() { return *m_statsPanel; }

    /// Redraws everything from the selected range and the current settings.
    void RebuildChart();
    /// Starts tmrApplyXScale, whose tick filters the store by the range and rebuilds the chart.
    void startApplyRange();
    XLabelFormat labelFormat() const { return m_document.range.format(); }
    /// The read-out for the pointer at pixel (as on a mouse move over the chart).
    void cursorReadout(QPoint pixel);

Q_SIGNALS:
    /// A file has been loaded and drawn (the selection is the whole file).
    void dataLoaded();
    /// The selection or its labels changed and the chart was rebuilt.
    void rangeChanged();
    /// A file was added to the chart, removed or moved.
    void filesChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildChart();
    void buildMenusAndToolbar();
    void buildStatusBar();
    void showBanner(const QString& text);
    void installCoreCommands();
    void loadSettings();
    void emptyChart();
    void applySeriesLook();
    void applyScales();
    void applySeriesVisibility();
    void applySeriesColors();
    void OpenDataFile();
    void loadFinished(const QString& path, const LoadResult& result);
    void runWaiting();
    void ApplyRange();
    void setLabelFormat(XLabelFormat format);
    void toggle(GViewCommand command);
    QString cfg(const char* name) const;

    // Settings dialogs and the time window.
    void showDisplayEnable();
    void showLineColor();
    void showGraphTitle();
    void showYScale();
    void showYResolve();
    void showXLabelAngle();
    void showXScale();

    // Follow and the window statistics (frmGV_MainFollow.cpp).
    void buildFollowAndStats();
    void showStatistics();

    // Several files on one chart (frmGV_MainFiles.cpp).
    void buildFileList();
    void addFiles();
    void openFolder();
    void setLayout(XLayout layout);
    void rebuildOverlay();
    void overlayReadout(double x);
    void showFiles();
    void removeFile(int file);
    void moveFile(int from, int to);
    void pickFileColor(int file);
    void startNextLoad();
    void drawAddedFiles();
    void applyOverlayColors();
    void showFileList();
    void applyLineWidth();

    GViewEnvironment m_env;
    ViewerDocument m_document;
    std::unique_ptr<DocumentOpener> m_opener;
    Chart* m_chart = nullptr;
    QLabel* lblMSG = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel* m_panels[8] = {};
    QHash<int, QAction*> m_actions;
    QHash<int, CommandHandler> m_handlers;
    QList<GViewCommand> m_waiting; ///< chosen during a load, run when it ends
    QAction* optThick[3] = {};
    BackgroundLoad* m_load = nullptr;
    QTimer* tmrApplyXScale = nullptr;
    std::unique_ptr<ViewerOutputCommands> m_output; ///< before the document and the chart go
    FileListPanel* m_fileList = nullptr;
    QDockWidget* m_fileDock = nullptr;
    QLabel* m_filesReadout = nullptr;
    std::shared_ptr<const OverlayColumns> m_overlay; ///< what the chart shows of several files
    bool m_overlayShown = false;
    QStringList m_queue;       ///< files waiting to load, after the one loading
    bool m_loadingAdd = false; ///< the running load joins the chart
    bool m_filesAdded = false; ///< files joined the document and wait to be drawn
    FollowController* m_follow = nullptr;
    StatsPanel* m_statsPanel = nullptr;
    QDockWidget* m_statsDock = nullptr;
};
