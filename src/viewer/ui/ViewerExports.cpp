/*
 * Runs the viewer's save commands: text and workbook exports of the samples, and a picture of the
 * chart. Each command asks for a path through the hooks, and the data exports add the file
 * extension and confirm overwriting. The write runs through ExportRunner with a banner set before
 * it and cleared after. The hooks keep every dialog and message replaceable, and standard() binds
 * them to the Qt dialogs.
 */
#include "viewer/ui/ViewerExports.h"

#include "viewer/export/ExcelExport.h"
#include "viewer/export/TextExport.h"
#include "viewer/export/ValueText.h"
#include "viewer/ui/ChartPicture.h"
#include "viewer/ui/ExportRunner.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

ViewerExports::Hooks ViewerExports::Hooks::standard()
{
    Hooks h;
    // Qt's own overwrite prompt is turned off because the name typed may still get an extension
    // added. confirmOverwrite is asked about the final path instead.
    h.askSavePath = [](QWidget* parent, const QStringList& filters, QString* chosen) {
        // Our own "Overwrite?" follows once the extension is added.
        return QFileDialog::getSaveFileName(parent, QString(), QString(), filters.join(QLatin1String(";;")), chosen,
                                            QFileDialog::DontConfirmOverwrite);
    };
    h.confirmOverwrite = [](QWidget* parent) {
        // No is the default button, so pressing Enter keeps the existing file.
        return QMessageBox::question(parent, QStringLiteral("Confirm"), QStringLiteral("Overwrite?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    // The standard banner does nothing.
    h.banner = [](const QString&) {};
    h.message = messageBoxHook();
    h.decimalPoint = ValueText::localePoint();
    return h;
}

ViewerExports::ViewerExports(QWidget* window, const SelectedRange& range, const Chart& chart,
                             std::function<bool()> loaded, Hooks hooks)
    : m_window(window)
    , m_range(range)
    , m_chart(chart)
    , m_loaded(std::move(loaded))
    , m_hooks(std::move(hooks))
{
}

void ViewerExports::saveText()
{
    saveData(Kind::Text);
}
void ViewerExports::saveExcel()
{
    saveData(Kind::Excel);
}

void ViewerExports::saveData(Kind kind)
{
    // With nothing loaded, no dialog opens and nothing is written.
    if (!m_loaded())
        return;
    // What is shown now is what gets written, whatever loads while the dialogs are up or the file
    // is written.
    const RangeSamples range(m_range);
    // If m_source is set and returns samples, those are written; otherwise the current range
    // wrapped as RangeSamples is written. Both range and several live until this call ends, so the
    // samples reference stays valid for the whole write.
    const std::shared_ptr<const ExportSamples> several = m_source ? m_source() : nullptr;
    const ExportSamples& samples = several ? *several : range;
    const QStringList filters = kind == Kind::Text
        ? QStringList{QStringLiteral("Text File(*.TXT *.txt)")}
        : QStringList{QStringLiteral("Excel File(*.xlsx)"), QStringLiteral("Excel File(*.XLS)")};
    QString chosenFilter;
    const QString picked = m_hooks.askSavePath(m_window, filters, &chosenFilter);
    if (picked.isEmpty())
        return;
    // The extension is added before the existence check, so the overwrite prompt concerns the file
    // that will actually be written.
    const QString path = kind == Kind::Text ? ExportNames::textFile(picked) : ExportNames::workbookFile(picked);
    if (QFileInfo::exists(path) && !m_hooks.confirmOverwrite(m_window))
        return;

    m_hooks.banner(kBannerText);
    // The decimal point is narrowed to one char for TextExport; the workbook export does not take
    // it.
    const char point = char(m_hooks.decimalPoint.unicode());
    const ExportResult result = ExportRunner::run(m_window, kBannerText, [&](const ExportProgress& progress) {
        return kind == Kind::Text ? TextExport::write(path, samples, point, progress)
                                  : ExcelExport::write(path, samples, progress);
    });
    // The banner is cleared whatever the result.
    m_hooks.banner(QString());
    // A file that was not written is said, so nobody takes the old or missing file for the export.
    if (result.status == ExportResult::Failed)
        m_hooks.message(m_window, result.error);
}

void ViewerExports::saveGraph()
{
    // Unlike the data exports, this does not check whether a file is loaded: the chart is saved as
    // it is shown.
    QString chosenFilter;
    const QString path = m_hooks.askSavePath(m_window, ExportNames::pictureFilters(), &chosenFilter);
    if (path.isEmpty())
        return;
    QString error;
    // The picture format comes from the path and the filter chosen. A failure reads, for example,
    // "cannot write /tmp/a.png: " followed by the error.
    if (!saveChartPicture(m_chart, path, ExportNames::pictureFormat(path, chosenFilter), &error))
        m_hooks.message(m_window, QStringLiteral("cannot write %1: %2").arg(path, error));
}
