#pragma once
#include "viewer/ViewerSettings.h"
#include "viewer/ui/SettingsDialog.h"

#include <functional>

class Grid;

/// "Line Color Setup": one colour cell per series; a click opens the colour picker with the cell's
/// colour. Values in, values out.
class frmGV_LineColor final : public SettingsDialog {
    Q_OBJECT
public:
    /// Returns the chosen colour, or an invalid one when the user cancels.
    using ColorPicker = std::function<QColor(const QColor& initial, QWidget* parent)>;

    frmGV_LineColor(const SeriesColorTable& colors, ColorPicker picker, QWidget* parent = nullptr);
    SeriesColorTable colors() const;
    Grid* grid() const { return sprdColor; }

private:
    Grid* sprdColor;
    ColorPicker m_picker;
};
