// The schematic's banner on an instrument model, and instrument values for a schematic that is running
// normally.
#pragma once

#include "console/SchematicValues.h"
#include "console/CScreenInstrument.h"
#include "support/InstrumentRig.h"

#include <QColor>
#include <QImage>

// The schematic of a program: its banner on an instrument model, whose display echo goes to the link's
// queue.
struct ScreenRig {
    InstrumentRig rig {false};
    CScreenInstrument screen {rig.env.clock, rig.model.statusBarText};

    // A banner of a type that stays until replaced.
    void show(const QString& text, int type) { screen.ShowBannerTyped(text, -1, type); }
};

inline SchematicValues runningValues(bool singlePump)
{
    SchematicValues v;
    v.singlePump = singlePump;
    v.pumps[0] = {100.0f, 1.5f, 35.0f, true, 2, false};
    v.pumps[1] = {300.0f, 0.5f, 70.0f, true, 2, false};
    v.valves = {1, 5};
    v.column = {30.0f, 40.0f, true};
    v.reactor = {90.0f, 100.0f, false};
    return v;
}

inline QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}
