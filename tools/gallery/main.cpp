// vz3-gallery: the windows of both programs and the chart and grid components, one page per window in
// one state, with sample data.
//   vz3-gallery [PAGE]                 lists the pages; choosing one shows it (optionally PAGE at once)
//   vz3-gallery --shot PAGE FILE       renders PAGE into FILE (a PNG, or a PDF for a printout)
//   vz3-gallery --all FOLDER           renders every page into FOLDER as PAGE.png / PAGE.pdf
//   vz3-gallery --list                 prints the page names
// --data FILE before these opens FILE in the viewer's pages instead of a generated day of samples.
#include "Gallery.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTextStream>
#include <QWidget>

namespace {

GalleryPages allPages()
{
    GalleryPages pages;
    for (GalleryPages part : {componentPages(), linkPages(), monitorPages(), viewerPages(), overlayPages()})
        for (GalleryPage& page : part)
            pages.push_back(std::move(page));
    return pages;
}

const GalleryPage* find(const GalleryPages& pages, const QString& name)
{
    for (const GalleryPage& page : pages)
        if (page.name == name)
            return &page;
    return nullptr;
}

bool render(const GalleryPage& page, GalleryScene& scene, const QString& file)
{
    if (page.write)
        return page.write(scene, file);
    const std::unique_ptr<QWidget> w = page.build(scene);
    settle(*w);
    return w->grab().save(file, "PNG");
}

int usage(const GalleryPages& pages)
{
    QTextStream err(stderr);
    err << "usage: vz3-gallery [--data FILE] [PAGE | --shot PAGE FILE | --all FOLDER | --list]\npages:";
    for (const GalleryPage& page : pages)
        err << ' ' << page.name;
    err << '\n';
    return 2;
}

/// The interactive gallery: a list of the pages; the chosen one opens in a window of its own.
int browse(const GalleryPages& pages, GalleryScene& scene, const QString& first)
{
    QListWidget list;
    list.setWindowTitle(QStringLiteral("VZ3 gallery"));
    std::vector<const GalleryPage*> shown;
    for (const GalleryPage& page : pages)
        if (page.build) {
            list.addItem(page.name);
            shown.push_back(&page);
        }
    std::unique_ptr<QWidget> open;
    QObject::connect(&list, &QListWidget::currentRowChanged, &list, [&](int row) {
        open.reset();
        if (row < 0)
            return;
        open = shown[std::size_t(row)]->build(scene);
        open->setWindowTitle(shown[std::size_t(row)]->name);
        open->show();
    });
    list.resize(260, 700);
    list.show();
    const auto at = std::find_if(shown.begin(), shown.end(), [&](const GalleryPage* p) { return p->name == first; });
    list.setCurrentRow(at == shown.end() ? 0 : int(at - shown.begin()));
    const int status = QApplication::exec();
    open.reset();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const GalleryPages pages = allPages();
    GalleryScene scene;
    if (args.size() >= 2 && args[0] == QLatin1String("--data")) {
        scene.setDataFile(args[1]);
        args = args.mid(2);
    }
    if (args.value(0) == QLatin1String("--list")) {
        QTextStream out(stdout);
        for (const GalleryPage& page : pages)
            out << page.name << '.' << page.suffix << '\n';
        return 0;
    }
    if (args.value(0) == QLatin1String("--shot")) {
        const GalleryPage* page = find(pages, args.value(1));
        if (!page || args.size() != 3)
            return usage(pages);
        return render(*page, scene, args[2]) ? 0 : 1;
    }
    if (args.value(0) == QLatin1String("--all")) {
        if (args.size() != 2 || !QDir().mkpath(args[1]))
            return usage(pages);
        int failed = 0;
        for (const GalleryPage& page : pages)
            if (!render(page, scene, QDir(args[1]).filePath(page.name + u'.' + page.suffix))) {
                QTextStream(stderr) << "vz3-gallery: " << page.name << " was not written\n";
                ++failed;
            }
        return failed == 0 ? 0 : 1;
    }
    if (args.size() > 1 || (args.size() == 1 && !find(pages, args[0])))
        return usage(pages);
    return browse(pages, scene, args.value(0));
}
