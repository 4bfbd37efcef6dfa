/*
 * Maps LinkState to "OK" or "NG" and back; Unknown gives an empty string, and any other text,
 * including a different case, reads back as Unknown.
 */
#include "meters/LinkState.h"

QString linkStateText(LinkState state)
{
    switch (state) {
    case LinkState::Ok:
        return QStringLiteral("OK");
    case LinkState::Ng:
        return QStringLiteral("NG");
    case LinkState::Unknown:
        break;
    }
    return {};
}

LinkState linkStateFromText(QStringView text)
{
    if (text == u"OK")
        return LinkState::Ok;
    if (text == u"NG")
        return LinkState::Ng;
    return LinkState::Unknown;
}
