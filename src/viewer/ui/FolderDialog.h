#pragma once
#include "viewer/DataFolder.h"

#include <QDialog>
#include <QStringList>

class QTableWidget;

/// "Open Folder": the folder's data files with meter, date, size and time span; several are picked
/// at once and either shown alone (Open) or added to the chart (Add). Values in, values out.
class FolderDialog final : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Open, Add };
    FolderDialog(const QString& folder, const QList<DataFolder::Entry>& entries, QWidget* parent = nullptr);
    /// The picked files in list order.
    QStringList pickedPaths() const;
    Choice choice() const { return m_choice; }
    QTableWidget* table() const { return m_table; }

private:
    QList<DataFolder::Entry> m_entries;
    QTableWidget* m_table;
    Choice m_choice = Choice::Open;
};
