// The viewer's settings and table files come from disk and may hold anything: every reader must end
// with nothing, defaults or values, and a table never takes more than its file holds.
#include "grid/GridFile.h"
#include "grid/GridModel.h"
#include "shared/ui/HomePage.h"
#include "viewer/ViewerSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = QDir(dir.path()).filePath(QStringLiteral("x.CFG"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(bytes);
    f.close();

    GridModel model;
    const qint64 held = qint64(size);
    if (GridFile::load(model, path) && (model.rows() > held || model.columns() > held))
        __builtin_trap();
    (void)loadHsmSettings(path);
    if (const auto table = loadDisplayEnable(path)) {
        if (table->rows.size() > std::size_t(held))
            __builtin_trap();
        for (int series = -1; series < 7; ++series)
            (void)table->isSeriesShown(series);
    }
    (void)loadSeriesColors(path);
    (void)loadYDecimals(path);
    (void)loadXLabelAngle(path);
    // The About window opens this address on a click: whatever the file says, only a web address.
    const QUrl home = homePageUrl(loadHomePage(path));
    if (!home.isValid() || (home.scheme() != u"http" && home.scheme() != u"https"))
        __builtin_trap();
    return 0;
}
