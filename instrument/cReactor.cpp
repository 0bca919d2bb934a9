// The reactor's heater commands, each followed by a reactor status request.
#include "instrument/cReactor.h"

#include "instrument/CQuellantAPI.h"
#include "records/CLogFile.h"

bool cReactor::SetTemperature(float setpoint)
{
    // Stores the set point and sends it with control on only while the instrument is enabled, then
    // asks for the reactor status.
    return sendSetpoint(setpoint, "cReactor::SetReactorTemperature at %f");
}

bool cReactor::bSetHeaterSetpoint(float)
{
    // Returns false, where the base returns true.
    owner->logFile().Log("Command Reactor::SetHeaterSetpoint not implemented");
    return false;
}

bool cReactor::bTemperatureControlOn()
{
    // Resends the stored Setpoint; before any set point that is the initial -1000.
    return sendTemperatureControl(true, Setpoint, "cReactor::TemperatureControlOn at %f");
}

bool cReactor::bTemperatureControlOff()
{
    return sendTemperatureControl(false, Setpoint, "cReactor::TemperatureControlOff at %f");
}
