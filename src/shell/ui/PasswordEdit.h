#pragma once
#include <QLineEdit>

/// A masked entry box that shows every character as "*", whatever the style's own mask character.
inline QLineEdit* newPasswordEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    edit->setMinimumWidth(180);
    return edit;
}
