// Everything a syringe drawing shows, worked out from the pump's values: the level count, the colour
// of each level segment (the moving marker included), the plunger and the value texts. Two equal looks
// draw the same pixels, so a refresh can leave a syringe whose look has not changed as it is.
#pragma once

#include "console/SchematicGeometry.h"
#include "console/SchematicValues.h"

#include <QString>
#include <array>

struct SyringeLook {
    // `step` is the marker's position after this paint's move (-1 for none).
    static SyringeLook make(const SchematicValues::Pump& pump, int levelCount, int step, bool flushMethod, int sizePercent);

    int levelCount = 0;
    bool known = false;                 // the plunger and the values are shown only for a known position
    std::array<int, SchematicGeometry::LevelSegments> colours {};
    QString volume;                     // empty when the position is not known
    QString flow;
    int sizePercent = 100;

    friend bool operator==(const SyringeLook&, const SyringeLook&) = default;
};
