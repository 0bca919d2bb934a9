// Timetable arithmetic of a run.
#include "instrument/RunTimetable.h"

#include "records/CMethod.h"

#include <algorithm>

namespace {
constexpr float FullSyringeMl = 70.0f;
// A method that pumps only from its timetable also needs the line from the valve filled.
constexpr float PrimingReserveMl = 3.0f;

float valueAt(const TimetableColumn& column, int row)
{
    return row >= 0 && row < column.values.size() ? column.values.at(row) : 0.0f;
}

// The whole second of a row time given in minutes.
qint64 rowSecond(const TimetableColumn& times, int row)
{
    return qint64(valueAt(times, row) * 60.0f);
}
} // namespace

int FindTimetableRowAtOrBefore(const TimetableColumn& times, qint64 e)
{
    int found = -1;
    qint64 foundSecond = 0;
    for (int i = 0; i < times.values.size(); ++i) {
        const qint64 s = rowSecond(times, i);
        if (s < 0 || s > e)
            continue;
        if (found < 0 || s >= foundSecond) {
            found = i;
            foundSecond = s;
        }
    }
    return found;
}

int FindTimetableRowAfter(const TimetableColumn& times, qint64 e)
{
    int found = -1;
    qint64 foundSecond = 0;
    for (int i = 0; i < times.values.size(); ++i) {
        const qint64 s = rowSecond(times, i);
        if (s < 0 || s <= e)
            continue;
        if (found < 0 || s < foundSecond) {
            found = i;
            foundSecond = s;
        }
    }
    return found;
}

float GetColumnSetpointAt(const CMethod& method, qint64 e, bool& ramping)
{
    ramping = false;
    const TimetableColumn& times = method.ColumnTimeTT;
    if (times.values.isEmpty())
        return method.ColumnTValue;
    const int c = FindTimetableRowAtOrBefore(times, e);
    const int d = FindTimetableRowAfter(times, e);
    // The interpolation uses the row times as given, not cut to whole seconds.
    float t0 = 0.0f;
    float T0 = method.ColumnTValue;
    if (c >= 0) {
        T0 = valueAt(method.ColumnTempTT, c);
        t0 = valueAt(times, c) * 60.0f;
    }
    float t1 = t0;
    float T1 = T0;
    if (d >= 0) {
        T1 = valueAt(method.ColumnTempTT, d);
        t1 = valueAt(times, d) * 60.0f;
    }
    if (t1 == t0)
        return T0;
    ramping = true;
    // A row time that is no whole second puts e up to a second before the row's own time: the line
    // through the two rows would lead out past them there, so the ramp stays between their temperatures.
    const float ramped = T0 + (T1 - T0) / (t1 - t0) * (float(e) - t0);
    return std::clamp(ramped, std::min(T0, T1), std::max(T0, T1));
}

float RefillVolume(const CMethod& method, int pump, float extraMinutes)
{
    if (pump != 0 && pump != 1)
        return FullSyringeMl;
    const float baseFlow = pump == 0 ? method.Pump1FlowValue : method.Pump2FlowValue;
    const float runMinutes = method.RuntimeValue;
    if (runMinutes == 0.0f)
        return FullSyringeMl;
    const TimetableColumn& flows = pump == 0 ? method.Pump1FlowTT : method.Pump2FlowTT;
    float volume = baseFlow * extraMinutes;
    float previousFlow = baseFlow;
    float previousTime = 0.0f;
    for (int i = 0; i < method.PumpTimeTT.values.size(); ++i) {
        const float t = method.PumpTimeTT.values.at(i);
        volume += previousFlow * (t - previousTime);
        previousFlow = valueAt(flows, i);
        previousTime = t;
    }
    if (runMinutes > previousTime)
        volume += previousFlow * (runMinutes - previousTime);
    if (baseFlow == 0.0f && volume != 0.0f)
        volume += PrimingReserveMl;
    return volume;
}
