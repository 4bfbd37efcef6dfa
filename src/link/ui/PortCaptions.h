#pragma once
#include <QString>

/// The port command's captions for the link's state: what the menu item and the side button say.
/// The engine only says whether the link is open.
struct PortCaptions {
    static inline const QString kMenuOpen = QStringLiteral("Port &Open");
    static inline const QString kMenuClose = QStringLiteral("Port &Close");
    static inline const QString kButtonOpen = QStringLiteral("Port Open");
    static inline const QString kButtonClose = QStringLiteral("Port Close");

    QString menu;
    QString button;

    static PortCaptions forLink(bool open)
    {
        return open ? PortCaptions{kMenuClose, kButtonClose} : PortCaptions{kMenuOpen, kButtonOpen};
    }
};
