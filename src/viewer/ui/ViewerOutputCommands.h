#pragma once
#include "viewer/ui/ViewerExports.h"
#include "viewer/ui/frmGV_DataList.h"

#include <QObject>
#include <functional>
#include <memory>

class Chart;
class frmGV_Main;

/// The viewer's output commands on frmGV_Main: Save to Text, Save to Excel, Save Graph, Data List,
/// Print Margin and Print. Lives as the window's child; reads the window's records and chart.
class ViewerOutputCommands final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        ViewerExports::Hooks exports;
        /// Prints the chart within margins in inches; false when the printer could not start.
        std::function<bool(const Chart& chart, double top, double bottom, double left, double right)> printChart;
        /// Opens the print preview for the data list's job.
        frmGV_DataList::ShowPreview showPreview;
    };

    explicit ViewerOutputCommands(frmGV_Main& window);
    ~ViewerOutputCommands() override;

    /// The commands of a window (the one installOutputCommands made).
    static ViewerOutputCommands* of(frmGV_Main& window);
    /// Replaces the dialogs and the printer (tests).
    void setHooks(Hooks hooks);
    const Hooks& hooks() const { return m_hooks; }

    void showPrintMargin();
    void printChart();
    void showDataList();

private:
    Hooks standardHooks();

    frmGV_Main& m_window;
    Hooks m_hooks;
    std::unique_ptr<ViewerExports> m_exports;
};
