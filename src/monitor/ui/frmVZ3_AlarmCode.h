#pragma once
#include <QDialog>
#include <optional>

class QPushButton;

/// The alarm type picker: a grid of pictures of the alarm types, five to a row, and the buttons
/// "0. OFF" and "21. HBA". A click chooses a code and closes; the close box chooses nothing.
class frmVZ3_AlarmCode final : public QDialog {
    Q_OBJECT
public:
    explicit frmVZ3_AlarmCode(QWidget* parent = nullptr);

    /// The code chosen; none until a cell or button was clicked.
    std::optional<int> chosen() const { return m_chosen; }
    /// A click on picture cell (row, column), both from 1.
    void clickCell(int row, int column);
    /// The picture cell's area in the picture grid, for tests and screenshots.
    QWidget* pictureGrid() const { return vaSpread1; }

    /// Shows the picker modally; the chosen code, none when closed without a choice.
    static std::optional<int> pick(QWidget* parent);

private:
    void choose(int code);

    QWidget* vaSpread1;
    std::optional<int> m_chosen;
};
