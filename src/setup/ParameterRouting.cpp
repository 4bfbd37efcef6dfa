/*
 * Turns a click on the parameter sheet into a dialog to open or a hint to show, using a fixed
 * table. routeParameterClick maps the column to its group and returns the first table line whose
 * group and rows both match; a click that no line matches gets an empty click, which clears the
 * hint.
 */
#include "setup/ParameterRouting.h"

#include <QList>

namespace {

/// One line of the routing table: a group's rows and what a click on them does.
struct Route {
    int group;       ///< 1..7
    QList<int> rows; ///< empty = every row
    ParameterDialog dialog;
    const QString* hint; ///< used when dialog is None
};

// Both ends are included: span(11, 19) gives rows 11 through 19.
QList<int> span(int first, int last)
{
    QList<int> r;
    for (int i = first; i <= last; ++i)
        r << i;
    return r;
}

const QList<Route>& routes()
{
    using D = ParameterDialog;
    // Within a group the first matching line wins. Rows that a group lists nowhere, such as group
    // 2 rows 6 and 8, fall through to an empty click.
    static const QList<Route> table{
        {1, {}, D::None, &kHintReadOnly},
        {2, {1, 2}, D::None, &kHintNotUsed},
        {2, {3, 4, 7, 9, 10, 11}, D::Control, nullptr},
        {2, {5}, D::Pid, nullptr},
        {3, {}, D::None, &kHintNotUsed},
        {4, span(1, 4), D::SetValue, nullptr},
        {4, {6, 7}, D::AutoTuning, nullptr},
        {4, span(11, 19) + span(21, 29) + span(31, 38), D::Pid, nullptr},
        {5, {1, 2, 4, 5, 6, 13, 16, 19}, D::None, &kHintNotUsed},
        {5, {11, 12, 14, 15, 17, 18}, D::Alarm, nullptr},
        {6, span(2, 7), D::None, &kHintMainWindow},
        {6, span(11, 17), D::None, &kHintNotUsed},
        {6, span(21, 26), D::Clock, nullptr},
        {7, span(1, 9), D::Output, nullptr},
        {7, span(11, 20), D::Input, nullptr},
    };
    return table;
}

} // namespace

ParameterClick routeParameterClick(int column, int row)
{
    if (column < 1 || column > 14 || row < 1 || row > 38)
        return {};
    // Name and value columns pair up, so columns 7 and 8 both give group 4.
    const int group = (column + 1) / 2;
    for (const Route& r : routes()) {
        if (r.group != group || (!r.rows.isEmpty() && !r.rows.contains(row)))
            continue;
        return {r.dialog, r.hint ? *r.hint : QString()};
    }
    return {};
}
