#pragma once
#include <QLabel>

class Publisher;

/// The status bar panel of the publisher: off, connecting, connected or retrying, with the last error
/// and the count of dropped messages as its tool tip.
class PublishStatusPanel final : public QLabel {
    Q_OBJECT
public:
    explicit PublishStatusPanel(QWidget* parent = nullptr);
    void showState(const Publisher& publisher);
};
