#pragma once
#include <QDialog>
#include <functional>

/// Runs a modal dialog and gives its result. The program shows it; tests fill and confirm it instead.
using DialogRunner = std::function<int(QDialog& dialog)>;

inline DialogRunner execRunner()
{
    return [](QDialog& d) { return d.exec(); };
}
