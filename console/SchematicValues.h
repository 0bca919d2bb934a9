// The instrument values the schematic shows, read once per paint from the instrument model, the run
// engine and the settings.
#pragma once

#include <array>

class CConfiguration;
class CQuellantAPI;
class TInstrumentModule;

struct SchematicValues {
    struct Pump {
        float pressure = -1000.0f;  // psi
        float flowRate = 0.0f;      // ml/min
        float position = -1000.0f;  // ml
        bool positionKnown = false;
        int motion = 2;             // 0 refilling, 1 emptying, 2 not moving
        bool flushSelected = false;
    };
    struct Heater {
        float temperature = -1000.0f;
        float setpoint = -1000.0f;
        bool controlOn = false;
    };

    // Reads everything the paint needs. Asking a pump whether its position is known also lets the link
    // search for the instrument while it is down, so pump 2 is asked only on the two-pump layout, where
    // its syringe is drawn.
    static SchematicValues read(CQuellantAPI& api, const TInstrumentModule& engine, const CConfiguration& configuration);

    bool singlePump = false;
    std::array<Pump, 2> pumps;     // index 0 pump 1
    std::array<int, 2> valves {7, 7};
    Heater column;
    Heater reactor;
    bool flushMethod = false;
    bool pressureInBar = false;
    int pressureScale = 500;
    int pumpVolume = 70;
};
