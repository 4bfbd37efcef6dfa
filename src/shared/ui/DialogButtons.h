#pragma once
#include <QString>

class QDialog;
class QDialogButtonBox;

/// The "&OK" / "&Cancel" row that every modal dialog ends with: OK is the default button, Cancel
/// rejects. The caller connects accepted() to what its OK does (accept at once, or check first).
QDialogButtonBox* okCancelButtons(QDialog* dialog, const QString& cancelCaption = QStringLiteral("&Cancel"));
