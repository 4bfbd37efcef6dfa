#pragma once
#include "meters/MeterReading.h"
#include "monitor/MainViewReading.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

/// readMainView for the main view's refresh tick. The tick comes 20 times a second and the selected
/// meter's data a few times at most, so the reading is worked out again only when something it is
/// made of moved: the selected address, the registers of the rows with that address, the printer
/// registers. Knows nothing of widgets.
class MainViewReader {
public:
    /// The reading of the data as it is now, or nullopt when it is made of the same inputs as the one
    /// the previous call returned.
    std::optional<MainViewReading> readIfChanged(const MeterData& meters, const ParameterMap& parameters,
                                                 int targetMeter);

private:
    struct Registers {
        std::array<int, MeterReading::kValues> raw{};
        quint32 known = 0;
        bool operator==(const Registers&) const = default;
    };
    struct Inputs {
        int targetMeter = 0;
        std::vector<Registers> rows;                  ///< every row with the selected address, in roster order
        std::array<std::optional<qint64>, 4> printer; ///< registers 502, 503, 505, 506
        bool operator==(const Inputs&) const = default;
    };

    std::optional<Inputs> m_last;
};
