#pragma once
#include "link/WriteHandOff.h"
#include "shared/ui/MessageHook.h"

#include <QDialog>

class QLabel;
class QLineEdit;

/// The single value dialog for a meter's print speed: the old value, the new one limited to the
/// printer's range, and the write to the meter it was opened for.
class frmD_Edit final : public QDialog {
    Q_OBJECT
public:
    frmD_Edit(const QString& caption, const QString& oldValue, int editTargetMeter, MessageHook message,
              QWidget* parent = nullptr);
    ~frmD_Edit() override;

    QLineEdit* entry() const { return txtEditVal; }
    QString oldValue() const;
    /// The entry confirmed: a number out of range is replaced by the nearest limit.
    void confirmEntry();
    /// The write OK hands over (valid once the dialog was accepted).
    PlacedWrite write() const { return m_write; }

private:
    void ok();

    QLabel* lblOldVal;
    QLineEdit* txtEditVal;
    int m_meter;
    MessageHook m_message;
    PlacedWrite m_write;
};
