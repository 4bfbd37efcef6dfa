#pragma once
#include <QLabel>

/// A clickable label that shows a folder path on light green, shortened in the middle when it does
/// not fit; text() stays the whole path. Knows nothing of what a click does.
class FolderLabel final : public QLabel {
    Q_OBJECT
public:
    explicit FolderLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
