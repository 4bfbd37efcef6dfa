#pragma once
#include "link/MeterRoster.h"

#include <QDialog>
#include <optional>

class Grid;

/// The roster dialog: 99 rows of use flag and description, one per meter address. It gives the rows
/// back; saving and applying them is the caller's job.
class frmVZ3_SetEnv final : public QDialog {
    Q_OBJECT
public:
    static inline const QColor kOddRowColour{0xC0, 0xFF, 0xC0};
    static inline const QColor kEvenRowColour{0xFF, 0xFF, 0xFF};

    /// Row i of rows fills grid row i + 1; rows beyond the list keep "X" and no description.
    explicit frmVZ3_SetEnv(const QList<RosterRow>& rows, QWidget* parent = nullptr);

    /// All 99 rows as the grid shows them.
    QList<RosterRow> rows() const;
    Grid* list() const { return sprdList; }

    /// Runs the dialog modally: the edited rows on OK, nothing on Cancel.
    static std::optional<QList<RosterRow>> edit(const QList<RosterRow>& rows, QWidget* parent = nullptr);

private:
    enum Column { ColUse = 1, ColDescription = 2 };
    Grid* sprdList;
};
