#pragma once
#include "setup/SettingsDiffModel.h"

#include <QDialog>

class QTableView;

/// The differences between a settings file and a meter, each with a tick, before anything is sent;
/// Write accepts with the ticked registers. It only shows and ticks: the opener writes.
class frmVZ3_SettingsDiff final : public QDialog {
    Q_OBJECT
public:
    /// source: where the file came from; target: the meter it goes to; setupChange: what a new input
    /// type or decimals changes, empty when nothing.
    frmVZ3_SettingsDiff(const QList<SettingsDifference>& rows, const QString& source, const QString& target,
                        const QString& setupChange, QWidget* parent = nullptr);

    SettingsDiffModel& model() { return m_model; }
    QList<int> ticked() const { return m_model.ticked(); }
    QTableView* table() const { return m_table; }

private:
    SettingsDiffModel m_model;
    QTableView* m_table;
};
