// The model's own senders: the status poll's requests and the pressure units of the instrument display.
#include "instrument/CQuellantAPI.h"

#include "instrument/UsbCode.h"

// Every sender here returns false whether or not the report reached the queue, so a caller cannot
// learn from the result that a request went out.
bool CQuellantAPI::sendGetStatus()
{
    queueCommand(newCommand(GET_STATUS), "CQuellantAPI::sendGetStatus");
    return false;
}

bool CQuellantAPI::sendGetMiscIO()
{
    queueCommand(newCommand(GET_MISC_IO), "CQuellantAPI::sendGetMiscIO");
    return false;
}

bool CQuellantAPI::GetFirmwareVersion()
{
    queueCommand(newCommand(GET_FIRMWARE_VERSION), "GetFirmwareVersion");
    return false;
}

bool CQuellantAPI::sendGetFactoryConfigurationRequest()
{
    queueCommand(newCommand(GET_FACTORY_CONFIGURATION), "CQuellantAPI::sendGetFactoryConfigurationRequest");
    return false;
}

bool CQuellantAPI::sendGetReactorStatus()
{
    // Reactor and column share the request code and differ only in byte 2, the heater's
    // HeaterIndex; the rest of the report stays zero from newCommand.
    UsbReport report = newCommand(GET_HEATER_STATUS);
    report[2] = quint8(reactor.HeaterIndex);
    queueCommand(report, "CQuellantAPI::sendGetReactorStatus");
    return false;
}

bool CQuellantAPI::sendGetColumnStatus()
{
    UsbReport report = newCommand(GET_HEATER_STATUS);
    report[2] = quint8(column.HeaterIndex);
    queueCommand(report, "CQuellantAPI::sendGetColumnStatus");
    return false;
}

bool CQuellantAPI::GetUserConfiguration()
{
    queueCommand(newCommand(GET_USER_CONFIGURATION), "CQuellantAPI::GetUserConfiguration");
    return false;
}

bool CQuellantAPI::SetPressureUnits(int units)
{
    UsbReport report = newCommand(SET_PRESSURE_UNITS);
    // Only the low byte is sent: 0 asks for psi and 1 for bar, while a value such as 256 would go
    // out as 0.
    report[2] = quint8(units);
    // The log line carries the requested units, so each change of units can be traced in the log.
    queueCommand(report, QString::asprintf("CQuellantAPI::SetPressureUnits to %d", units));
    return false;
}
