// The schematic's change tests.
#include "console/SchematicCache.h"

#include "console/SchematicGeometry.h"

bool SchematicCache::PressureChanged(int pump, float pressure)
{
    // Only pumps 1 and 2 have a cache slot (pump minus one). Any other pump number reports no
    // change, so it is never drawn.
    if (pump != 1 && pump != 2)
        return false;
    if (!painted)
        return true;
    std::optional<float>& cached = pressureCache[pump - 1];
    // A pressure that is not a number never equals anything, so its gauge is drawn on every refresh.
    if (cached && *cached == pressure)
        return false;
    // Storing the value drawn now lets the next refresh with the same pressure skip this gauge.
    cached = pressure;
    return true;
}

bool SchematicCache::ValveChanged(int valve, int position)
{
    if (valve != 1 && valve != 2)
        return false;
    if (!painted)
        return true;
    std::optional<int>& cached = valveCache[valve - 1];
    if (cached && *cached == position)
        return false;
    cached = position;
    return true;
}

bool SchematicCache::pairChanged(std::optional<Pair>& cache, float setpoint, float temperature)
{
    // Both values must match exactly as floats; a change in either the setpoint or the temperature
    // redraws the panel.
    if (cache && cache->first == setpoint && cache->second == temperature)
        return false;
    cache = Pair {setpoint, temperature};
    return true;
}

bool SchematicCache::ColumnChanged(float setpoint, float temperature)
{
    // Short-circuit: while nothing is painted, pairChanged is not called, so the old pair stays
    // cached.
    return !painted || pairChanged(columnCache, setpoint, temperature);
}

bool SchematicCache::ReactorChanged(float setpoint, float temperature)
{
    return !painted || pairChanged(reactorCache, setpoint, temperature);
}

int SchematicCache::AdvanceSyringe(int pump, int motion, int levelCount)
{
    if (pump != 1 && pump != 2)
        return -1;
    // Each pump keeps its own step, starting at -1, and it is fed back into NextSyringeStep on
    // every call. An invalid pump returns -1 and leaves both steps untouched.
    int& step = syringeStep[pump - 1];
    step = SchematicGeometry::NextSyringeStep(step, motion, levelCount);
    return step;
}
