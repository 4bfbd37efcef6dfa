#pragma once
#include <QString>
#include <array>

class MeterData;
class MeterReading;
class ParameterMap;

/// What the single-meter view shows for the selected meter, computed from the meter data image.
/// It knows nothing of labels or lamps as widgets.
struct MainViewReading {
    /// Set when a monitoring row of the selected meter was found; the fields below are then valid.
    bool meterFound = false;
    QString unitText; ///< the unit to show; empty means "keep what is shown"
    QString pvText;
    QString svText;
    QString mvText;
    bool al1 = false;
    bool al2 = false;
    bool at = false;
    bool sv2 = false;
    bool sv3 = false;
    bool out = false;
    std::array<bool, 5> errors{}; ///< PV BOUT, RJC ERR, PV POVR, PV MOVR, AT ERR
    bool printKey = false;

    // From the parameter map, whether or not a row matched.
    bool textKey = false;
    bool listKey = false;
    bool zoomKey = false;
    QString speedText;

    bool operator==(const MainViewReading&) const = default;
};

/// The unit text of an input type and unit; empty when the unit is to stay as it is.
QString unitText(int inp, int unit);

/// Reads one meter: values with its decimals and its lamps; the printer-key fields, which come from
/// the parameter map, stay unset.
MainViewReading readMeterRow(const MeterReading& reading);

/// Reads the meter of targetMeter (the last entry with that address decides) and the printer registers.
MainViewReading readMainView(const MeterData& meters, const ParameterMap& parameters, int targetMeter);
