// Syringe motion and outlet pressure of one simulated pump.
#include "sim/SimulatedPump.h"

#include <algorithm>
#include <cmath>

namespace {
// An open line lets the pressure go within about half a second.
constexpr double OpenLineTimeConstantMs = 500.0;
constexpr double MsPerMinute = 60000.0;
}

void SimulatedPump::start(bool dispense, double rateMlMin)
{
    // At (or, with a lost position, beyond) the full end there is nothing left to draw.
    if (!dispense && volumeMl >= CapacityMl) {
        stop();
        return;
    }
    moveTo(dispense ? 0.0 : CapacityMl, rateMlMin);
}

void SimulatedPump::moveTo(double volume, double rate)
{
    const double target = std::clamp(volume, 0.0, CapacityMl);
    const bool moves = !isStalled && rate > 0.0 && std::isfinite(rate) && target != volumeMl;
    if (!moves) {
        stop();
        return;
    }
    // A syringe whose position was lost (beyond the full end) only comes back by dispensing.
    currentMotion = target < volumeMl ? Motion::Dispensing : Motion::Refilling;
    rateMlMin = rate;
    stopVolumeMl = target;
}

void SimulatedPump::stop()
{
    currentMotion = Motion::Stopped;
    rateMlMin = 0.0;
}

void SimulatedPump::setStalled(bool on)
{
    isStalled = on;
    if (on)
        stop();
}

int SimulatedPump::directionByte() const
{
    switch (currentMotion) {
    case Motion::Refilling: return 0;
    case Motion::Dispensing: return 1;
    case Motion::Stopped: return 2;
    }
    return 2;
}

double SimulatedPump::msToStop() const
{
    if (!running())
        return -1.0;
    return std::abs(stopVolumeMl - volumeMl) / rateMlMin * MsPerMinute;
}

double SimulatedPump::closedPressureSlopePerMs() const
{
    // On a dead end the liquid in the syringe is compressed or relieved by the piston; the leak takes
    // pressure away at its own pace.
    double slope = -leakPsiPerMinute / MsPerMinute;
    if (currentMotion == Motion::Dispensing)
        slope += stiffnessPsiPerMl * rateMlMin / MsPerMinute;
    else if (currentMotion == Motion::Refilling)
        slope -= stiffnessPsiPerMl * rateMlMin / MsPerMinute;
    return slope;
}

double SimulatedPump::msToPressure(double psi, const Path& path) const
{
    if (!path.closed || pressurePsi >= psi)
        return pressurePsi >= psi ? 0.0 : -1.0;
    const double slope = closedPressureSlopePerMs();
    if (slope <= 0.0)
        return -1.0;
    return (psi - pressurePsi) / slope;
}

double SimulatedPump::advance(double ms, const Path& path)
{
    if (ms <= 0.0)
        return 0.0;
    if (path.closed) {
        pressurePsi = std::max(0.0, pressurePsi + closedPressureSlopePerMs() * ms);
    } else {
        const double target = currentMotion == Motion::Dispensing ? rateMlMin * path.backPressurePsiPerMlMin : 0.0;
        pressurePsi = target + (pressurePsi - target) * std::exp(-ms / OpenLineTimeConstantMs);
    }
    if (!running())
        return 0.0;
    const double moved = std::min(rateMlMin * ms / MsPerMinute, std::abs(stopVolumeMl - volumeMl));
    volumeMl += currentMotion == Motion::Dispensing ? -moved : moved;
    return moved;
}

void SimulatedPump::settle(double stallPsi)
{
    if (!running())
        return;
    // Within a nanolitre of its stop the syringe is there: snap, so the end sensors read exactly.
    if (std::abs(stopVolumeMl - volumeMl) < 1e-9) {
        volumeMl = stopVolumeMl;
        stop();
    } else if (currentMotion == Motion::Dispensing && pressurePsi >= stallPsi) {
        stop();
    }
}
