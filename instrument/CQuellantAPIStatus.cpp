// The decoders of the instrument's responses. The layouts are fixed byte offsets from the start position
// (2 for every response); a decoder first makes sure its whole layout lies inside the report, so no
// start position can make it read past the 65 bytes.
#include "instrument/CQuellantAPI.h"

#include "instrument/UsbCode.h"
#include "records/CLogFile.h"

namespace {
// Whether a layout whose last byte is `lastByte` at start position 2 still fits from start position n.
bool layoutFits(int n, int lastByte)
{
    return n >= 0 && n - 2 + lastByte < UsbReportLength;
}

bool flag(quint8 byte)
{
    return byte == 1;
}

// Text of at most `maxLength` 8-bit characters from `at`, ending at the first zero byte.
QByteArray text(const UsbReport& report, int at, int maxLength)
{
    QByteArray result;
    for (int i = 0; i < maxLength && report[at + i] != 0; ++i)
        result.append(char(report[at + i]));
    return result;
}
} // namespace

void CQuellantAPI::decodePump(cPump& pump, const UsbReport& report, int at)
{
    pump.State = report[at];
    pump.FlowDirection = report[at + 1];
    pump.FlowRate = getFloat(report, at + 2);
    pump.Position = getFloat(report, at + 6);
    pump.Pressure = getFloat(report, at + 10);
    pump.Sensor1State = flag(report[at + 14]);
    pump.Sensor2State = flag(report[at + 15]);
}

void CQuellantAPI::decodeValve(cValve& valve, const UsbReport& report, int at)
{
    valve.ValveState = report[at];
    valve.ValvePosition = report[at + 1];
    valve.Sensor1State = flag(report[at + 2]);
    valve.Sensor2State = flag(report[at + 3]);
}

void CQuellantAPI::processStatusResponse(const UsbReport& report, int n)
{
    if (!layoutFits(n, 57)) {
        log.Log("ERROR: Exception in CQuellantAPI::processStatusResponse");
        UpdateLinkCounter(false);
        return;
    }
    const int s = n - 2;
    bScreenPresent = flag(report[s + 2]);
    // Without the display bytes 3 and 4 mean nothing, but the offsets after them stay the same.
    if (bScreenPresent) {
        ScreenFirmwareVersion[0] = report[s + 3];
        ScreenFirmwareVersion[1] = report[s + 4];
    }
    decodePump(pump1, report, s + 5);
    decodeValve(valve1, report, s + 21);
    decodePump(pump2, report, s + 25);
    decodeValve(valve2, report, s + 41);
    reactor.Temperature = getFloat(report, s + 45);
    column.Temperature = getFloat(report, s + 49);
    column.HeaterTemperature = getFloat(report, s + 53);
    reactor.HeaterState = report[s + 57];
    UpdateLinkCounter(true);
    countStatusResponse();

    for (cValve* valve : {&valve1, &valve2})
        if (valve->ValveState == 10 || valve->ValveState == 15)
            valve->RequestHomeData();
}

void CQuellantAPI::countStatusResponse()
{
    qint64 waiting = 0;
    for (const UsbReport& command : link.CommandQueue)
        waiting += command[1] == GET_STATUS ? 1 : 0;
    StatusCounter = StatusRequestCount - waiting;
}

void CQuellantAPI::processTemperatureCtlData(const UsbReport& report, int n)
{
    const int s = n - 2;
    cHeater* heater = nullptr;
    if (layoutFits(n, 7)) {
        if (report[s + 2] == 0)
            heater = &reactor;
        else if (report[s + 2] == 1)
            heater = &column;
    }
    if (!heater) {
        log.Log("ERROR: Exception in CQuellantAPI::processTemperatureCtlData");
        UpdateLinkCounter(false);
        return;
    }
    heater->bControlOn = flag(report[s + 3]);
    heater->Setpoint = getFloat(report, s + 4);
}

void CQuellantAPI::processMiscIOStatus(const UsbReport& report, int n)
{
    if (!layoutFits(n, 6)) {
        log.Log("ERROR: CQuellantAPI::processMiscIOStatus(): Failed to interpret MiscIOStatus.");
        return;
    }
    const int s = n - 2;
    column.bDoorOpen = flag(report[s + 2]);
    RemoteInput = flag(report[s + 3]);
    bMiscIO4 = flag(report[s + 4]);
    column.bCoolingFanOn = flag(report[s + 5]);
    column.bMiscIO6 = flag(report[s + 6]);
}

void CQuellantAPI::processSystemConfiguration(const UsbReport& report, int n)
{
    if (!layoutFits(n, 19)) {
        log.Log("ERROR: CQuellantAPI::processSystemConfiguration: Failed to interpret Serial Number.");
        return;
    }
    const int s = n - 2;
    SerialNumber = QString::fromLatin1(text(report, s + 2, 16));
    ACLineFrequency = report[s + 18];
    bOnePumpSystem = flag(report[s + 19]);
    log.Log(QString::asprintf("CQuellantAPI::processSystemConfiguration: Serial number: %s; AC Line Frequency %s; "
                              "OnePump: %d",
                              SerialNumber.toUtf8().constData(), ACLineFrequency == 1 ? "50 Hz" : "60 Hz",
                              bOnePumpSystem ? 1 : 0));
    bConfigurationChanged = true;
}

void CQuellantAPI::processAnalogInputData(const UsbReport& report, int n)
{
    if (!layoutFits(n, 33)) {
        log.Log("ERROR: CQuellantAPI::processAnalogInputData: Failed to process AnalogInputData!");
        return;
    }
    for (int i = 0; i < 8; ++i)
        AnalogInputs[i] = getInt32(report, n + 4 * i);
}

void CQuellantAPI::processMotorStatus(const UsbReport&, int n)
{
    // Motor 0 valve 1, 1 pump 1, 2 valve 2, 3 pump 2, then an int16, a flag, a float and an int32. The
    // program has no use for them; the layout is only checked.
    if (!layoutFits(n, 13))
        log.Log("ERROR: CQuellantAPI::processMotorStatus: Failed to process MotorStatus response!");
}

void CQuellantAPI::processValveHomeData(const UsbReport& report, int n)
{
    // Valve, position, a flag and five int32 values: diagnostic data the program does not keep. A valve
    // byte other than 0 or 1 ends the parse.
    if (!layoutFits(n, 2) || (report[n] <= 1 && !layoutFits(n, 24)))
        log.Log("ERROR: CQuellantAPI::processValveHomeData: Failed to process ValveHomeData response!");
}

void CQuellantAPI::processTemperatureCtlVariables(const UsbReport& report, int n)
{
    if (!layoutFits(n, 25)) {
        log.Log("ERROR: Exception in CQuellantAPI::processTemperatureCtlVariables");
        UpdateLinkCounter(false);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        column.ControlVariables[i] = getFloat(report, n + 4 * i);
        reactor.ControlVariables[i] = getFloat(report, n + 12 + 4 * i);
    }
}

void CQuellantAPI::processUserConfiguration(const UsbReport& report, int n)
{
    if (!layoutFits(n, 18)) {
        log.Log("ERROR: CQuellantAPI::processUserConfiguration: Failed to interpret User Configuration.");
        return;
    }
    const int s = n - 2;
    DeviceLabel = text(report, s + 2, 16);
    DevicePressureUnits = report[s + 18];
    log.Log(QString::asprintf("CQuellantAPI::processUserConfiguration: Instrument Label: %s, Pressure Units: %d",
                              QString::fromLatin1(DeviceLabel).toUtf8().constData(), DevicePressureUnits));
    bConfigurationChanged = true;
}
