// Turns and fault states of one simulated valve.
#include "sim/SimulatedValve.h"

#include "sim/SimProtocol.h"

bool SimulatedValve::command(int position, double nowMs, double busyMs)
{
    // 0-6: the protocol lets the program command the VALVE LOST position too.
    if (position < SimProtocol::Home || position > SimProtocol::ValveLost)
        return false;
    // A faulted valve keeps both its rotor and its fault here; only initialize clears the fault.
    if (fault != Fault::None)
        return true;
    // Already resting there: the rotor has nowhere to go.
    if (!turning && position == currentPosition)
        return true;
    // A command during a turn retargets it and restarts the busy time from now: at 1000 ms with
    // 1500 ms busy, the turn now ends at 2500 ms.
    targetPosition = position;
    turning = true;
    turnEndsMs = nowMs + busyMs;
    return true;
}

void SimulatedValve::initialize(double nowMs, double busyMs)
{
    fault = Fault::None;
    targetPosition = SimProtocol::Home;
    turning = true;
    turnEndsMs = nowMs + busyMs;
}

double SimulatedValve::arrivalMs() const
{
    // A stuck valve keeps turning set, so it reports busy and moving until a fault or setPosition
    // ends the turn.
    return turning && !stuck && fault == Fault::None ? turnEndsMs : -1.0;
}

void SimulatedValve::settle(double nowMs)
{
    const double arrival = arrivalMs();
    // Callers must settle with the present time; busy() stays true past turnEndsMs until then.
    if (arrival >= 0.0 && nowMs >= arrival) {
        turning = false;
        currentPosition = targetPosition;
    }
}

int SimulatedValve::stateByte() const
{
    switch (fault) {
    case Fault::Error10: return 10;
    case Fault::Error15: return 15;
    case Fault::None:
    case Fault::Lost: break;
    }
    return turning ? 3 : 0;
}

int SimulatedValve::positionByte() const
{
    return fault == Fault::Lost ? SimProtocol::ValveLost : currentPosition;
}

int SimulatedValve::outletPort() const
{
    if (fault == Fault::Lost)
        return SimProtocol::ValveLost;
    return turning ? SimProtocol::Moving : currentPosition;
}

void SimulatedValve::setPosition(int position)
{
    // Setting the target too keeps a later settle from moving the rotor to an older target.
    currentPosition = position;
    targetPosition = position;
    turning = false;
}

void SimulatedValve::setFault(Fault f)
{
    fault = f;
    // Clearing the fault later does not resume the turn: the rotor stays where it stopped.
    if (f != Fault::None)
        turning = false;
}
