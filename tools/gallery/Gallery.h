#pragma once
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class frmGV_Main;

/// What the pages share while the gallery runs: a scratch folder for settings files, the day of
/// samples the viewer's pages open, and windows that other pages' windows refer to.
class GalleryScene {
public:
    /// The data file the viewer's pages open: the one given on the command line, or a generated day.
    QString dataFile();
    void setDataFile(const QString& path) { m_dataFile = path; }
    QString folder() const { return m_dir.path(); }
    QString scratch(const QString& name) const { return m_dir.filePath(name); }
    /// Writes bytes to a file in the scratch folder and returns its path.
    QString writeScratch(const QString& name, const QByteArray& bytes) const;
    /// A viewer main window that lives as long as the scene, with the data file open and the samples
    /// 20 to 60 selected (the data list and the print preview show that selection).
    frmGV_Main& selectedViewer();
    /// Keeps an object alive as long as the scene (for what another page's window refers to).
    template <class T> T* keep(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        m_kept.push_back(std::shared_ptr<void>(std::move(object)));
        return raw;
    }
    ~GalleryScene();

private:
    QTemporaryDir m_dir;
    QString m_dataFile;
    std::vector<std::shared_ptr<void>> m_kept; ///< released last in, first out
    frmGV_Main* m_selectedViewer = nullptr;
};

/// One page of the gallery: a window in one state. A page is a picture of the window it builds,
/// unless it writes its own file (a printout to PDF, a window with a message box over it).
struct GalleryPage {
    QString name;
    std::function<std::unique_ptr<QWidget>(GalleryScene&)> build;
    std::function<bool(GalleryScene&, const QString& file)> write = {};
    QString suffix = QStringLiteral("png");
};

using GalleryPages = std::vector<GalleryPage>;

/// Shows the window and lets it lay out and paint before a picture is taken of it.
void settle(QWidget& w);
/// The pages of each part, in the order the gallery lists them.
GalleryPages componentPages();
GalleryPages linkPages();
GalleryPages monitorPages();
GalleryPages viewerPages();
GalleryPages overlayPages();
