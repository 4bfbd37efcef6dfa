#pragma once
#include "viewer/ui/GViewCommands.h"
#include "viewer/ui/GViewEnvironment.h"
#include "viewer/ui/ViewerExports.h"
#include "viewer/ui/frmGV_DataList.h"

#include <QObject>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Chart;
class ViewerDocument;

/// The viewer's output commands: Save to Text, Save to Excel, Save Graph, Data List, Print Margin and
/// Print. Works on the document and the chart it is given and shows its banner through a callback;
/// knows no main window.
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
    /// Shows the banner with a text, or hides it with an empty text.
    using Banner = std::function<void(const QString& text)>;

    /// window is the dialogs' parent; the caller keeps document, chart and environment alive longer.
    ViewerOutputCommands(ViewerDocument& document, const Chart& chart, Banner banner,
                         const GViewEnvironment& environment, QWidget* window);
    ~ViewerOutputCommands() override;

    /// The action of each output command, for the window's command table.
    std::vector<std::pair<GViewCommand, std::function<void()>>> handlers();
    /// Replaces the dialogs and the printer (tests).
    void setHooks(Hooks hooks);
    const Hooks& hooks() const { return m_hooks; }

    void showPrintMargin();
    void printChart();
    void showDataList();

private:
    Hooks standardHooks();

    ViewerDocument& m_document;
    const Chart& m_chart;
    Banner m_banner;
    const GViewEnvironment& m_env;
    QWidget* m_window;
    Hooks m_hooks;
    std::unique_ptr<ViewerExports> m_exports;
};
