#pragma once
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

/// The look the set-up dialogs share: a calm window background, short register names in small
/// dark tags and right-aligned number boxes.
namespace DialogLook {

void applyWindow(QDialog* dialog);
/// A register's short name ("ZONE") as a dark tag.
QLabel* shortLabel(const QString& text, QWidget* parent);
/// A right-aligned number box.
QLineEdit* numberEdit(QWidget* parent);
/// A gradient caption label: ink on a band from one colour to another (left to right).
QLabel* band(const QString& text, QWidget* parent, const QString& from = QStringLiteral("#203080"),
             const QString& to = QStringLiteral("#5070C0"), const QString& ink = QStringLiteral("white"));
/// The orange push button of the windows' own commands ("&Close", "&Set"); never the default button.
QPushButton* commandButton(const QString& text, const QString& objectName, QWidget* parent);

} // namespace DialogLook
