// The simulated instrument: command handling, answers and the motion between exchanges.
#include "sim/SimulatedInstrument.h"

#include "sim/ProtocolRules.h"
#include "sim/SimProtocol.h"

#include <algorithm>
#include <cmath>

using namespace SimProtocol;
using SimReport::putFloat;

namespace {

// The reactor heats at 0.4 degrees a second at full power and reaches full power from 2 degrees
// below its set point. With no block rise, its block tends towards its air temperature.
SimulatedHeater::Parameters reactorParameters()
{
    SimulatedHeater::Parameters p;
    p.fullPowerDegreesPerSecond = 0.4;
    p.powerPerDegree = 0.5;
    p.blockRiseAtFullPower = 0.0;
    return p;
}

// The column uses the defaults: 0.15 degrees a second, full power from 1 degree below the set
// point, and a block up to 15 degrees above the air.
SimulatedHeater::Parameters columnParameters()
{
    return SimulatedHeater::Parameters {};
}

// The reactor sits in still air and loses heat slowly.
constexpr double ReactorCoolingSeconds = 1200.0;

bool isFinite(float f)
{
    return std::isfinite(f);
}

} // namespace

// lastClockMs starts at the construction time, so the first sync advances only by the time that
// has passed since then.
SimulatedInstrument::SimulatedInstrument(const Clock& c)
    : clock(c),
      lastClockMs(c.utcMilliseconds()),
      reactor(reactorParameters(), roomTemperature),
      column(columnParameters(), roomTemperature)
{
}

// ---------------------------------------------------------------- time

void SimulatedInstrument::sync()
{
    // Example: with a last reading of 1000 ms and now 1500 ms, the model moves 500 ms on. If the
    // clock next reads 800, nothing moves and 800 becomes the new reference.
    const qint64 now = clock.utcMilliseconds();
    // A clock set back moves nothing backwards; the instrument carries on from the new time.
    if (now > lastClockMs)
        advanceTo(simMs + double(now - lastClockMs));
    lastClockMs = now;
}

void SimulatedInstrument::advanceTo(double targetMs)
{
    // Settling is done before the first piece and after each one, so every piece starts from
    // states that are current at its start time.
    auto settleAll = [this] {
        for (SimulatedValve& v : valves)
            v.settle(simMs);
        for (SimulatedPump& p : pumps)
            p.settle(stallPsi);
    };
    settleAll();
    // Split the interval at every moment something changes of itself (a valve arrives, a syringe reaches
    // its stop, the motor stalls), so that each piece moves with constant rates and paths.
    while (simMs < targetMs) {
        const double next = nextEventMs(simMs, targetMs);
        moveFluids(simMs, next);
        simMs = next;
        settleAll();
    }
    // The heaters do not depend on the fluid events, so they take one step over the whole span
    // since heatersMs.
    const double seconds = (simMs - heatersMs) / 1000.0;
    column.advance(seconds, roomTemperature, coolingTimeConstant());
    reactor.advance(seconds, roomTemperature, ReactorCoolingSeconds);
    heatersMs = simMs;
}

double SimulatedInstrument::nextEventMs(double fromMs, double toMs) const
{
    double next = toMs;
    auto consider = [&](double at) {
        // Only times strictly after fromMs count, so an event due at this very moment cannot make
        // a zero-length piece and stall the loop in advanceTo.
        if (at > fromMs && at < next)
            next = at;
    };
    // Example: from 0 to 1000 ms, with a valve arriving at 300 and a syringe stop 500 ms away, the
    // next piece ends at 300.
    for (int i = 0; i < 2; ++i) {
        if (!present(i))
            continue;
        consider(valves[i].arrivalMs());
        const double stop = pumps[i].msToStop();
        // Negative times from the pump are skipped.
        if (stop >= 0.0)
            consider(fromMs + stop);
        const double stall = pumps[i].msToPressure(stallPsi, pathOf(i));
        // A stall ends a piece only while the pump dispenses.
        if (stall >= 0.0 && pumps[i].motion() == SimulatedPump::Motion::Dispensing)
            consider(fromMs + stall);
    }
    return next;
}

void SimulatedInstrument::moveFluids(double fromMs, double toMs)
{
    for (int i = 0; i < 2; ++i) {
        if (!present(i))
            continue;
        SimulatedPump& pump = pumps[i];
        // Motion and rate are read before advance, so the liquid record carries the values the
        // piece started with.
        const bool drawing = pump.motion() == SimulatedPump::Motion::Refilling;
        const double rate = pump.rate();
        const double moved = pump.advance(toMs - fromMs, pathOf(i));
        // One entry per present pump per piece, pairing the volume moved with the valve outlet it
        // went through.
        liquid.add({i, drawing, valves[i].outletPort(), moved, rate, fromMs, toMs});
    }
}

