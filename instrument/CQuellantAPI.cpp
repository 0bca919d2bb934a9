// The instrument model: construction, queueing, report bytes, the response dispatch, the link check,
// the link counter and the status poll.
#include "instrument/CQuellantAPI.h"

#include "instrument/UsbCode.h"
#include "records/CLogFile.h"

#include <algorithm>
#include <bit>

CQuellantAPI::CQuellantAPI(const PlatformServices& services, CLogFile& log, const CConfiguration& configuration)
    : link(services.scheduler, services.clock, log, configuration), services(services), log(log), configuration(configuration)
{
    pump1.owner = this;
    pump2.owner = this;
    valve1.owner = this;
    valve2.owner = this;
    column.owner = this;
    reactor.owner = this;
    statusBarText.owner = this;
    link.owner = this;
}

bool CQuellantAPI::initInstrumentAPI()
{
    pump1.PumpNumber = 0;
    pump2.PumpNumber = 1;
    valve1.ValveNumber = 0;
    valve2.ValveNumber = 1;
    link.OnCreate();
    SerialNumber = "N/A";
    return false;
}

bool CQuellantAPI::enqueueCommand(const UsbReport& report)
{
    link.CommandQueue.append(report);
    if (report[1] == GET_STATUS)
        ++StatusRequestCount;
    return false;
}

int CQuellantAPI::padReport(UsbReport& report, int n) const
{
    for (int i = qMax(n, 0); i < UsbReportLength; ++i)
        report[i] = 0;
    return 0;
}

namespace {
// Little-endian unsigned value of `size` bytes at `position`; 0 when it would not lie inside the report.
quint32 littleEndian(const UsbReport& report, int position, int size)
{
    if (position < 0 || position > UsbReportLength - size)
        return 0;
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | report[position + i];
    return value;
}

quint8 byteOf(quint32 value, int index)
{
    return (index >= 0 && index < 4) ? quint8(value >> (8 * index)) : 0;
}
} // namespace

float CQuellantAPI::getFloat(const UsbReport& report, int position) const
{
    return std::bit_cast<float>(littleEndian(report, position, 4));
}

quint8 CQuellantAPI::getFloatByte(float value, int index) const
{
    return byteOf(std::bit_cast<quint32>(value), index);
}

qint32 CQuellantAPI::getInt32(const UsbReport& report, int position) const
{
    return qint32(littleEndian(report, position, 4));
}

quint8 CQuellantAPI::getInt32Byte(qint32 value, int index) const
{
    return byteOf(quint32(value), index);
}

qint16 CQuellantAPI::getInt16(const UsbReport& report, int position) const
{
    return qint16(quint16(littleEndian(report, position, 2)));
}

quint8 CQuellantAPI::getInt16Byte(qint16 value, int index) const
{
    return index < 2 ? byteOf(quint16(value), index) : 0;
}

UsbReport CQuellantAPI::newCommand(quint8 code) const
{
    UsbReport report;
    padReport(report, 0);
    report[0] = 0;
    report[1] = code;
    return report;
}

void CQuellantAPI::putFloat(UsbReport& report, int position, float value) const
{
    for (int i = 0; i < 4; ++i)
        report[position + i] = getFloatByte(value, i);
}

void CQuellantAPI::queueCommand(const UsbReport& report, const QString& logText)
{
    enqueueCommand(report);
    log.Log("Enqueued command " + logText);
}

bool CQuellantAPI::homeDataWaiting(int valve) const
{
    return link.CommandQueue.contains([valve](const UsbReport& command) {
        return command[1] == GET_VALVE_HOME_DATA && command[2] == valve;
    });
}

void CQuellantAPI::checkAcknowledge(const UsbReport& report)
{
    if (report[2] != 1)
        log.Log(QStringLiteral("Error response from system: ") + usbCodeName(report[1]));
}

void CQuellantAPI::logNotImplemented(int code)
{
    log.Log(QStringLiteral("Command %1 not implemented yet.").arg(QLatin1String(usbCodeName(code))));
}

void CQuellantAPI::processFirmwareVersion(const UsbReport& report)
{
    FirmwareVersion[1] = report[2];
    FirmwareVersion[0] = report[3];
    log.Log(QString::asprintf("Firmware Version reported: %d.%d", FirmwareVersion[0], FirmwareVersion[1]));
    link.bNewConnection = false;
}

