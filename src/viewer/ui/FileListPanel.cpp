/*
 * A side panel that lists the chart's files as rows with a colour square, a caption and a tooltip
 * showing the path, plus four buttons. The buttons change nothing themselves: each only emits a
 * request (remove, move or colour) for the current row. The owner changes its own data and then
 * calls setFiles again. setFiles rebuilds the rows and keeps the selection at the same position
 * where it can, so repeated clicks keep acting on the same place.
 */
#include "viewer/ui/FileListPanel.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Fills a 14 by 14 pixmap with the file's colour and draws a dark grey one-pixel border. With a
// 1-pixel pen, drawRect(0, 0, 13, 13) covers exactly the outermost pixels.
QIcon swatch(const QColor& color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(color);
    QPainter p(&pixmap);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

} // namespace

FileListPanel::FileListPanel(QWidget* parent)
    : QWidget(parent)
    , m_list(new QListWidget(this))
    , m_remove(new QPushButton(tr("&Remove"), this))
    , m_up(new QPushButton(tr("Up"), this))
    , m_down(new QPushButton(tr("Down"), this))
    , m_color(new QPushButton(tr("Colour..."), this))
{
    setObjectName(QStringLiteral("FileListPanel"));
    m_list->setObjectName(QStringLiteral("lstFiles"));
    m_remove->setObjectName(QStringLiteral("btnRemoveFile"));
    m_up->setObjectName(QStringLiteral("btnFileUp"));
    m_down->setObjectName(QStringLiteral("btnFileDown"));
    m_color->setObjectName(QStringLiteral("btnFileColor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(m_list, 1);
    // Two by two, so the list stays narrow beside the chart.
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_up, 0, 0);
    buttons->addWidget(m_down, 0, 1);
    buttons->addWidget(m_remove, 1, 0);
    buttons->addWidget(m_color, 1, 1);
    column->addLayout(buttons);
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (currentFile() >= 0)
            emit removeAsked(currentFile());
    });
    // Up is ignored on the first row (0) and when no row is current (-1), so "to" is never
    // negative.
    connect(m_up, &QPushButton::clicked, this, [this] {
        if (currentFile() > 0)
            emit moveAsked(currentFile(), currentFile() - 1);
    });
    // Down needs a row below the current one. With 3 rows, row 2 gives 2 + 1 = 3, which is not
    // less than 3, so nothing is emitted.
    connect(m_down, &QPushButton::clicked, this, [this] {
        if (currentFile() >= 0 && currentFile() + 1 < m_list->count())
            emit moveAsked(currentFile(), currentFile() + 1);
    });
    connect(m_color, &QPushButton::clicked, this, [this] {
        if (currentFile() >= 0)
            emit colorAsked(currentFile());
    });
}

void FileListPanel::setFiles(const QList<Entry>& files)
{
    // Taken before clear(), which drops the current row.
    const int current = currentFile();
    m_list->clear();
    for (const Entry& e : files) {
        QString text = e.caption;
        if (!e.inWindow)
            text += tr("  (nothing in the time window)");
        auto* item = new QListWidgetItem(swatch(e.color), text, m_list);
        item->setToolTip(e.path);
    }
    // Clamps the old row into the new list. No selection before starts at row 0, row 4 with 3
    // files becomes row 2, and an empty list gives -1, which leaves no current row.
    setCurrentFile(std::min(current < 0 ? 0 : current, int(files.size()) - 1));
}

int FileListPanel::currentFile() const
{
    return m_list->currentRow();
}

void FileListPanel::setCurrentFile(int file)
{
    m_list->setCurrentRow(file);
}