SimulatedPump::Path SimulatedInstrument::pathOf(int pump) const
{
    const int port = valves[pump].outletPort();
    SimulatedPump::Path path;
    // The pump sees a closed path at home, at the unused port, with the valve lost or moving, or
    // at a blocked reactor.
    path.closed = port == Home || port == NotUsed || port == ValveLost || port == Moving
        || (port == Reactor && reactorBlocked);
    // Back pressure per ml/min: the reactor's own figure at the reactor port, and the open-line
    // figure at every other port.
    path.backPressurePsiPerMlMin = port == Reactor ? reactorBackPressure : openLineBackPressure;
    return path;
}

double SimulatedInstrument::coolingTimeConstant() const
{
    // Seconds for the oven to lose 63 % of its excess over the room: the open door with the cooling
    // fan blowing is what power cooling relies on.
    if (door)
        return coolingFan ? 360.0 : 900.0;
    // Example of the order: with the door shut and both fans on, the result is 1200 s, because the
    // cooling fan is tested before recirculation.
    if (coolingFan)
        return 1200.0;
    return recirculationFan ? 1800.0 : 2400.0;
}

// ---------------------------------------------------------------- exchange

std::optional<SimReport::Bytes> SimulatedInstrument::exchange(const SimReport::Bytes& report)
{
    // Bringing the model up to the clock first makes both the check and the command see the
    // syringes as they are now.
    sync();
    // Judged before it is carried out, against the syringes as they stand when it arrives.
    ProtocolRules::Facts facts;
    facts.syringeMl[0] = pumps[0].volume();
    facts.syringeMl[1] = pumps[1].volume();
    facts.onePump = onePump;
    const QString violation = ProtocolRules::violation(report, facts);
    // A silent instrument records the report and its violation but never calls answer, so the
    // command is not carried out and nothing comes back.
    if (silent) {
        received.add(clock.utcMilliseconds(), report, false, false, violation);
        if (exchangeObserver)
            exchangeObserver();
        return std::nullopt;
    }
    // The command is carried out here even when its answer is then lost or delayed.
    const SimReport::Bytes out = answer(report);
    // Example: answersToLose 1 and answersToDelay 1 lose the first answer, delay the second and
    // return the third at once; a lost answer never counts as late.
    const bool answered = answersToLose <= 0;
    if (!answered)
        --answersToLose;
    const bool late = answered && answersToDelay > 0;
    if (late) {
        --answersToDelay;
        // A delayed answer waits in lateAnswers, not yet arrived, until the device hands it out on
        // a later read.
        lateAnswers.push_back({out, false});
    }
    received.add(clock.utcMilliseconds(), report, true, answered, violation, late);
    if (exchangeObserver)
        exchangeObserver();
    if (!answered || late)
        return std::nullopt;
    return out;
}

std::optional<SimReport::Bytes> SimulatedInstrument::takeArrivedLateAnswer()
{
    // Only the oldest late answer is handed out, and only after readPassed has marked it arrived,
    // which keeps late answers in order.
    if (lateAnswers.empty() || !lateAnswers.front().arrived)
        return std::nullopt;
    const SimReport::Bytes report = lateAnswers.front().report;
    lateAnswers.pop_front();
    return report;
}

void SimulatedInstrument::readPassed()
{
    // Every late answer queued so far becomes due; one queued during the next exchange waits for
    // another read.
    for (LateAnswer& a : lateAnswers)
        a.arrived = true;
}

void SimulatedInstrument::spendReadWait(int ms) const
{
    // The hook is optional; without it, a timed-out read returns at once.
    if (readWait && ms > 0)
        readWait(ms);
}

