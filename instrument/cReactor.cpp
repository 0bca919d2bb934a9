// The reactor's heater commands, each followed by a reactor status request.
#include "instrument/cReactor.h"

#include "instrument/CQuellantAPI.h"
#include "records/CLogFile.h"

bool cReactor::SetTemperature(float setpoint)
{
    Setpoint = setpoint;
    sendTemperatureControl(owner->isInstrumentEnabled(), setpoint, "cReactor::SetReactorTemperature at %f");
    owner->sendGetReactorStatus();
    return false;
}

bool cReactor::bSetHeaterSetpoint(float)
{
    owner->logFile().Log("Command Reactor::SetHeaterSetpoint not implemented");
    return false;
}

bool cReactor::bTemperatureControlOn()
{
    sendTemperatureControl(true, Setpoint, "cReactor::TemperatureControlOn at %f");
    owner->sendGetReactorStatus();
    return false;
}

bool cReactor::bTemperatureControlOff()
{
    sendTemperatureControl(false, Setpoint, "cReactor::TemperatureControlOff at %f");
    owner->sendGetReactorStatus();
    return false;
}
