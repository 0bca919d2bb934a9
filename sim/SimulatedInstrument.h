// The simulated instrument: takes one 65-byte output report and gives the input report a conforming
// instrument answers, with pumps, valves, heaters, door, fans and relay input that move on the injected
// clock, and knobs that put it into the faults the program must survive.
#pragma once

#include "platform/Clock.h"
#include "sim/CommandHistory.h"
#include "sim/LiquidRecord.h"
#include "sim/SimReport.h"
#include "sim/SimulatedDisplay.h"
#include "sim/SimulatedHeater.h"
#include "sim/SimulatedPump.h"
#include "sim/SimulatedValve.h"

#include <QByteArray>
#include <deque>
#include <functional>
#include <optional>

class SimulatedInstrument {
public:
    static constexpr quint32 DefaultVendorId = 0x1209;
    static constexpr quint32 InstrumentProductId = 0x1000;
    static constexpr float MissingSensor = -1000.0f;

    explicit SimulatedInstrument(const Clock& clock);

    // One exchange: the output report (byte 0 the report id, byte 1 the code) in, the answer out, or
    // nothing when the instrument does not answer. Motion since the last exchange is worked out first,
    // from the clock.
    std::optional<SimReport::Bytes> exchange(const SimReport::Bytes& report);
    // Brings pumps, valves and heaters up to the clock's present time (the accessors below do it too).
    void sync();

    // --- What it received ---
    CommandHistory& history() { return received; }
    // Called at the end of every exchange, with the command carried out (or not), so that a test can
    // read the instrument's set points as each command leaves them; an empty function ends that.
    void setExchangeObserver(std::function<void()> observer) { exchangeObserver = std::move(observer); }
    LiquidRecord& liquidRecord();
    const SimulatedDisplay& display() const { return screen; }

    // --- Pumps (0 and 1, as on the wire) ---
    // The pump brought up to the present time, to read or to change (volume, pressure in psi whatever
    // the display units, stop by itself, stall, stiffness, leak).
    SimulatedPump& pump(int p);
    // The motor stalls against this pressure (default 1000 psi).
    void setStallPressure(double psi);
    // Back pressure of the reactor line per ml/min of flow (default 20), and of the bottle and waste
    // lines (default 0.1).
    void setReactorBackPressure(double psiPerMlMin);
    void setOpenLineBackPressure(double psiPerMlMin);
    // A blocked union at the end of the reactor: the REACTOR position becomes a dead end.
    void setReactorBlocked(bool on);
    // The pressure transducer of a pump is not connected: the status reports -1000.
    void setPressureSensorMissing(int pump, bool on) { pressureMissing[index(pump)] = on; }

    // --- Valves (0 and 1) ---
    // The valve brought up to the present time: its position, a rest position set at once, the fault
    // states 10 and 15 and the lost position 6, or stuck (busy for ever after its next command).
    SimulatedValve& valve(int v);
    // How long a valve stays busy after a command (default 1500 ms), for both valves or for one.
    void setValveBusyMs(double ms) { valveBusyMs[0] = valveBusyMs[1] = ms; }
    void setValveBusyMs(int valve, double ms) { valveBusyMs[index(valve)] = ms; }

    // --- Heaters (SimProtocol::ReactorHeater 0, ColumnHeater 1), door, fans, relay ---
    // The heater brought up to the present time (temperature, set point, control, block temperature).
    SimulatedHeater& heater(int h);
    void setRoomTemperature(double degrees);
    // The temperature sensor of a heater is not connected: the status reports -1000.
    void setTemperatureSensorMissing(int heater, bool on) { temperatureMissing[heater == 0 ? 0 : 1] = on; }
    bool doorOpen() const { return door; }
    bool coolingFanOn() const { return coolingFan; }
    bool recirculationFanOn() const { return recirculationFan; }
    // The operator opens or closes the column door by hand.
    void setDoorOpen(bool open);
    // The relay (remote start) input, closed by the HPLC while it runs.
    void setRemoteInput(bool closed) { remoteInput = closed; }
    bool remoteInputClosed() const { return remoteInput; }

    // --- Identity and configuration ---
    void setSerialNumber(const QByteArray& serial) { serialNumber = serial.left(16); }
    QByteArray serial() const { return serialNumber; }
    void setDeviceLabel(const QByteArray& label) { deviceLabel = label.left(16); }
    void setFirmwareVersion(int major, int minor);
    void setDisplayPresent(bool present) { displayPresent = present; }
    void setDisplayFirmwareVersion(int major, int minor);
    // Factory configuration byte 18: 1 is 50 Hz, anything else 60 Hz.
    void setLineFrequencyByte(int value) { lineFrequencyByte = value; }
    // A one-pump instrument: pump 2 and valve 2 are absent (pump 2 reports no pressure transducer).
    void setOnePumpSystem(bool on) { onePump = on; }
    bool onePumpSystem() const { return onePump; }
    // The display's pressure units (0 psi, 1 bar), reported in the user configuration. Status pressures
    // stay in psi.
    void setPressureUnits(int units) { pressureUnits = units; }
    int displayPressureUnits() const { return pressureUnits; }

