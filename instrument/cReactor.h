// The reactor heater.
#pragma once

#include "instrument/cHeater.h"

class cReactor final : public cHeater {
public:
    // Heater index 0 makes every heater command address the reactor and ask for reactor status.
    cReactor() : cHeater(0) {}

    bool SetTemperature(float setpoint) override;
    bool bSetHeaterSetpoint(float setpoint) override;
    bool bTemperatureControlOn() override;
    bool bTemperatureControlOff() override;
};
