#pragma once
#include <QWidget>

/// A small square status lamp: filled red when lit, only its light outline when not. Knows nothing of
/// what it signals.
class Lamp final : public QWidget {
    Q_OBJECT
public:
    explicit Lamp(const QString& caption, QWidget* parent = nullptr);
    void setLit(bool lit);
    bool isLit() const { return m_lit; }
    QString caption() const { return m_caption; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    bool m_lit = false;
};
