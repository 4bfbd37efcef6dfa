#pragma once
#include "shared/ui/MessageHook.h"
#include "viewer/export/ExportNames.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Chart;
class ExportSamples;
class SelectedRange;
class QWidget;

/// The File menu's "Save to Text", "Save to Excel" and "Save Graph": the save dialog, the extension
/// and "Overwrite?" rules, the banner while data are written, and the exports themselves (the same
/// code as the command line's). Reads the selected range and the chart; knows no main window.
class ViewerExports {
public:
    struct Hooks {
        /// The save dialog; returns the chosen path (empty on cancel) and sets chosenFilter.
        std::function<QString(QWidget* parent, const QStringList& filters, QString* chosenFilter)> askSavePath;
        /// "Overwrite?" with Yes and No under the caption "Confirm"; true only for Yes.
        std::function<bool(QWidget* parent)> confirmOverwrite;
        /// Shows the banner with a text, or hides it with an empty text.
        std::function<void(const QString& text)> banner;
        /// Says why a file could not be written.
        MessageHook message;
        /// The decimal separator of the text export.
        QChar decimalPoint;
        /// The running program's dialogs and the user's locale.
        static Hooks standard();
    };

    static inline const QString kBannerText = QStringLiteral("Please wait. Data saving...");

    /// loaded tells whether a file has been loaded (status bar panel 1 not empty).
    ViewerExports(QWidget* window, const SelectedRange& range, const Chart& chart, std::function<bool()> loaded,
                  Hooks hooks);

    /// Several files: what the data exports write instead of the selected range (null: the range).
    void setSamplesSource(std::function<std::shared_ptr<const ExportSamples>()> source)
    {
        m_source = std::move(source);
    }

    void saveText();
    void saveExcel();
    void saveGraph();

private:
    enum class Kind { Text, Excel };
    void saveData(Kind kind);

    QWidget* m_window;
    const SelectedRange& m_range;
    const Chart& m_chart;
    std::function<bool()> m_loaded;
    Hooks m_hooks;
    std::function<std::shared_ptr<const ExportSamples>()> m_source;
};