    // --- The link ---
    // Silent: reports are taken but neither carried out nor answered (a hung instrument).
    void setSilent(bool on) { silent = on; }
    // The next `count` commands are carried out but their answers are lost.
    void loseAnswers(int count) { answersToLose = count; }
    // The answers to the next `count` commands come after the read's limit: the read waiting for one
    // times out, and the answer arrives with the next read of the device, on whatever handle is open
    // then, ahead of the answers that follow it.
    void answerLate(int count) { answersToDelay = count; }
    // What a read waiting for an answer that does not come does with its time limit. Tests hand in a
    // hook that moves their manual clock on, so that a silent instrument costs the link the 300 ms it
    // costs on the wire; without one the read returns at once.
    void setReadWait(std::function<void(int ms)> hook) { readWait = std::move(hook); }
    // No one may open the device (no udev rule, not the active seat): it is listed, opening it fails.
    void setAccessDenied(bool on) { accessDenied = on; }
    bool accessDeniedToDevice() const { return accessDenied; }
    // Every write fails while on; `failWrites` fails only the next `count`.
    void setWriteFailure(bool on) { writeFailure = on; }
    void failWrites(int count) { writesToFail = count; }
    // Unplugging closes every open handle for good; plugging in again lists the instrument anew.
    void unplug();
    void plugIn() { plugged = true; }
    bool pluggedIn() const { return plugged; }
    int plugGeneration() const { return generation; }
    // A device with the right vendor id and a wrong product id, listed before the instrument.
    void setWrongProductDevice(bool present, quint32 productId = 0x1001);
    bool wrongProductDevicePresent() const { return wrongDevice; }
    quint32 wrongProductId() const { return wrongDeviceProductId; }
    void setVendorId(quint32 id) { vendor = id; }
    quint32 vendorId() const { return vendor; }
    // Writes the link made to the wrong-product device.
    int wrongDeviceWrites() const { return wrongWrites; }
    void countWrongDeviceWrite() { ++wrongWrites; }
    // Consumes one write failure when one is set; true when this write is to fail.
    bool takeWriteFailure();
    // For the device handles: a late answer that has arrived (the oldest first), and the passing of a
    // read, after which the late answers held back so far have arrived. A read that finds nothing
    // spends its limit through the read-wait hook.
    std::optional<SimReport::Bytes> takeArrivedLateAnswer();
    void readPassed();
    void spendReadWait(int ms) const;

private:
    static int index(int unit) { return unit == 0 ? 0 : 1; }
    bool present(int unit) const { return unit == 0 || (unit == 1 && !onePump); }

    void advanceTo(double targetMs);
    double nextEventMs(double fromMs, double toMs) const;
    void moveFluids(double fromMs, double toMs);
    SimulatedPump::Path pathOf(int pump) const;
    double coolingTimeConstant() const;

    SimReport::Bytes answer(const SimReport::Bytes& report);
    bool ack(const SimReport::Bytes& report);
    bool pumpCommand(const SimReport::Bytes& report);
    bool valveCommand(const SimReport::Bytes& report);
    bool heaterCommand(const SimReport::Bytes& report);
    void fillStatus(SimReport::Bytes& out);
    void fillPump(SimReport::Bytes& out, int pump, int at);
    void fillValve(SimReport::Bytes& out, int valve, int at);
    bool fillMotorStatus(SimReport::Bytes& out, int motor);
    bool fillValveHomeData(SimReport::Bytes& out, int valve, int position);
    static void putText16(SimReport::Bytes& out, const QByteArray& text);
    static QByteArray text16(const SimReport::Bytes& report);

    const Clock& clock;
    qint64 lastClockMs;
    double simMs = 0.0;
    double heatersMs = 0.0;

    SimulatedPump pumps[2];
    SimulatedValve valves[2];
    double roomTemperature = 22.0; // before the heaters: they start at the room's temperature
    SimulatedHeater reactor;
    SimulatedHeater column;
    bool door = false;
    bool coolingFan = false;
    bool recirculationFan = false;
    bool remoteInput = false;
    bool reactorBlocked = false;
    bool pressureMissing[2] = {false, false};
    bool temperatureMissing[2] = {false, false};
    double stallPsi = 1000.0;
    double reactorBackPressure = 20.0;
    double openLineBackPressure = 0.1;
    double valveBusyMs[2] = {1500.0, 1500.0};

    QByteArray serialNumber = "SIM7100-0001";
    QByteArray deviceLabel = "SIMULATOR";
    int firmwareMajor = 3;
    int firmwareMinor = 12;
    bool displayPresent = true;
    int displayMajor = 1;
    int displayMinor = 4;
    int lineFrequencyByte = 1;
    bool onePump = false;
    int pressureUnits = 0;

    bool silent = false;
    int answersToLose = 0;
    int answersToDelay = 0;
    struct LateAnswer {
        SimReport::Bytes report {};
        bool arrived = false;
    };
    std::deque<LateAnswer> lateAnswers;
    std::function<void(int)> readWait;
    bool accessDenied = false;
    bool writeFailure = false;
    int writesToFail = 0;
    bool plugged = true;
    int generation = 0;
    bool wrongDevice = false;
    quint32 wrongDeviceProductId = 0x1001;
    quint32 vendor = DefaultVendorId;
    int wrongWrites = 0;

    CommandHistory received;
    std::function<void()> exchangeObserver;
    LiquidRecord liquid;
    SimulatedDisplay screen;
};
