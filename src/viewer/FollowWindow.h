#pragma once
#include <QtGlobal>
#include <optional>

/// Where the time window goes when a followed file grows. A window that ended at the file's last
/// time stays at the end: one that began at the file's first time keeps that start (the whole file
/// stays in view), a narrower one keeps its length. A window the user moved away from the end
/// stays where it is (nothing). Times in seconds (see TimeStamp).
struct FollowWindow {
    qint64 from = 0, to = 0;
    bool operator==(const FollowWindow&) const = default;

    static std::optional<FollowWindow> followed(FollowWindow window, qint64 fileFirst, qint64 oldLast, qint64 newLast);
};
