// The column oven: a heater with a cooling door, a cooling fan and a recirculation fan.
#pragma once

#include "instrument/cHeater.h"

class cColumn final : public cHeater {
public:
    cColumn() : cHeater(1) {}

    bool SetTemperature(float setpoint) override;
    bool bSetHeaterSetpoint(float setpoint) override;
    bool bTemperatureControlOn() override;
    bool bTemperatureControlOff() override;

    bool OpenDoor();
    bool CloseDoor();
    bool CoolingFanOn();
    bool CoolingFanOff();
    bool RecirculationFanOn();
    bool RecirculationFanOff();

    bool bDoorOpen = false;
    bool bCoolingFanOn = false;
    bool bMiscIO6 = false;

private:
    bool sendSwitch(quint8 code, bool on, const char* logText);
};
