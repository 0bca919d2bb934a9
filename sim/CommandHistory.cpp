// Decoding of the received commands into readable lines.
#include "sim/CommandHistory.h"

#include "sim/SimProtocol.h"
#include "sim/SimulatedDisplay.h"

#include <algorithm>

using namespace SimProtocol;

namespace {

// Byte 1 reads ON and 0 reads OFF; any other value prints as "value N", so a malformed byte stays
// visible in the line instead of being read as either state.
QString onOff(int b)
{
    return b == 1 ? QStringLiteral("ON") : b == 0 ? QStringLiteral("OFF") : QString::asprintf("value %d", b);
}

QString heaterName(int b)
{
    // A byte matching neither heater constant keeps its number, e.g. 5 gives "HEATER5".
    return b == ReactorHeater ? QStringLiteral("REACTOR") : b == ColumnHeater ? QStringLiteral("COLUMN")
                                                                              : QString::asprintf("HEATER%d", b);
}

// Reads at most 16 characters from bytes 2 to 17 and stops at the first zero byte, each byte taken
// as one UTF-16 code unit; bytes 'A', 'B', 0 give "AB".
QString text16(const SimReport::Bytes& r)
{
    QString s;
    for (int i = 2; i < 18 && r[i] != 0; ++i)
        s.append(QChar(char16_t(r[i])));
    return s;
}

} // namespace

void CommandHistory::add(qint64 atMs, const SimReport::Bytes& report, bool carriedOut, bool answered,
                         const QString& violation, bool late)
{
    // Drops the oldest entry before adding, so the deque never holds more than `limit`.
    // `setCapacity` keeps the size at or below `limit`, so one pop is enough.
    if (items.size() >= limit)
        items.pop_front();
    // The line is decoded once, here, and stored with a copy of the raw report.
    items.push_back({atMs, report[1], describe(report), carriedOut, answered, report, violation, late});
    // Violations go to a separate list that neither the capacity nor `clear()` trims. A violation
    // therefore outlives its entry.
    if (!violation.isEmpty())
        violationLines << items.back().text + QStringLiteral(": ") + violation;
}

void CommandHistory::setCapacity(size_t entries)
{
    // A capacity of zero is raised to one; shrinking drops entries from the front, the oldest
    // first.
    limit = std::max<size_t>(entries, 1);
    while (items.size() > limit)
        items.pop_front();
}

QStringList CommandHistory::takeViolations()
{
    QStringList taken;
    // The swap hands over the list and leaves it empty in one step, so the next take returns only
    // later violations.
    taken.swap(violationLines);
    return taken;
}

QStringList CommandHistory::lines(bool withRequests) const
{
    QStringList out;
    for (const Entry& e : items) {
        // Filters on the code stored in each entry, so unknown codes count as commands and are
        // kept.
        if (withRequests || !isRequest(e.code))
            out << e.text;
    }
    return out;
}

QStringList CommandHistory::linesWithCode(int code) const
{
    QStringList out;
    for (const Entry& e : items) {
        if (e.code == code)
            out << e.text;
    }
    return out;
}

// Counts only entries still held; those dropped by the capacity are not counted.
int CommandHistory::count(int code) const
{
    int n = 0;
    for (const Entry& e : items)
        n += e.code == code ? 1 : 0;
    return n;
}

// Any code not listed here, unknown ones included, is treated as a command.
bool CommandHistory::isRequest(int code)
{
    switch (code) {
    case FirmwareVersion:
    case Status:
    case HeaterStatus:
    case MiscIo:
    case FactoryConfiguration:
    case MotorStatus:
    case ValveHomeData:
    case GetTemperatureCalibrationData:
    case UserConfiguration:
    case GetPressureUnits:
        return true;
    default:
        return false;
    }
}

