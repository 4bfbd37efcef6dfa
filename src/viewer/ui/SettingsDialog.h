#pragma once
#include <QDialog>

class Chart;
class Grid;
class QLayout;

/// The frame every viewer settings dialog shares: caption, its content above the "&OK" /
/// "&Cancel" row (btnOK, btnClose), fixed size. OK accepts; the dialog's caller reads the values.
class SettingsDialog : public QDialog {
    Q_OBJECT
protected:
    SettingsDialog(const QString& objectName, const QString& caption, QWidget* parent);
    /// Lays out content and the button row; call once at the end of the constructor.
    void finish(QLayout* content);
};

/// Sizes a small settings table to show all its columns and rows without scrolling.
void fitSmallGrid(Grid* grid);

/// A small chart with a day of made-up PV, SV and MV, for the dialogs that preview axes and labels.
Chart* makePreviewChart(QWidget* parent);
