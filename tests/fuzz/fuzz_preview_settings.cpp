// The print preview's settings file comes from disk and may hold anything: reading it gives rows of
// texts the window can show, and what the window saves reads back the same.
#include "viewer/PreviewSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(PreviewSettings::kFileName);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();

    PreviewSettings settings;
    if (!settings.load(path))
        return 0;
    if (settings.rows().size() > qsizetype(size))
        __builtin_trap();
    QStringList titles{QStringLiteral("Data List")};
    for (const QStringList& row : settings.rows()) {
        if (row.size() < 12)
            __builtin_trap();
        titles.append(row[0]);
    }
    for (const QString& title : titles) {
        const auto options = settings.options(title);
        if (options && PreviewSettings::viewModeCode(options->viewMode) < 0)
            __builtin_trap();
    }

    // The window stores what it shows under its title, then the whole table is written and read again.
    const QString title = titles.last();
    PreviewOptions shown = settings.options(title).value_or(PreviewOptions{});
    settings.store(title, shown);
    if (!settings.save(path))
        return 0;
    PreviewSettings again;
    if (!again.load(path) || again.rows() != settings.rows())
        __builtin_trap();
    const auto back = again.options(title);
    if (!back || back->viewMode != shown.viewMode || back->header != shown.header || back->footer != shown.footer
        || back->margins != shown.margins || back->landscape != shown.landscape)
        __builtin_trap();
    return 0;
}
