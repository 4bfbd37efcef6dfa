#pragma once
#include "setup/GroupForm.h"
#include "shared/ui/MessageHook.h"

#include <QDialog>
#include <functional>
#include <optional>

class ParameterMap;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

/// Picks an alarm type code; none when the picker was closed without a choice.
using AlarmCodePicker = std::function<std::optional<int>(QWidget* parent)>;

/// A group dialog built from its form: one row of short label, long label and control per field,
/// OK and Cancel. OK turns the fields into the form's write; the opener places it.
class GroupDialog : public QDialog {
    Q_OBJECT
public:
    GroupDialog(const GroupForm& form, const QStringList& texts, const ParameterMap& map, QWidget* parent = nullptr);

    /// The write of the fields as they stand (what OK hands over).
    PlacedWrite write() const;
    /// Why the fields cannot be written as they stand: a field and its allowed range; none when they can.
    std::optional<QString> refusal() const;
    /// OK: closes only when the fields can be written; else says why and stays open.
    void accept() override;
    void setMessageHook(MessageHook hook) { m_message = std::move(hook); }
    QStringList texts() const;
    /// The control of field i, by its object name ("cmbZONE", "txtAL1", "lblA1TY").
    QWidget* field(const QString& control) const;
    void setText(const QString& control, const QString& text);
    QString text(const QString& control) const;
    void setAlarmCodePicker(AlarmCodePicker picker) { m_pick = std::move(picker); }

protected:
    const GroupForm& form() const { return m_form; }
    QComboBox* combo(const QString& control) const;
    QLineEdit* lineEdit(const QString& control) const;
    /// Where a subclass adds its own part beside the fields.
    QGridLayout* body() const { return m_body; }

private:
    void pickAlarmCode(QPushButton* label);

    const GroupForm& m_form;
    const ParameterMap& m_map;
    const QStringList m_starting;
    MessageHook m_message = messageBoxHook();
    QList<QWidget*> m_fields;
    QGridLayout* m_body;
    AlarmCodePicker m_pick;
};

/// The input group: the table-driven fields plus the reference sheet, the type table that a picked
/// type or unit fills in, and the analog rule.
class frmVZ3_P_IN final : public GroupDialog {
    Q_OBJECT
public:
    frmVZ3_P_IN(const QStringList& texts, const ParameterMap& map, QWidget* parent = nullptr);
    ~frmVZ3_P_IN() override;
    /// A type or unit picked from its list: fills the range fields and applies the analog rule.
    void typeOrUnitPicked();
    /// DP-P, SL-H and SL-L are editable only for analog inputs.
    void applyAnalogRule();
};