SimReport::Bytes SimulatedInstrument::answer(const SimReport::Bytes& r)
{
    const int code = r[1];
    // The answer starts zeroed, echoes the command code in byte 1 and fills only the bytes each
    // code uses.
    SimReport::Bytes out {};
    out[1] = static_cast<unsigned char>(code);
    bool parametersValid = true;
    switch (code) {
    case FirmwareVersion:
        out[2] = static_cast<unsigned char>(firmwareMinor);
        out[3] = static_cast<unsigned char>(firmwareMajor);
        break;
    case Status:
        fillStatus(out);
        break;
    case HeaterStatus:
        parametersValid = r[2] == ReactorHeater || r[2] == ColumnHeater;
        if (parametersValid) {
            const SimulatedHeater& h = r[2] == ReactorHeater ? reactor : column;
            out[2] = r[2];
            out[3] = h.controlOn() ? 1 : 0;
            putFloat(out, 4, float(h.setpoint()));
        }
        break;
    case MiscIo:
        out[2] = door ? 1 : 0;
        out[3] = remoteInput ? 1 : 0;
        out[5] = coolingFan ? 1 : 0;
        break;
    case FactoryConfiguration:
        putText16(out, serialNumber);
        out[18] = static_cast<unsigned char>(lineFrequencyByte);
        out[19] = onePump ? 1 : 0;
        break;
    case MotorStatus:
        parametersValid = fillMotorStatus(out, r[2]);
        break;
    case ValveHomeData:
        parametersValid = fillValveHomeData(out, r[2], r[3]);
        break;
    case GetTemperatureCalibrationData:
        out[2] = 1;
        break;
    case UserConfiguration:
        putText16(out, deviceLabel);
        out[18] = static_cast<unsigned char>(pressureUnits);
        break;
    case GetPressureUnits:
        out[2] = 1;
        out[3] = static_cast<unsigned char>(pressureUnits);
        break;
    case MotorStart:
    case MotorStop:
    case MotorReset:
    case SetTemperatureControl:
    case ColumnCoolingFan:
    case ColumnRecirculationFan:
    case ColumnDoor:
    case SetBoardSerialNumber:
    case PumpStart:
    case PumpStop:
    case SetValvePosition:
    case ValveInitialize:
    case ValveStop:
    case SetStatusBarColors:
    case SetStatusBarText:
    case GoToBootloaderMode:
    case MovePumpToVolume:
    case SetTemperatureCalibrationData:
    case SetUserConfiguration:
    case SetPressureUnits:
        // Set commands answer 1 when ack takes them and 0 when it refuses a parameter.
        out[2] = ack(r) ? 1 : 0;
        break;
    default:
        // An unknown code answers with the invalid-command code and puts the offending code in
        // byte 2.
        out[1] = InvalidCommandResponse;
        out[2] = static_cast<unsigned char>(code);
        break;
    }
    if (!parametersValid) {
        // A bad parameter discards anything already filled in and answers with the
        // invalid-parameter code, with the command code in byte 2.
        out = {};
        out[1] = InvalidParameterResponse;
        out[2] = static_cast<unsigned char>(code);
    }
    return out;
}

bool SimulatedInstrument::ack(const SimReport::Bytes& r)
{
    // Any byte above 1 is refused and leaves the switch as it was.
    auto setSwitch = [&](bool& target) {
        if (r[2] > 1)
            return false;
        target = r[2] == 1;
        return true;
    };
    switch (r[1]) {
    case SetTemperatureControl: return heaterCommand(r);
    case ColumnCoolingFan: return setSwitch(coolingFan);
    case ColumnRecirculationFan: return setSwitch(recirculationFan);
    case ColumnDoor: return setSwitch(door);
    // The serial is taken from bytes 2-17, up to the first zero byte.
    case SetBoardSerialNumber: serialNumber = text16(r); return true;
    case PumpStart:
    case PumpStop:
    case MovePumpToVolume: return pumpCommand(r);
    case SetValvePosition:
    case ValveInitialize:
    case ValveStop: return valveCommand(r);
    case SetStatusBarColors: screen.applyColors(r); return true;
    case SetStatusBarText: screen.applyText(r); return true;
    case SetUserConfiguration:
        if (r[18] > 1)
            return false;
        deviceLabel = text16(r);
        pressureUnits = r[18];
        return true;
    case SetPressureUnits:
        // Only the display's units change: the status keeps reporting psi.
        if (r[2] > 1)
            return false;
        pressureUnits = r[2];
        return true;
    // The remaining set commands, such as MotorStart or GoToBootloaderMode, are acknowledged and
    // change nothing.
    default:
        return true;
    }
}

