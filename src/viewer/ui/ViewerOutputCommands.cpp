#include "viewer/ui/ViewerOutputCommands.h"

#include "shared/chart/Chart.h"
#include "viewer/PrintRules.h"
#include "viewer/ui/frmGV_Main.h"
#include "viewer/ui/frmGV_PMargin.h"
#include "viewer/ui/frmGV_PrintPreview.h"

#include <QLabel>

ViewerOutputCommands::ViewerOutputCommands(frmGV_Main& window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("ViewerOutputCommands"));
    setHooks(standardHooks());
    using C = GViewCommand;
    window.setCommandHandler(C::SaveText, [this] { m_exports->saveText(); });
    window.setCommandHandler(C::SaveExcel, [this] { m_exports->saveExcel(); });
    window.setCommandHandler(C::SaveGraph, [this] { m_exports->saveGraph(); });
    window.setCommandHandler(C::DataList, [this] { showDataList(); });
    window.setCommandHandler(C::PrintMargin, [this] { showPrintMargin(); });
    window.setCommandHandler(C::Print, [this] { printChart(); });
}

ViewerOutputCommands::~ViewerOutputCommands() = default;

ViewerOutputCommands* ViewerOutputCommands::of(frmGV_Main& window)
{
    return window.findChild<ViewerOutputCommands*>(QStringLiteral("ViewerOutputCommands"), Qt::FindDirectChildrenOnly);
}

ViewerOutputCommands::Hooks ViewerOutputCommands::standardHooks()
{
    Hooks h;
    h.exports = ViewerExports::Hooks::standard();
    h.exports.message = m_window.environment().message;
    h.exports.banner = [this](const QString& text) {
        if (auto* lblMSG = m_window.findChild<QLabel*>(QStringLiteral("lblMSG"))) {
            lblMSG->setText(text);
            lblMSG->setVisible(!text.isEmpty());
        }
    };
    h.printChart = [](const Chart& chart, double top, double bottom, double left, double right) {
        return chart.printOnDefaultPrinter(top, bottom, left, right);
    };
    h.showPreview = [this](PrintJob& job, QWidget* parent) {
        frmGV_PrintPreview preview(job, frmGV_PrintPreview::settingsPathIn(m_window.environment().folder.cfgDir()),
                                   m_window.environment().message, parent);
        preview.exec();
    };
    return h;
}

void ViewerOutputCommands::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
    ViewerDocument& document = m_window.document();
    m_exports = std::make_unique<ViewerExports>(&m_window, document.range, m_window.chart(),
                                                [&document] { return document.hasFile(); }, m_hooks.exports);
}

void ViewerOutputCommands::showPrintMargin()
{
    const HsmSettings& hsm = m_window.document().hsm();
    frmGV_PMargin dialog({hsm.MarginTop, hsm.MarginBottom, hsm.MarginLeft, hsm.MarginRight}, &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const frmGV_PMargin::Margins m = dialog.margins();
    m_window.document().setMargins({m[0], m[1], m[2], m[3]});
}

void ViewerOutputCommands::printChart()
{
    const HsmSettings& hsm = m_window.document().hsm();
    using PrintRules::chartMarginInches;
    if (!m_hooks.printChart(m_window.chart(), chartMarginInches(hsm.MarginTop), chartMarginInches(hsm.MarginBottom),
                            chartMarginInches(hsm.MarginLeft), chartMarginInches(hsm.MarginRight)))
        m_window.environment().message(&m_window, tr("The chart could not be printed (no printer ready, or margins that leave no room)."));
}

void ViewerOutputCommands::showDataList()
{
    frmGV_DataList list(m_window.document().range, m_window.environment().today(), m_hooks.showPreview, &m_window);
    list.exec();
}
