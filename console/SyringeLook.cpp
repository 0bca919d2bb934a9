// A syringe's look.
#include "console/SyringeLook.h"

SyringeLook SyringeLook::make(const SchematicValues::Pump& pump, int levelCount, int step, bool flushMethod, int sizePercent)
{
    SyringeLook look;
    look.levelCount = levelCount;
    look.known = pump.positionKnown;
    look.sizePercent = sizePercent;
    // Every one of the 14 segments gets a colour even for an unknown position, where each index is
    // 0.
    for (int i = 0; i < SchematicGeometry::LevelSegments; ++i)
        look.colours[i] = SchematicGeometry::LevelSegmentColourIndex(i, pump.positionKnown, step, pump.flushSelected,
                                                                     levelCount, flushMethod);
    // The texts stay empty for an unknown position, so stale readings cannot make two such looks
    // differ.
    if (look.known) {
        look.volume = SchematicGeometry::SyringeVolumeText(pump.position);
        look.flow = SchematicGeometry::SyringeFlowText(pump.flowRate);
    }
    return look;
}
