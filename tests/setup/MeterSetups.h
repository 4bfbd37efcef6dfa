#pragma once
#include "setup/SettingsRegisters.h"

#include <QMap>

/// Settings of a J thermocouple meter in °C with tenths: every settings register, most of them 0.
inline QMap<int, int> jSetup()
{
    QMap<int, int> v;
    for (const SettingsRegister& r : SettingsRegisters::all())
        v[r.reg] = 0;
    v[300] = 1;
    v[301] = 1500;
    v[302] = 2000;
    v[303] = 2500;
    for (int set = 0; set < 3; ++set) {
        v[310 + 10 * set] = 50;
        v[311 + 10 * set] = 120;
        v[312 + 10 * set] = 30;
    }
    v[318] = 4000;
    v[328] = 9999;
    v[410] = 1;
    v[411] = 2;
    v[416] = 1700;
    v[602] = 20;
    v[604] = 5;
    v[607] = 1000;
    v[610] = 3;
    v[612] = 9999;
    v[613] = -1999;
    v[614] = 1;
    v[615] = 9999;
    v[616] = -1999;
    v[619] = 1;
    return v;
}