void CQuellantAPI::processUSBResponse(const UsbReport& report)
{
    const int code = report[1];
    // A report of code 0 is no answer at all; the link ends the exchange itself.
    if (code == 0)
        return;
    link.bWaitingForResponse = false;
    answeredSinceLoss = true;

    switch (code) {
    case 1:
        break;
    case INVALID_CMD_RESPONSE:
    case INVALID_PARAMETER_RESPONSE:
        log.Log(QStringLiteral("Invalid command response from system: ") + usbCodeName(code));
        break;
    case GET_FIRMWARE_VERSION:
        processFirmwareVersion(report);
        break;
    case GET_STATUS:
        processStatusResponse(report, 2);
        break;
    case MTR_START:
    case MTR_STOP:
    case MTR_RESET:
        checkAcknowledge(report);
        break;
    case GET_HEATER_STATUS:
        processTemperatureCtlData(report, 2);
        break;
    case SET_TEMPERATURE_CTL:
    case COLUMN_COOLING_FAN:
    case COLUMN_RECIRCULATION_FAN:
    case COLUMN_DOOR:
        checkAcknowledge(report);
        break;
    case GET_MISC_IO:
        processMiscIOStatus(report, 2);
        break;
    case GET_FACTORY_CONFIGURATION:
        processSystemConfiguration(report, 2);
        break;
    case SET_BRD_SERIAL_NO:
    case PUMP_START:
    case PUMP_STOP:
    case SET_VALVE_POSITION:
    case VALVE_INITIALIZE:
    case VALVE_STOP:
        checkAcknowledge(report);
        break;
    case ANALOG_INPUTS:
        processAnalogInputData(report, 2);
        break;
    case GET_MOTOR_STATUS:
        processMotorStatus(report, 2);
        break;
    case GET_VALVE_HOME_DATA:
        processValveHomeData(report, 2);
        break;
    case SET_STATUS_BAR_COLORS:
    case SET_STATUS_BAR_TEXT:
        checkAcknowledge(report);
        break;
    case TEMPERATURE_CTL_VARIABLES:
        processTemperatureCtlVariables(report, 2);
        break;
    case GO_TO_BOOTLOADER_MODE:
        checkAcknowledge(report);
        break;
    case MOVE_PUMP_TO_VOLUME:
    case GET_TEMP_CALIBRATION_DATA:
    case SET_TEMP_CALIBRATION_DATA:
        logNotImplemented(code);
        break;
    case GET_USER_CONFIGURATION:
        processUserConfiguration(report, 2);
        break;
    case SET_USER_CONFIGURATION:
        logNotImplemented(code);
        break;
    case GET_PRESSURE_UNITS:
        checkAcknowledge(report);
        logNotImplemented(code);
        break;
    case SET_PRESSURE_UNITS:
        checkAcknowledge(report);
        break;
    default:
        // 6 and everything above 36.
        log.Log("CQuellantAPI::processUSBResponse: Unknown response from system: Communications Error");
        break;
    }
}

bool CQuellantAPI::checkConnection()
{
    // A device closed after an exchange it left unanswered still counts as connected until its next
    // try, but what was counted of its status is over; the search waits for that try's turn.
    if (!link.IsConnected() || !link.MyDeviceDetected) {
        LinkCounter = 0;
        goodStatusInARow = 0;
        link.EnsureConnected();
    }
    // A dropped command is as good as a link that went down: the procedure that sent it would wait for
    // its effect for ever. It counts so until the tick has ended what ran (acknowledgeLinkLoss). And a
    // device that is found is not yet an instrument that answers: one that fails every write, or never
    // answers, would be taken as back at every search, and the commands that shut it down would be
    // dropped again each time.
    if (link.commandsDropped || !answeredSinceLoss) {
        LinkCounter = 0;
        goodStatusInARow = 0;
        return false;
    }
    return link.IsConnected();
}

void CQuellantAPI::acknowledgeLinkLoss()
{
    link.acknowledgeDroppedCommands();
    answeredSinceLoss = false;
}

void CQuellantAPI::UpdateLinkCounter(bool good)
{
    goodStatusInARow = good ? std::min(goodStatusInARow + 1, 100) : 0;
    // -1000 (nothing reported yet) and a missing sensor both read far below -10 degrees.
    if (good && reactor.Temperature > -10.0f && column.Temperature > -10.0f) {
        if (LinkCounter < 100)
            ++LinkCounter;
    } else {
        LinkCounter = 0;
    }
}

void CQuellantAPI::pollInstrument()
{
    sendGetStatus();
    sendGetMiscIO();
    if (link.bNewConnection) {
        GetFirmwareVersion();
        sendGetFactoryConfigurationRequest();
        sendGetReactorStatus();
        sendGetColumnStatus();
        GetUserConfiguration();
        link.bNewConnection = false;
    }
}