bool SimulatedInstrument::pumpCommand(const SimReport::Bytes& r)
{
    const int p = r[2];
    // All parameters are checked before the pump's presence, so a bad command to a missing pump is
    // still refused.
    if (p > 1)
        return false;
    const float rate = SimReport::getFloat(r, 3);
    // PumpStop carries no rate, so its rate bytes are not inspected.
    if (r[1] != PumpStop && (!isFinite(rate) || rate < 0.0f))
        return false;
    if (r[1] == PumpStart && r[7] > 1)
        return false;
    if (r[1] == MovePumpToVolume && !isFinite(SimReport::getFloat(r, 8)))
        return false;
    // A one-pump instrument takes the commands for its missing pump and does nothing.
    if (!present(p))
        return true;
    switch (r[1]) {
    case PumpStart: pumps[p].start(r[7] == 1, rate); break;
    case PumpStop: pumps[p].stop(); break;
    default: pumps[p].moveTo(SimReport::getFloat(r, 8), rate); break;
    }
    return true;
}

bool SimulatedInstrument::valveCommand(const SimReport::Bytes& r)
{
    const int v = r[2];
    if (v > 1)
        return false;
    if (!present(v))
        return true;
    // ValveStop is acknowledged without changing the valve; for a position command, the answer is
    // the valve's own verdict.
    switch (r[1]) {
    case SetValvePosition: return valves[v].command(r[3], simMs, valveBusyMs[v]);
    case ValveInitialize: valves[v].initialize(simMs, valveBusyMs[v]); return true;
    default: return true;
    }
}

bool SimulatedInstrument::heaterCommand(const SimReport::Bytes& r)
{
    const float setpoint = SimReport::getFloat(r, 4);
    // Any control byte other than 1 turns control off, and the set point is stored either way.
    if ((r[2] != ReactorHeater && r[2] != ColumnHeater) || !isFinite(setpoint))
        return false;
    (r[2] == ReactorHeater ? reactor : column).setControl(r[3] == 1, setpoint);
    return true;
}

// Status layout: display at 2-4, pump 1 at 5-20, valve 1 at 21-24, pump 2 at 25-40 and valve 2 at
// 41-44. Reactor, column air and column block temperatures sit at 45, 49 and 53, and the reactor
// heating flag at 57.
void SimulatedInstrument::fillStatus(SimReport::Bytes& out)
{
    out[2] = displayPresent ? 1 : 0;
    out[3] = static_cast<unsigned char>(displayPresent ? displayMinor : 0);
    out[4] = static_cast<unsigned char>(displayPresent ? displayMajor : 0);
    fillPump(out, 0, 5);
    fillValve(out, 0, 21);
    fillPump(out, 1, 25);
    fillValve(out, 1, 41);
    putFloat(out, 45, temperatureMissing[0] ? MissingSensor : float(reactor.temperature()));
    putFloat(out, 49, temperatureMissing[1] ? MissingSensor : float(column.temperature()));
    // The column block reads as missing whenever the column sensor does.
    putFloat(out, 53, temperatureMissing[1] ? MissingSensor : float(column.blockTemperature()));
    out[57] = reactor.heating() ? 1 : 0;
}

void SimulatedInstrument::fillPump(SimReport::Bytes& out, int p, int at)
{
    if (!present(p)) {
        // A missing pump shows direction 2 and a missing pressure; its other bytes stay zero.
        out[at + 1] = 2;
        putFloat(out, at + 10, MissingSensor);
        return;
    }
    const SimulatedPump& pump = pumps[p];
    out[at] = static_cast<unsigned char>(pump.stateByte());
    out[at + 1] = static_cast<unsigned char>(pump.directionByte());
    putFloat(out, at + 2, float(pump.rate()));
    putFloat(out, at + 6, float(pump.volume()));
    putFloat(out, at + 10, pressureMissing[p] ? MissingSensor : float(pump.pressure()));
    out[at + 14] = pump.fullSensor() ? 1 : 0;
    out[at + 15] = pump.emptySensor() ? 1 : 0;
}

void SimulatedInstrument::fillValve(SimReport::Bytes& out, int v, int at)
{
    // A missing valve leaves its four bytes zero.
    if (!present(v))
        return;
    const SimulatedValve& valve = valves[v];
    out[at] = static_cast<unsigned char>(valve.stateByte());
    out[at + 1] = static_cast<unsigned char>(valve.positionByte());
    out[at + 2] = valve.detentSensor() ? 1 : 0;
    out[at + 3] = valve.homeSensor() ? 1 : 0;
}

