// One heater of the simulated instrument (the column oven or the reactor): a proportional controller
// heating towards its set point, losing heat to the room with a time constant the caller gives.
#pragma once

class SimulatedHeater {
public:
    struct Parameters {
        double fullPowerDegreesPerSecond = 0.15; // heating rate at full power, from the room temperature
        double powerPerDegree = 1.0;             // controller: share of full power per degree below the set point
        double blockRiseAtFullPower = 15.0;      // heater block above the air at full power
        double blockTimeConstantSeconds = 30.0;
    };

    explicit SimulatedHeater(const Parameters& parameters, double roomTemperature);

    // Runs the heater on by `seconds` in a room at `roomTemperature`, cooling with `coolingTimeConstant`.
    void advance(double seconds, double roomTemperature, double coolingTimeConstantSeconds);

    void setControl(bool on, double setpointDegrees);
    bool controlOn() const { return control; }
    double setpoint() const { return setpointDegrees; }
    double temperature() const { return degrees; }
    double blockTemperature() const { return blockDegrees; }
    bool heating() const { return power > 0.0; }
    void setTemperature(double t) { degrees = t; blockDegrees = t; }

private:
    double powerAt(double t) const;

    Parameters parameters;
    double degrees;
    double blockDegrees;
    double setpointDegrees = 0.0;
    bool control = false;
    double power = 0.0;
};
