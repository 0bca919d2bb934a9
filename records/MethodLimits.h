// The limits of the set points a method gives the instrument (column and reactor temperatures, pump
// flows, and the same in the timetables): the method editor saves no value beyond them, and the run
// engine loads no method that holds one, wherever the method came from.
#pragma once

#include <QString>

class CMethod;

namespace MethodLimits {
inline constexpr int ColumnTemperatureLowest = 30;   // °C
inline constexpr int ColumnTemperatureHighest = 75;
inline constexpr int ReactorTemperatureLowest = 30;  // °C
inline constexpr int ReactorTemperatureHighest = 130;
inline constexpr double FlowLowest = 0.05;           // ml/min; 0 stops the pump and is allowed too
inline constexpr double FlowHighest = 1.5;
} // namespace MethodLimits

// All bounds are inclusive; a value that is no number (NaN) lies within none.
bool ColumnTemperatureInRange(double degrees);
bool ReactorTemperatureInRange(double degrees);
// 0, or between the two flow bounds. A flow read as a float is widened before the compare, so that a
// typed 0.05, whose float lies a little above it, passes.
bool FlowInRange(double mlPerMinute);

// The ranges as the messages give them: "between 30 and 75 °C", "between 30 and 130 °C", and
// "between 0.05 and 1.5 ml/min" written with the operator's decimal separator.
QString ColumnTemperatureRangeText();
QString ReactorTemperatureRangeText();
QString FlowRangeText(const QString& decimalSeparator);

// The first set point of a method loaded from the store that lies beyond the limits, in the order of
// the method editor's checks (column, reactor, pump 1 and pump 2 flows, then each pump timetable row's
// two flows, then each column timetable row's temperature), described with the text the editor shows
// for it, for example "Column Timetable, line 2: Column Temperature is \"200\"; it should be between
// 30 and 75 °C."; empty when every set point lies within. The parsed values are what is judged, as
// they are what the run engine sends.
QString FirstSetpointBeyondLimits(const CMethod& method, const QString& decimalSeparator);
