#pragma once
#include "monitor/AlarmTypes.h"

#include <QRect>

class QPainter;

/// Draws an alarm type as a small diagram: the measured quantity along the bottom, the alarm point
/// (and the set value for deviation types) marked on it, the side where the alarm is on shaded red
/// with the output drawn high there, and a badge for standby or latching.
void drawAlarmPicture(QPainter& p, const QRect& area, const AlarmTypes::Type& type);
/// The heater break picture: a heater coil with a break and the current it no longer draws.
void drawHeaterBreakPicture(QPainter& p, const QRect& area);
