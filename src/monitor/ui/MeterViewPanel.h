#pragma once
#include "monitor/MainViewReading.h"
#include "monitor/PrinterKeys.h"

#include <QList>
#include <QWidget>

class Lamp;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

/// The big single-meter display: PV and SV with their unit, MV, the lamps, the printer keys and the
/// print speed. It shows a MainViewReading and reports clicks; it never reads the meter data itself.
class MeterViewPanel final : public QWidget {
    Q_OBJECT
public:
    enum PrinterKey { KeyPrint, KeyText, KeyList, KeyFeed, KeyZoom };

    explicit MeterViewPanel(QWidget* parent = nullptr);
    ~MeterViewPanel() override;

    /// One refresh: PV and SV captions are rewritten only when their text changes.
    void apply(const MainViewReading& reading);

    QString pvCaption() const;
    QString svCaption() const;
    QString mvCaption() const;
    QString unitCaption() const;
    QString speedCaption() const;
    /// The print speed entry, shown in place of lblSPD between a click on it and its confirmation.
    QLineEdit* speedEntry() const { return txtSPD; }
    bool speedEntryShown() const;
    bool lampLit(const QString& caption) const;
    bool keyActive(PrinterKey key) const;
    /// How often the PV and SV captions were assigned (they must not flicker).
    int bigCaptionWrites() const { return m_bigWrites; }

Q_SIGNALS:
    void printerKeyClicked(int key);
    void speedClicked();
    /// The print speed entry ended with a speed to send: Enter, or leaving the box changed; not
    /// Escape, which restores the shown speed, nor an emptied box.
    void speedEntered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setKey(PrinterKey key, bool active);
    void setBigCaption(QLabel* label, const QString& text);
    void beginSpeedEntry();
    void endSpeedEntry(PrinterKeys::SpeedEntryEnd end);

    QLabel* lblPV;
    QLabel* lblSV;
    QLabel* lblMV;
    QLabel* lblUnit[2];
    QLabel* lblSPD;
    QLineEdit* txtSPD;
    QStackedWidget* m_speed;
    QString m_speedShown; ///< the speed shown when the entry began
    bool m_speedOpen = false;
    QList<Lamp*> m_lamps;
    QPushButton* btnPrint[5];
    bool m_keyActive[5] = {};
    int m_bigWrites = 0;
};
