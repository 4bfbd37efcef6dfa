/*
 * Moves a time window that reached the file's old last time to the new one, keeping either its
 * start or its length.
 */
#include "viewer/FollowWindow.h"

std::optional<FollowWindow> FollowWindow::followed(FollowWindow window, qint64 fileFirst, qint64 oldLast,
                                                   qint64 newLast)
{
    if (window.to < oldLast || newLast <= oldLast)
        return std::nullopt;
    if (window.from > fileFirst)
        window.from += newLast - window.to;
    window.to = newLast;
    return window;
}
