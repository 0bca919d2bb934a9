// The protocol's rules for the commands the program sends.
#include "sim/ProtocolRules.h"

#include "sim/SimProtocol.h"

#include <cmath>
#include <vector>

using namespace SimProtocol;

namespace {

// Text characters occupy bytes 5 to 64, so the 60-byte field ends exactly at the last byte of the
// 65-byte report.
constexpr int TextStart = 5;
constexpr int TextField = 60;

// The rules of one report, collecting the first thing wrong.
class Check {
public:
    // Holds references to the report and the facts, so both must outlive the check; each rule
    // marks the bytes it reads as used.
    Check(const SimReport::Bytes& r, const ProtocolRules::Facts& f) : r(r), facts(f) {}

    // Byte `at` may take 0..max; it is used.
    void byteUpTo(int at, int max, const char* what)
    {
        use(at);
        // The bytes are unsigned, so only the upper bound needs testing; for example, max 1
        // accepts 0 and 1 and fails on 2.
        if (r[at] > max)
            fail(QString::asprintf("%s %d out of range 0-%d", what, r[at], max));
    }
    void byteIs(int at, int value, const char* what)
    {
        use(at);
        if (r[at] != value)
            fail(QString::asprintf("%s %d, not %d", what, r[at], value));
    }
    void anyByte(int at) { use(at); }
    // Reads the little-endian float in bytes at to at+3 and marks all four used, even when the
    // value is rejected.
    float finiteFloat(int at, const char* what)
    {
        for (int i = 0; i < 4; ++i)
            use(at + i);
        const float value = SimReport::getFloat(r, at);
        if (!std::isfinite(value))
            fail(QString::asprintf("%s is not a number", what));
        return value;
    }
    void rate(int at)
    {
        const float value = finiteFloat(at, "rate");
        // A NaN or infinity was already reported by finiteFloat, so the repeat test keeps the
        // negative check to real numbers.
        if (std::isfinite(value) && value < 0.0f)
            fail(QString::asprintf("rate %f is negative", double(value)));
    }
    // A pump or valve number; the second unit is absent on a one-pump instrument.
    void unit(int at, const char* what, bool mustBePresent)
    {
        byteUpTo(at, 1, what);
        // Unit 0 always passes here. Unit 1 fails only on a one-pump instrument, and only when the
        // caller demands presence.
        if (mustBePresent && r[at] == 1 && facts.onePump)
            fail(QString::asprintf("%s 1 is absent on this one-pump instrument", what));
    }
    void fillTarget()
    {
        const float target = finiteFloat(8, "target volume");
        const int pump = r[2];
        // A pump number above 1 was already reported by unit; returning keeps syringeMl from being
        // indexed past its two entries.
        if (!std::isfinite(target) || pump > 1)
            return;
        // Example: the syringe holds 5.0 ml. A target of 4.99995 passes within the tolerance, and
        // a target of 4.5 fails.
        const double present = facts.syringeMl[pump];
        // A move to a lower volume dispenses through whatever port the valve stands at.
        if (double(target) < present - ProtocolRules::VolumeToleranceMl)
            fail(QString::asprintf("fill to %.3f ml below the %.3f ml the syringe holds", double(target), present));
    }
    void statusBarText()
    {
        anyByte(2); // the start position
        anyByte(3); // the full length plus one, modulo 256
        byteIs(4, 0x20, "byte 4 is");
        int count = 0;
        bool ended = false;
        // Once a zero byte has been seen, every following byte must be zero too; a non-zero byte
        // after it fails and ends the scan.
        for (int i = TextStart; i < TextStart + TextField; ++i) {
            use(i);
            if (r[i] == 0) {
                ended = true;
                continue;
            }
            if (ended) {
                fail(QString::asprintf("byte %d follows the end of the text", i));
                return;
            }
            if (r[i] < 0x20 || r[i] > 0x7E)
                fail(QString::asprintf("text byte %d is 0x%02X, not a printable character", i, r[i]));
            ++count;
        }
        // A text of fewer than 60 characters went out whole: its length byte says so.
        if (count < TextField && (r[3] + 255) % 256 != count)
            fail(QString::asprintf("length byte %d for a text of %d characters", r[3], count));
    }

    // Every byte a code does not use is 0.
    QString result()
    {
        // Unused bytes are inspected only when no rule has failed. The scan starts at byte 2
        // because violation judges bytes 0 and 1 itself.
        if (problem.isEmpty()) {
            for (int i = 2; i < SimReport::Length; ++i) {
                if (!used[size_t(i)] && r[i] != 0) {
                    fail(QString::asprintf("unused byte %d is %d, not 0", i, r[i]));
                    break;
                }
            }
        }
        return problem;
    }
    void fail(const QString& why)
    {
        // Keeps only the first problem, so later rules can run without overwriting the reason
        // already found.
        if (problem.isEmpty())
            problem = why;
    }

private:
    void use(int at) { used[size_t(at)] = true; }

    const SimReport::Bytes& r;
    const ProtocolRules::Facts& facts;
    // One flag per report byte, indexed directly by byte position, so every position passed to use
    // must be below 65.
    std::vector<bool> used = std::vector<bool>(SimReport::Length, false);
    QString problem;
};

} // namespace

QString ProtocolRules::violation(const SimReport::Bytes& r, const Facts& facts)
{
    // Every rule below runs even after a failure; the message recorded first is the one returned.
    Check check(r, facts);
    if (r[0] != 0)
        check.fail(QString::asprintf("report id %d, not 0", r[0]));
    // Codes listed with a bare break take no parameters, so result requires all their bytes from 2
    // on to be zero.
    switch (r[1]) {
    case FirmwareVersion:
    case Status:
    case MiscIo:
    case FactoryConfiguration:
    case UserConfiguration:
        break;
    case HeaterStatus:
        check.byteUpTo(2, 1, "heater");
        break;
    case SetTemperatureControl:
        check.byteUpTo(2, 1, "heater");
        check.byteUpTo(3, 1, "control");
        check.finiteFloat(4, "set point");
        break;
    case ColumnCoolingFan:
    case ColumnRecirculationFan:
    case ColumnDoor:
        check.byteUpTo(2, 1, "switch");
        break;
    case PumpStart:
        check.unit(2, "pump", true);
        check.rate(3);
        // PumpStart takes direction 0 or 1, while MovePumpToVolume below requires 0 in the same
        // byte.
        check.byteUpTo(7, 1, "direction");
        break;
    case PumpStop:
        // A STOP may go to both pumps also on a one-pump instrument.
        check.unit(2, "pump", false);
        break;
    case SetValvePosition:
        check.unit(2, "valve", true);
        check.byteUpTo(3, ValveLost, "position");
        break;
    case ValveHomeData:
        check.unit(2, "valve", false);
        // Home data may be asked for any position from 0 to 9, which is wider than the limit of
        // ValveLost for SetValvePosition.
        check.byteUpTo(3, 9, "position");
        break;
    case SetStatusBarColors:
        for (int i = 2; i <= 7; ++i)
            check.anyByte(i);
        break;
    case SetStatusBarText:
        check.statusBarText();
        break;
    case MovePumpToVolume:
        check.unit(2, "pump", true);
        check.rate(3);
        check.byteIs(7, 0, "direction");
        check.fillTarget();
        break;
    case SetPressureUnits:
        check.byteUpTo(2, 1, "pressure units");
        break;
    default:
        check.fail(QString::asprintf("code %d is not a command the program sends", r[1]));
        break;
    }
    return check.result();
}
