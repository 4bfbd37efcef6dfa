#pragma once
#include <QString>

class SampleStore;
#include <QtGlobal>
#include <optional>

/// The checks of the X-axis scale dialog, in their order, and what a passing entry stores. Knows
/// no dialog.
namespace XScaleCheck {

struct Entry {
    QString startDate, startTime, endDate, endTime; ///< "YYYY-MM-DD" and "HH:MM:SS" as shown
};

enum class Focus { None, StartTime, EndTime };

struct Verdict {
    QString message; ///< empty when the entry passes
    Focus focus = Focus::None;
    QString rangeStart, rangeEnd; ///< date, one blank, time; set when the entry passes
    bool passed() const { return message.isEmpty(); }
};

/// first and last are the file's earliest and latest date and time (seconds, see TimeStamp);
/// a side without one is not checked. A date and time that is not real (an 8-character time like
/// "25:61:00", a date typed into the calendar's year as "12345") is refused as an incomplete time.
/// The start may lie after the end.
Verdict check(const Entry& entry, std::optional<qint64> first, std::optional<qint64> last);

/// What the dialog opens on: the file's span is its earliest and latest real date and time (its
/// first and last texts only when no sample has one, as junk lines may sort before or after every
/// time); the current range is offered when both its ends are real times, else that span.
struct Opening {
    QString firstTime, lastTime, rangeStart, rangeEnd;
};
Opening opening(const SampleStore& store, const QString& rangeStart, const QString& rangeEnd);

/// The file lies within one day: its first and last time texts begin with the same 10 characters.
bool isSingleDay(const QString& firstTime, const QString& lastTime);

} // namespace XScaleCheck
