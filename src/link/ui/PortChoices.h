#pragma once
#include <QStringList>

/// The ports the system reports, as device paths (/dev/ttyUSB0, ...), sorted.
QStringList systemPortPaths();
/// The entries of the port list: "COM1" to "COM16", then the given system ports that no COM entry
/// already names.
QStringList portChoices(const QStringList& systemPorts);
