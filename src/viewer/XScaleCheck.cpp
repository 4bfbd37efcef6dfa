/*
 * Holds the checks of the X-scale dialog. check reports only the first failing test: fields in
 * order, then the file's bounds. opening picks the span and range the dialog starts from, and
 * isSingleDay compares date prefixes.
 */
#include "viewer/XScaleCheck.h"

#include "viewer/SampleStore.h"
#include "viewer/TimeStamp.h"

namespace XScaleCheck {

Verdict check(const Entry& e, std::optional<qint64> first, std::optional<qint64> last)
{
    Verdict v;
    const QString start = e.startDate + u' ' + e.startTime;
    const QString end = e.endDate + u' ' + e.endTime;
    // Both ends are parsed up front, but a result is consulted only after its date is non-empty
    // and its time has at least 8 characters.
    const auto startSeconds = TimeStamp::parse(QStringView(start));
    const auto endSeconds = TimeStamp::parse(QStringView(end));
    if (e.startDate.isEmpty()) {
        v.message = QStringLiteral("Select Start Date.");
    } else if (e.startTime.size() < 8 || !startSeconds) {
        v.message = QStringLiteral("Input Start Time.");
        v.focus = Focus::StartTime;
    } else if (e.endDate.isEmpty()) {
        v.message = QStringLiteral("Select End Date.");
    } else if (e.endTime.size() < 8 || !endSeconds) {
        v.message = QStringLiteral("Input End Time.");
        v.focus = Focus::EndTime;
    } else if (first && *startSeconds < *first) {
        v.message = QStringLiteral("Range Over(Start Date/Time)");
    } else if (last && *endSeconds > *last) {
        v.message = QStringLiteral("Range Over(End Date/Time)");
    } else {
        v.rangeStart = start;
        v.rangeEnd = end;
    }
    return v;
}

Opening opening(const SampleStore& store, const QString& rangeStart, const QString& rangeEnd)
{
    Opening o{store.firstRealTime(), store.lastRealTime(), rangeStart, rangeEnd};
    // Without a first time in seconds the store has no real time, so its first and last texts
    // stand in for the span.
    if (!store.firstSeconds()) {
        o.firstTime = store.FirstTime();
        o.lastTime = store.LastTime();
    }
    if (!TimeStamp::parse(QStringView(rangeStart)) || !TimeStamp::parse(QStringView(rangeEnd))) {
        o.rangeStart = o.firstTime;
        o.rangeEnd = o.lastTime;
    }
    return o;
}

bool isSingleDay(const QString& firstTime, const QString& lastTime)
{
    return !firstTime.isEmpty() && firstTime.left(10) == lastTime.left(10);
}

} // namespace XScaleCheck