bool SimulatedInstrument::fillMotorStatus(SimReport::Bytes& out, int motor)
{
    // Motors: 0 valve 1, 1 pump 1, 2 valve 2, 3 pump 2.
    if (motor > 3)
        return false;
    // Example: motor 3 gives unit 1 and, being odd, reports pump 2; motor 2 reports valve 2.
    const int unit = motor / 2;
    out[2] = static_cast<unsigned char>(motor);
    if (motor % 2 == 0) {
        SimReport::putInt16(out, 3, std::int16_t(valves[unit].stateByte()));
        out[5] = valves[unit].busy() ? 1 : 0;
        putFloat(out, 6, float(valves[unit].positionByte()));
    } else {
        SimReport::putInt16(out, 3, std::int16_t(pumps[unit].stateByte()));
        out[5] = pumps[unit].running() ? 1 : 0;
        putFloat(out, 6, float(pumps[unit].volume()));
        // The volume again, as a whole number of thousandths, rounded: 2.5 ml gives 2500.
        SimReport::putInt32(out, 10, std::int32_t(std::lround(pumps[unit].volume() * 1000.0)));
    }
    return true;
}

bool SimulatedInstrument::fillValveHomeData(SimReport::Bytes& out, int v, int position)
{
    if (v > 1)
        return false;
    out[2] = static_cast<unsigned char>(v);
    out[3] = static_cast<unsigned char>(position);
    out[4] = 1;
    // Encoder counts of the position's detent, the counts between detents and the valve's state.
    SimReport::putInt32(out, 5, 1000 + 400 * position);
    SimReport::putInt32(out, 9, 400);
    SimReport::putInt32(out, 13, valves[v].stateByte());
    SimReport::putInt32(out, 17, valves[v].positionByte());
    SimReport::putInt32(out, 21, 0);
    return true;
}

void SimulatedInstrument::putText16(SimReport::Bytes& out, const QByteArray& text)
{
    // Writes at most 16 bytes; a shorter text leaves the rest of bytes 2-17 at zero from the
    // zeroed answer.
    for (int i = 0; i < 16 && i < text.size(); ++i)
        out[2 + i] = static_cast<unsigned char>(text[i]);
}

QByteArray SimulatedInstrument::text16(const SimReport::Bytes& r)
{
    QByteArray text;
    // Stops at the first zero byte or after 16 bytes, whichever comes first.
    for (int i = 2; i < 18 && r[i] != 0; ++i)
        text.append(char(r[i]));
    return text;
}

// ---------------------------------------------------------------- state and knobs

LiquidRecord& SimulatedInstrument::liquidRecord()
{
    // Syncing first gives the caller the record as of the clock's present time; the knobs below
    // likewise take effect from now on, not retroactively.
    sync();
    return liquid;
}

SimulatedPump& SimulatedInstrument::pump(int p)
{
    sync();
    return pumps[index(p)];
}

void SimulatedInstrument::setStallPressure(double psi)
{
    sync();
    stallPsi = psi;
}

void SimulatedInstrument::setReactorBackPressure(double psiPerMlMin)
{
    sync();
    reactorBackPressure = psiPerMlMin;
}

void SimulatedInstrument::setOpenLineBackPressure(double psiPerMlMin)
{
    sync();
    openLineBackPressure = psiPerMlMin;
}

void SimulatedInstrument::setReactorBlocked(bool on)
{
    sync();
    reactorBlocked = on;
}

SimulatedValve& SimulatedInstrument::valve(int v)
{
    sync();
    return valves[index(v)];
}

SimulatedHeater& SimulatedInstrument::heater(int h)
{
    sync();
    return h == ReactorHeater ? reactor : column;
}

void SimulatedInstrument::setRoomTemperature(double degrees)
{
    sync();
    roomTemperature = degrees;
}

void SimulatedInstrument::setDoorOpen(bool open)
{
    sync();
    door = open;
}

void SimulatedInstrument::setFirmwareVersion(int major, int minor)
{
    // The versions only feed answers, so no sync is needed.
    firmwareMajor = major;
    firmwareMinor = minor;
}

void SimulatedInstrument::setDisplayFirmwareVersion(int major, int minor)
{
    displayMajor = major;
    displayMinor = minor;
}

void SimulatedInstrument::unplug()
{
    plugged = false;
    // The new generation keeps handles opened before the unplug dead after a replug.
    ++generation;
    // What was on its way to the program goes with the device.
    lateAnswers.clear();
}

void SimulatedInstrument::setWrongProductDevice(bool on, quint32 productId)
{
    wrongDevice = on;
    wrongDeviceProductId = productId;
}

bool SimulatedInstrument::takeWriteFailure()
{
    // writeFailure fails every write while it is set; writesToFail counts down, so a value of 2
    // fails only the next two writes.
    if (writeFailure)
        return true;
    if (writesToFail > 0) {
        --writesToFail;
        return true;
    }
    return false;
}
