#pragma once
#include "viewer/SelectedRange.h"
#include "viewer/ViewerSettings.h"

/// The program-wide records of VZ3_GView in one object, created by the main window and handed by
/// reference to the windows and commands that need them. Plain data.
struct ViewerContext {
    /// The time window and its samples; it holds the loaded SampleStore.
    SelectedRange range;
    HsmSettings hsm;
    DisplayEnableTable displayEnable;
    SeriesColorTable seriesColors;
    int yDecimals = 1;
    int xLabelAngle = 0;

    const SampleStore& store() const { return *range.store(); }
    /// A file has been loaded (even one without an acceptable line).
    bool hasFile() const { return !store().FilePath.isEmpty(); }
    /// The loaded file has at least one sample.
    bool hasSamples() const { return !store().FirstTime().isEmpty(); }
};
