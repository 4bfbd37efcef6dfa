#pragma once
#include <QDialog>

class QTableWidget;
struct MeterRoster;

/// Picks the roster meters a meter's settings are copied to: every answering meter but the source,
/// each with a tick, none ticked at first; Copy accepts. It only picks: the opener copies.
class frmVZ3_CopyMeters final : public QDialog {
    Q_OBJECT
public:
    frmVZ3_CopyMeters(const MeterRoster& roster, int source, QWidget* parent = nullptr);

    QList<int> chosen() const;
    void setChosen(int meter, bool on);
    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table;
};
