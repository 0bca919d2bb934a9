// The column oven's commands: heater commands, each followed by a column status request, and the door
// and fans.
#include "instrument/cColumn.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/UsbCode.h"
#include "records/CLogFile.h"

bool cColumn::SetTemperature(float setpoint)
{
    return sendSetpoint(setpoint, "SetColumnTemperature at %f");
}

bool cColumn::bSetHeaterSetpoint(float)
{
    owner->logFile().Log("Command Column::bSetHeaterSetpoint not implemented");
    return false;
}

// Passes the stored Setpoint along with the on flag, and bTemperatureControlOff sends the same
// value with the flag cleared, so switching control does not change the set point.
bool cColumn::bTemperatureControlOn()
{
    return sendTemperatureControl(true, Setpoint, "cColumn::bTemperatureControlOn at %f");
}

bool cColumn::bTemperatureControlOff()
{
    return sendTemperatureControl(false, Setpoint, "cColumn::bTemperatureControlOff at %f");
}

// Fills parameter byte 2 of the report with 1 for on or 0 for off and queues the report instead of
// sending it, so the false result says nothing about delivery.
bool cColumn::sendSwitch(quint8 code, bool on, const char* logText)
{
    UsbReport report = owner->newCommand(code);
    report[2] = on ? 1 : 0;
    owner->queueCommand(report, logText);
    return false;
}

bool cColumn::OpenDoor()
{
    // The flag records the commanded state before the command is queued, not a door position the
    // instrument has confirmed; the cooling fan's flag works the same way.
    bDoorOpen = true;
    return sendSwitch(COLUMN_DOOR, true, "Cooling Column Door OPEN");
}

bool cColumn::CloseDoor()
{
    bDoorOpen = false;
    return sendSwitch(COLUMN_DOOR, false, "Cooling Column Door CLOSE");
}

bool cColumn::CoolingFanOn()
{
    bCoolingFanOn = true;
    return sendSwitch(COLUMN_COOLING_FAN, true, "Cooling Column Fan ON");
}

bool cColumn::CoolingFanOff()
{
    bCoolingFanOn = false;
    return sendSwitch(COLUMN_COOLING_FAN, false, "Cooling Column Fan OFF");
}

// Unlike the door and the cooling fan, the recirculation fan keeps no state flag.
bool cColumn::RecirculationFanOn()
{
    return sendSwitch(COLUMN_RECIRCULATION_FAN, true, "Recirculation Fan ON");
}

bool cColumn::RecirculationFanOff()
{
    return sendSwitch(COLUMN_RECIRCULATION_FAN, false, "Recirculation Fan OFF");
}
