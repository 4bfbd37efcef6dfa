#include "monitor/MultiMonitorRow.h"

#include "protocol/MeterDecimals.h"
#include "link/MeterStatusTable.h"
#include "link/MonitoringTable.h"
#include "shared/NumberText.h"

bool MultiMonitorColumns::hidden(int column)
{
    return column == Model || column == FirstAlarm + 2 || (column >= FirstMode && column <= FirstMode + 5);
}

ComStateLook comStateLook(const QString& state, const QColor& stripe)
{
    if (state == u"OK")
        return {MeterStatusTable::kOkColour, Qt::black};
    if (state == u"NG")
        return {MeterStatusTable::kNgColour, Qt::white};
    return {stripe, Qt::black};
}

MultiMonitorRow ReadMultiMonitorRow(const MonitoringTable& table, int row)
{
    using T = MonitoringTable;
    using namespace MultiMonitorColumns;
    const auto whole = [&](int column) { return NumberText::wholeNumber(table.cell(row, column)); };
    const auto number = [&](int column) { return NumberText::leadingNumber(table.cell(row, column)); };
    const auto bit = [](int word, int b) { return b >= 0 && (word & (1 << b)) != 0; };

    MultiMonitorRow r;
    const int d = mdlVZ3::DecimalPlaces(whole(T::ColInp), whole(T::ColUnit), whole(T::ColDpp));
    r.comState = table.cell(row, T::ColComsts);
    r.pv = mdlVZ3::ScaledValueText(number(T::ColNpv), d);
    r.sv = mdlVZ3::ScaledValueText(number(T::ColNsv), d);
    r.mv = mdlVZ3::ScaledValueText(number(T::ColMvout), 1);
    r.pidNo = QString::number(whole(T::ColPidno));
    const int alm = whole(T::ColAlmsts);
    const int err = whole(T::ColErrsts);
    const int mod = whole(T::ColModsts);
    for (int i = 0; i < 3; ++i)
        r.alarms[i] = bit(alm, i);
    for (int i = 0; i < 5; ++i)
        r.errors[i] = bit(err, kErrorBits[i]);
    for (int i = 0; i < 7; ++i)
        r.modes[i] = bit(mod, kModeBits[i]);
    for (int i = 0; i < 5; ++i)
        r.keyValues[i] = table.cell(row, T::ColPrint + i);
    r.keys[0] = bit(mod, 8);
    for (int i = 1; i < 5; ++i)
        r.keys[i] = number(T::ColPrint + i) > 0;
    r.speed = table.cell(row, T::ColSpd);
    return r;
}
