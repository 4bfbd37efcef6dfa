#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>

/// A round activity lamp: its lit colour when lit, black when idle, on the colour of the panel behind
/// it. Knows nothing of the line.
class LinkLamp final : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kIdleColour{0x00, 0x00, 0x00};

    explicit LinkLamp(const QColor& litColour, QWidget* parent = nullptr);

    bool isLit() const { return m_lit; }
    /// The colour shown now.
    QColor colour() const { return m_lit ? m_litColour : kIdleColour; }
    QSize sizeHint() const override { return {22, 22}; }

public Q_SLOTS:
    void setLit(bool lit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QImage face(bool lit);

    QColor m_litColour;
    bool m_lit = false;
    QImage m_faces[2]; ///< idle and lit, drawn once for the present size and palette
};
