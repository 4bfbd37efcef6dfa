#pragma once
#include <QWidget>

class LinkLamp;

/// The two activity lamps "Send" and "Recv" on their dark panel. Knows nothing of the timers that
/// light and put them out.
class LinkLampsPanel final : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kPanelColour{0x40, 0x40, 0x40};
    static inline const QColor kSendColour{0xFF, 0x00, 0x00};
    static inline const QColor kRecvColour{0x00, 0xFF, 0x00};

    explicit LinkLampsPanel(QWidget* parent = nullptr);

    const LinkLamp& sendLamp() const { return *shpSend; }
    const LinkLamp& recvLamp() const { return *shpRecv; }

public Q_SLOTS:
    void setSendLit(bool lit);
    void setRecvLit(bool lit);

private:
    LinkLamp* shpSend;
    LinkLamp* shpRecv;
};