QString CommandHistory::describe(const SimReport::Bytes& r)
{
    // Byte 1 selects the command; its parameters start at byte 2.
    const int code = r[1];
    switch (code) {
    case FirmwareVersion: return QStringLiteral("GET_FIRMWARE_VERSION");
    case Status: return QStringLiteral("GET_STATUS");
    case MotorStart: return QStringLiteral("MTR_START");
    case MotorStop: return QStringLiteral("MTR_STOP");
    case MotorReset: return QStringLiteral("MTR_RESET");
    case HeaterStatus: return QStringLiteral("GET_HEATER_STATUS ") + heaterName(r[2]);
    case SetTemperatureControl:
        return QStringLiteral("SET_TEMPERATURE_CTL ") + heaterName(r[2]) + QStringLiteral(" control ") + onOff(r[3])
            + QString::asprintf(" at %f", double(SimReport::getFloat(r, 4)));
    case ColumnCoolingFan: return QStringLiteral("COLUMN_COOLING_FAN ") + onOff(r[2]);
    case ColumnRecirculationFan: return QStringLiteral("COLUMN_RECIRCULATION_FAN ") + onOff(r[2]);
    case ColumnDoor:
        return QStringLiteral("COLUMN_DOOR ")
            + (r[2] == 1 ? QStringLiteral("OPEN") : r[2] == 0 ? QStringLiteral("CLOSE") : QString::asprintf("value %d", r[2]));
    case MiscIo: return QStringLiteral("GET_MISC_IO");
    case FactoryConfiguration: return QStringLiteral("GET_FACTORY_CONFIGURATION");
    case SetBoardSerialNumber: return QStringLiteral("SET_BRD_SERIAL_NO |") + text16(r) + QStringLiteral("|");
    case PumpStart:
        // The pump is byte 2, the rate is the float read from byte 3, and the direction is byte 7,
        // which follows that float.
        return QString::asprintf("PUMP_START PUMP%d %s at %f", r[2],
                                 r[7] == 1 ? "EMPTY" : r[7] == 0 ? "REFILL" : "UNKNOWN DIRECTION",
                                 double(SimReport::getFloat(r, 3)));
    case PumpStop: return QString::asprintf("PUMP_STOP PUMP%d", r[2]);
    case SetValvePosition:
        // Prints the raw position number, then its name from `portName`.
        return QString::asprintf("SET_VALVE_POSITION VALVE%d to %d ", r[2], r[3]) + portName(r[3]);
    case ValveInitialize: return QString::asprintf("VALVE_INITIALIZE VALVE%d", r[2]);
    case ValveStop: return QString::asprintf("VALVE_STOP VALVE%d", r[2]);
    case MotorStatus: return QString::asprintf("GET_MOTOR_STATUS %d", r[2]);
    case ValveHomeData: return QString::asprintf("GET_VALVE_HOME_DATA VALVE%d position %d", r[2], r[3]);
    case SetStatusBarColors:
        return QString::asprintf("SET_STATUS_BAR_COLORS txt %d.%d.%d bg %d.%d.%d", r[2], r[3], r[4], r[5], r[6], r[7]);
    case SetStatusBarText:
        // Uses the simulated display's own decoding of the text, so the history shows what the
        // display would show.
        return QString::asprintf("SET_STATUS_BAR_TEXT at %d length byte %d |", r[2], r[3])
            + SimulatedDisplay::shownText(r) + QStringLiteral("|");
    case GoToBootloaderMode: return QStringLiteral("GO_TO_BOOTLOADER_MODE");
    case MovePumpToVolume:
        // The target volume is read from byte 8 and the rate from byte 3; the target is printed
        // first.
        return QString::asprintf("MOVE_PUMP_TO_VOLUME PUMP%d to %f at %f", r[2], double(SimReport::getFloat(r, 8)),
                                 double(SimReport::getFloat(r, 3)));
    case GetTemperatureCalibrationData: return QStringLiteral("GET_TEMP_CALIBRATION_DATA");
    case SetTemperatureCalibrationData: return QStringLiteral("SET_TEMP_CALIBRATION_DATA");
    case UserConfiguration: return QStringLiteral("GET_USER_CONFIGURATION");
    case SetUserConfiguration:
        // The 16-character name fills bytes 2 to 17, so the units byte is 18.
        return QStringLiteral("SET_USER_CONFIGURATION |") + text16(r) + QString::asprintf("| units %d", r[18]);
    case GetPressureUnits: return QStringLiteral("GET_PRESSURE_UNITS");
    case SetPressureUnits:
        // 0 is psi and 1 is bar; any other value is marked invalid but still printed.
        return QString::asprintf("SET_PRESSURE_UNITS %d ", r[2])
            + (r[2] == 0 ? QStringLiteral("(psi)") : r[2] == 1 ? QStringLiteral("(bar)") : QStringLiteral("(invalid)"));
    // An unrecognised code keeps its number in the line.
    default: return QString::asprintf("UNKNOWN COMMAND %d", code);
    }
}
