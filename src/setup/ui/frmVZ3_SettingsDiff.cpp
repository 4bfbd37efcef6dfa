/*
 * Builds the Load Settings comparison dialog: a band naming the file's source, a band naming the
 * target meter, a red warning only when setupChange is non-empty, and a table over the
 * SettingsDiffModel held by value. The OK button is renamed Write and is enabled only while the
 * model reports at least one ticked row. Accepting closes the dialog; the opener then reads
 * ticked().
 */
#include "setup/ui/frmVZ3_SettingsDiff.h"

#include "shared/ui/DialogButtons.h"
#include "shared/ui/DialogLook.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

frmVZ3_SettingsDiff::frmVZ3_SettingsDiff(const QList<SettingsDifference>& rows, const QString& source,
                                         const QString& target, const QString& setupChange, QWidget* parent)
    : QDialog(parent)
    , m_model(rows)
    , m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("frmVZ3_SettingsDiff"));
    setWindowTitle(QStringLiteral("Load Settings"));
    setModal(true);
    DialogLook::applyWindow(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogLook::band(QStringLiteral("From  ") + source, this));
    layout->addWidget(DialogLook::band(QStringLiteral("To  ") + target, this, "#FFFFFF", "#C0D0FF", "#000040"));
    if (!setupChange.isEmpty()) {
        auto* warning = new QLabel(setupChange, this);
        warning->setObjectName(QStringLiteral("lblSetupChange"));
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("QLabel { color: #A00000; font-weight: bold; }"));
        layout->addWidget(warning);
    }
    m_table->setObjectName(QStringLiteral("sprdDiff"));
    m_table->setModel(&m_model);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->resizeColumnsToContents();
    // The name column is widened to at least 70 pixels after the content sizing: a content width
    // of 52 becomes 70, while 90 stays 90.
    m_table->setColumnWidth(SettingsDiffModel::ColName, qMax(m_table->columnWidth(SettingsDiffModel::ColName), 70));
    m_table->setMinimumSize(720, 320);
    layout->addWidget(m_table, 1);

    QDialogButtonBox* buttons = okCancelButtons(this);
    QPushButton* write = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    write->setText(QStringLiteral("&Write"));
    write->setObjectName(QStringLiteral("btnWrite"));
    const auto enableWrite = [this, write] { write->setEnabled(!m_model.ticked().isEmpty()); };
    connect(&m_model, &QAbstractItemModel::dataChanged, this, enableWrite);
    // dataChanged fires only on later tick changes, so this call sets the starting state.
    enableWrite();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
