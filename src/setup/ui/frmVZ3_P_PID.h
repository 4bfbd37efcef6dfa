#pragma once
#include "setup/PidGroup.h"
#include "shared/ui/MessageHook.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

/// The PID group: three sets side by side and the anti-reset wind-up. Each user edit is checked
/// against its field's range and undone when outside; fields that do not apply to the meter's output
/// type or zone setting are disabled. OK gives the 27-value write.
class frmVZ3_P_PID final : public QDialog {
    Q_OBJECT
public:
    frmVZ3_P_PID(const PidGroup::Texts& texts, const PidGroup::Setup& setup, QWidget* parent = nullptr);
    ~frmVZ3_P_PID() override;

    PlacedWrite write() const;
    /// Why the fields cannot be written as they stand: a field and its allowed range; none when they can.
    std::optional<QString> refusal() const;
    /// OK: closes only when the fields can be written; else says why and stays open.
    void accept() override;
    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }
    PidGroup::Texts texts() const;
    /// The field of set s (1..3) and row, or txtARW for row -1.
    QLineEdit* field(int set, int row) const;
    QLineEdit* arw() const { return txtARW; }
    QCheckBox* autoBox() const { return chbAUTO; }

private:
    /// A user edit ended: keep it when it passes its check, else restore the previous text.
    void edited(QLineEdit* edit, int set, int row);
    void autoToggled(bool checked);

    PidGroup::Setup m_setup;
    const PidGroup::Texts m_starting;
    MessageHook m_message = messageBoxHook();
    std::array<std::array<QLineEdit*, PidGroup::kRowsPerSet>, PidGroup::kSets> m_fields{};
    QLineEdit* txtARW;
    QCheckBox* chbAUTO;
    bool m_loading = true;
};
