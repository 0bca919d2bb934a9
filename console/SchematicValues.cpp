// Reading the schematic's values.
#include "console/SchematicValues.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/TInstrumentModule.h"
#include "records/CConfiguration.h"

namespace {

SchematicValues::Pump readPump(cPump& pump, const CPumpProcedures& procedures, bool askPosition)
{
    SchematicValues::Pump p;
    p.pressure = pump.Pressure;
    p.flowRate = pump.FlowRate;
    p.position = pump.Position;
    // The && stops before bPositionKnown when askPosition is false, so positionKnown stays false
    // and the pump is never asked.
    p.positionKnown = askPosition && pump.bPositionKnown();
    p.motion = pump.GetMotion();
    p.flushSelected = procedures.bFlushSelected();
    return p;
}

SchematicValues::Heater readHeater(const cHeater& heater)
{
    return SchematicValues::Heater {heater.Temperature, heater.Setpoint, heater.bControlOn};
}

}

SchematicValues SchematicValues::read(CQuellantAPI& api, const TInstrumentModule& engine, const CConfiguration& configuration)
{
    SchematicValues v;
    // Read first, because whether pump 2 is asked depends on it.
    v.singlePump = engine.bSinglePumpSystem();
    v.pumps[0] = readPump(api.pump1, engine.Pump1Procedures, true);
    v.pumps[1] = readPump(api.pump2, engine.Pump2Procedures, !v.singlePump);
    v.valves = {api.valve1.ValvePosition, api.valve2.ValvePosition};
    v.column = readHeater(api.column);
    v.reactor = readHeater(api.reactor);
    v.flushMethod = engine.CurrentMethod.IsFlushMethod();
    // Any non-zero setting counts as bar.
    v.pressureInBar = configuration.bPressureInBar != 0;
    v.pressureScale = configuration.PressureScale;
    v.pumpVolume = configuration.PumpVolume;
    return v;
}
