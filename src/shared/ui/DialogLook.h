#pragma once
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

/// The look the set-up dialogs share: a calm window background, short register names in small
/// dark tags and right-aligned number boxes.
namespace DialogLook {

void applyWindow(QDialog* dialog);
/// A register's short name ("ZONE") as a dark tag.
QLabel* shortLabel(const QString& text, QWidget* parent);
/// A right-aligned number box.
QLineEdit* numberEdit(QWidget* parent);
/// A gradient caption label (light text on a dark band).
QLabel* band(const QString& text, QWidget* parent);

} // namespace DialogLook
