#pragma once
#include <QString>

/// How the last exchange with a meter ended: not yet known, answered well, or failed.
enum class LinkState { Unknown, Ok, Ng };

/// "OK", "NG", or empty while not known: the words the grids, the messages and the data image use.
QString linkStateText(LinkState state);
/// The reverse of linkStateText; any other text is Unknown.
LinkState linkStateFromText(QStringView text);
