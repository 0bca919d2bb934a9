// Heating and cooling of one simulated heater.
#include "sim/SimulatedHeater.h"

#include <algorithm>
#include <cmath>

namespace {
// The controller acts once a second, as the instrument's firmware loop would.
constexpr double ControlPeriodSeconds = 1.0;
// Past this the heater has long settled; older history changes nothing that can be seen.
constexpr double LongestRunSeconds = 6 * 3600.0;
}

SimulatedHeater::SimulatedHeater(const Parameters& p, double roomTemperature)
    : parameters(p), degrees(roomTemperature), blockDegrees(roomTemperature)
{
}

void SimulatedHeater::setControl(bool on, double setpoint)
{
    control = on;
    setpointDegrees = setpoint;
}

double SimulatedHeater::powerAt(double t) const
{
    if (!control)
        return 0.0;
    return std::clamp((setpointDegrees - t) * parameters.powerPerDegree, 0.0, 1.0);
}

void SimulatedHeater::advance(double seconds, double room, double coolingTimeConstant)
{
    seconds = std::min(seconds, LongestRunSeconds);
    const double k = 1.0 / coolingTimeConstant;
    while (seconds > 0.0) {
        const double dt = std::min(seconds, ControlPeriodSeconds);
        power = powerAt(degrees);
        // With the power held for the period the air follows a first-order law exactly.
        const double equilibrium = room + power * parameters.fullPowerDegreesPerSecond / k;
        degrees = equilibrium + (degrees - equilibrium) * std::exp(-k * dt);
        const double blockTarget = degrees + power * parameters.blockRiseAtFullPower;
        blockDegrees = blockTarget + (blockDegrees - blockTarget) * std::exp(-dt / parameters.blockTimeConstantSeconds);
        seconds -= dt;
    }
}
