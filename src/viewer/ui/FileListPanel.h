#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QListWidget;
class QPushButton;

/// The files on the chart, in their order, each with its colour: remove one, move it up or down,
/// or pick its colour. Says what the user asked for; the window changes the document and shows the
/// list again. Knows no document.
class FileListPanel final : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString caption, path;
        QColor color;
        bool inWindow = true;
    };
    explicit FileListPanel(QWidget* parent = nullptr);
    void setFiles(const QList<Entry>& files);
    int currentFile() const;
    void setCurrentFile(int file);
    QListWidget* list() const { return m_list; }

Q_SIGNALS:
    void removeAsked(int file);
    void moveAsked(int from, int to);
    void colorAsked(int file);

private:
    QListWidget* m_list;
    QPushButton* m_remove;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_color;
};
