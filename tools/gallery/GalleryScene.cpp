/*
 * Gives the gallery's pages their shared state: a temporary folder, a day of furnace samples
 * written there on first request, and one viewer window that is loaded once and then reused.
 * Objects handed to keep() are stored as shared_ptr<void>, so any type can be held, and the
 * destructor releases them newest first; a page can therefore keep an object that refers to one
 * kept earlier. The viewer window is itself kept, so it lives until the scene is destroyed.
 */
#include "Gallery.h"

#include "viewer/ui/GViewEnvironment.h"
#include "viewer/ui/frmGV_Main.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <cmath>

namespace {

/// A furnace's day at ten-second steps: PV follows SV with a slow swing, MV works against it.
QByteArray furnaceDay()
{
    QByteArray bytes;
    const QDateTime start(QDate(2024, 5, 14), QTime(0, 0));
    // 8640 steps of 10 seconds make exactly one day. SV is 250 for the first 30%, 320 until 70%
    // and 280 after that, while PV dips up to 12 below it after the start of each 0.35 period and
    // swings by 2.5. MV is clamped to 0 to 100.
    for (int k = 0; k < 8640; ++k) {
        const double t = k / 8640.0;
        const double sv = t < 0.3 ? 250 : t < 0.7 ? 320 : 280;
        const double pv = sv - 12 * std::exp(-std::fmod(t, 0.35) * 40) + 2.5 * std::sin(k / 90.0);
        const double mv = std::clamp(45 + 30 * std::cos(k / 140.0) + (sv - pv) * 2, 0.0, 100.0);
        const QDateTime at = start.addSecs(qint64(k) * 10);
        bytes += at.toString(QStringLiteral("yyyy-MM-dd\tHH:mm:ss\t")).toLatin1() + QByteArray::number(sv, 'f', 1)
            + '\t' + QByteArray::number(pv, 'f', 1) + '\t' + QByteArray::number(mv, 'f', 1) + "\r\n";
    }
    return bytes;
}

} // namespace

void settle(QWidget& w)
{
    w.show();
    QApplication::processEvents();
}

GalleryScene::~GalleryScene()
{
    // Popping from the back makes the release order explicit: newest first, so nothing outlives
    // what it refers to.
    while (!m_kept.empty())
        m_kept.pop_back();
}

QString GalleryScene::dataFile()
{
    // The day is generated only when no file was set, so setDataFile() must come before the first
    // call to take effect.
    if (m_dataFile.isEmpty())
        m_dataFile = writeScratch(QStringLiteral("FURNACE_20240514.DAT"), furnaceDay());
    return m_dataFile;
}

QString GalleryScene::writeScratch(const QString& name, const QByteArray& bytes) const
{
    QString path = scratch(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

frmGV_Main& GalleryScene::selectedViewer()
{
    // The window is built and loaded on the first call only; every later page gets the same
    // window.
    if (m_selectedViewer)
        return *m_selectedViewer;
    GViewEnvironment env{ProgramFolder(m_dir.path(), m_dir.filePath(QStringLiteral("home"))),
                         {},
                         {},
                         {},
                         {},
                         [] { return QDate(2024, 5, 14); }};
    auto window = std::make_unique<frmGV_Main>(env);
    window->resize(1100, 700);
    window->loadInBackground(dataFile());
    QElapsedTimer t;
    t.start();
    // Waits up to 60 seconds, pumping events in 50 ms slices, for the background load to finish.
    while (window->isLoading() && t.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ViewerDocument& document = window->document();
    // The range runs from the time of sample 20 to that of sample 60; ApplyRange and then
    // RebuildChart are needed so the chart shows the selection.
    document.range.RangeStart = document.store().TimeText(20);
    document.range.RangeEnd = document.store().TimeText(60);
    document.range.ApplyRange();
    window->RebuildChart();
    m_selectedViewer = keep(std::move(window));
    return *m_selectedViewer;
}
