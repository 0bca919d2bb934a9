// The heater base: the set-point store and the temperature-control report both heaters send.
#include "instrument/cHeater.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/UsbCode.h"
#include "records/CLogFile.h"

// The base keeps the set point only and reports success; cReactor's override sends it to the
// instrument instead.
bool cHeater::SetTemperature(float setpoint)
{
    Setpoint = setpoint;
    return true;
}

bool cHeater::bSetHeaterSetpoint(float)
{
    // The missing command is only logged and still reports true, where cReactor's override returns
    // false.
    owner->logFile().Log("Command cHeater::bSetHeaterSetpoint not implemented");
    return true;
}

bool cHeater::sendTemperatureControl(bool controlOn, float setpoint, const char* logFormat)
{
    UsbReport report = owner->newCommand(SET_TEMPERATURE_CTL);
    // Byte 2 picks the heater, byte 3 switches control on (1) or off (0), and the set point is
    // written as a float from offset 4.
    report[2] = quint8(HeaterIndex);
    report[3] = controlOn ? 1 : 0;
    owner->putFloat(report, 4, setpoint);
    owner->queueCommand(report, QString::asprintf(logFormat, setpoint));
    // Index 1 is the column, so the column status follows; any other index asks for the reactor
    // status.
    if (HeaterIndex == 1)
        owner->sendGetColumnStatus();
    else
        owner->sendGetReactorStatus();
    return false;
}

bool cHeater::sendSetpoint(float setpoint, const char* logFormat)
{
    // Stored before sending, so GetSetpoint shows the new value before the status answer; with the
    // instrument disabled this sends control off at the new set point.
    Setpoint = setpoint;
    return sendTemperatureControl(owner->isInstrumentEnabled(), setpoint, logFormat);
}
