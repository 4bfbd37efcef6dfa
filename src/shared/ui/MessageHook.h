#pragma once
#include <QString>
#include <functional>

class QWidget;

/// Shows a window's short failure message; tests put their own in its place to read the text
/// without a blocking box. Knows nothing of what failed.
using MessageHook = std::function<void(QWidget* parent, const QString& text)>;

/// A modal warning box titled with the program's name, OK button only.
MessageHook messageBoxHook();
