#pragma once
#include "viewer/ui/SettingsDialog.h"

#include <array>

class QLineEdit;

/// "Print Margin Setup": the chart printout's four margins in millimetres, shown and given back as
/// typed (top, bottom, left, right). Values in, values out; nothing is checked.
class frmGV_PMargin final : public SettingsDialog {
    Q_OBJECT
public:
    using Margins = std::array<QString, 4>;
    explicit frmGV_PMargin(const Margins& margins, QWidget* parent = nullptr);
    Margins margins() const;

private:
    std::array<QLineEdit*, 4> m_boxes{};
};
