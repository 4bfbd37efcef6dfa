/*
 * Builds the viewer's output commands over a document, a chart and an environment. handlers()
 * gives the action for each command: the three saves go to a ViewerExports, while the data list,
 * the margin dialog and printing work on the document and the hooks directly. The constructor
 * installs the standard hooks, and setHooks rebuilds the exporter from them, so the exporter
 * always exists and always uses the current hooks. With several files open, the exports and the
 * data list each read an overlay table that is built from the document when the command runs.
 */
#include "viewer/ui/ViewerOutputCommands.h"

#include "chart/Chart.h"
#include "viewer/PrintRules.h"
#include "viewer/OverlayColumns.h"
#include "viewer/ViewerDocument.h"
#include "viewer/export/OverlaySamples.h"
#include "viewer/ui/frmGV_PMargin.h"
#include "viewer/ui/frmGV_PrintPreview.h"

ViewerOutputCommands::ViewerOutputCommands(ViewerDocument& document, const Chart& chart, Banner banner,
                                           const GViewEnvironment& environment, QWidget* window)
    : m_document(document)
    , m_chart(chart)
    , m_banner(std::move(banner))
    , m_env(environment)
    , m_window(window)
{
    // The handlers dereference m_exports, which only setHooks creates, so this call has to come
    // before any handler can run.
    setHooks(standardHooks());
}

ViewerOutputCommands::~ViewerOutputCommands() = default;

std::vector<std::pair<GViewCommand, std::function<void()>>> ViewerOutputCommands::handlers()
{
    using C = GViewCommand;
    // Each action captures this, so the returned handlers must not outlive this object.
    return {
        {C::SaveText, [this] { m_exports->saveText(); }},   {C::SaveExcel, [this] { m_exports->saveExcel(); }},
        {C::SaveGraph, [this] { m_exports->saveGraph(); }}, {C::DataList, [this] { showDataList(); }},
        {C::PrintMargin, [this] { showPrintMargin(); }},    {C::Print, [this] { printChart(); }},
    };
}

ViewerOutputCommands::Hooks ViewerOutputCommands::standardHooks()
{
    Hooks h;
    h.exports = ViewerExports::Hooks::standard();
    // Message and banner are replaced with the callbacks this object was given, so the exports
    // report and show their banner the same way as the other commands.
    h.exports.message = m_env.message;
    h.exports.banner = m_banner;
    h.printChart = [](const Chart& chart, double top, double bottom, double left, double right) {
        return chart.printOnDefaultPrinter(top, bottom, left, right);
    };
    // The preview reads its settings from a file under the configuration folder; exec is modal, so
    // the job the data list passes by reference is still alive while the preview uses it.
    h.showPreview = [this](PrintJob& job, QWidget* parent) {
        frmGV_PrintPreview preview(job, frmGV_PrintPreview::settingsPathIn(m_env.folder.cfgDir()), m_env.message,
                                   parent);
        preview.exec();
    };
    return h;
}

void ViewerOutputCommands::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
    // The exporter keeps its own copy of the export hooks, which is why it is rebuilt whenever the
    // hooks change; the loaded callback is asked at each save rather than fixed here.
    m_exports = std::make_unique<ViewerExports>(
        m_window, m_document.range, m_chart, [this] { return m_document.hasFile(); }, m_hooks.exports);
    // Returning null keeps the exports on the selected range; otherwise a new overlay table is
    // built at each export, so it covers the files that are loaded at that moment.
    m_exports->setSamplesSource([this]() -> std::shared_ptr<const ExportSamples> {
        if (!m_document.isOverlay())
            return nullptr;
        return std::make_shared<OverlaySamples>(OverlayColumns::build(m_document));
    });
}

void ViewerOutputCommands::showPrintMargin()
{
    const HsmSettings& hsm = m_document.hsm();
    frmGV_PMargin dialog({hsm.MarginTop, hsm.MarginBottom, hsm.MarginLeft, hsm.MarginRight}, m_window);
    // On cancel the document's margins stay as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const frmGV_PMargin::Margins m = dialog.margins();
    // The dialog's margins come back in the order they were passed in: top, bottom, left, right.
    m_document.setMargins({m[0], m[1], m[2], m[3]});
}

void ViewerOutputCommands::printChart()
{
    const HsmSettings& hsm = m_document.hsm();
    using PrintRules::chartMarginInches;
    // The stored margins are converted to inches by PrintRules before they reach the hook; when
    // the hook returns false, the user gets the message below.
    if (!m_hooks.printChart(m_chart, chartMarginInches(hsm.MarginTop), chartMarginInches(hsm.MarginBottom),
                            chartMarginInches(hsm.MarginLeft), chartMarginInches(hsm.MarginRight)))
        m_env.message(m_window,
                      tr("The chart could not be printed (no printer ready, or margins that leave no room)."));
}

void ViewerOutputCommands::showDataList()
{
    frmGV_DataList list(m_document.range, m_env.today(), m_hooks.showPreview, m_window);
    // With several files the list switches to their union table before it opens; with one file it
    // keeps the selected range it was built on.
    if (m_document.isOverlay())
        list.showSeveral(std::make_shared<OverlaySamples>(OverlayColumns::build(m_document)));
    list.exec();
}
