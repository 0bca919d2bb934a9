// One multi-position valve of the simulated instrument: busy for a set time after each command, then at
// the commanded position; with the fault states a real valve reports.
#pragma once

class SimulatedValve {
public:
    enum class Fault { None, Error10, Error15, Lost };

    // SET_VALVE_POSITION: false for a position outside 0-6. A valve in a fault state takes the command
    // and does not move.
    bool command(int position, double nowMs, double busyMs);
    // VALVE_INITIALIZE: clears a fault and turns the valve home.
    void initialize(double nowMs, double busyMs);

    // The moment the running turn ends; negative when the valve is not turning or never arrives.
    double arrivalMs() const;
    // Ends the turn when its time has come.
    void settle(double nowMs);

    bool busy() const { return turning; }
    int position() const { return currentPosition; }
    // Status fields: `ValveState` (0 idle, 3 turning, 10 or 15 for the errors), `ValvePosition`.
    int stateByte() const;
    int positionByte() const;
    // Position sensors: the rotor sits in a detent; the detent is HOME.
    bool detentSensor() const { return stateByte() == 0 && fault != Fault::Lost; }
    bool homeSensor() const { return detentSensor() && currentPosition == 0; }
    // Where the pump's liquid goes: the position, 6 while lost, 9 while turning.
    int outletPort() const;

    void setPosition(int position);
    // A fault ends a turn where the rotor stands.
    void setFault(Fault f);
    Fault currentFault() const { return fault; }
    // A stuck valve starts its turns and never ends them.
    void setStuck(bool on) { stuck = on; }

private:
    int currentPosition = 0;
    int targetPosition = 0;
    bool turning = false;
    bool stuck = false;
    double turnEndsMs = 0.0;
    Fault fault = Fault::None;
};
