// One syringe pump of the simulated instrument: a 70 ml syringe moved at the commanded rate, its two end
// sensors, and the pressure at the syringe outlet.
#pragma once

class SimulatedPump {
public:
    static constexpr double CapacityMl = 70.0;

    enum class Motion { Stopped, Dispensing, Refilling };

    // What the syringe outlet sees through the valve: a dead end, or a line that lets the liquid go
    // with a back pressure (psi per ml/min of flow).
    struct Path {
        bool closed = false;
        double backPressurePsiPerMlMin = 0.0;
    };

    // PUMP_START: dispense towards the empty end or refill towards the full end, without a volume limit.
    void start(bool dispense, double rateMlMin);
    // MOVE_PUMP_TO_VOLUME: move towards `volumeMl` (either way) and stop there.
    void moveTo(double volumeMl, double rateMlMin);
    // PUMP_STOP, or the pump stopping by itself (blocked, reset).
    void stop();

    // Milliseconds of motion left until the syringe reaches where it stops by itself; negative when idle.
    double msToStop() const;
    // Milliseconds until the pressure reaches `psi` on `path` as it moves now; negative when it never does.
    double msToPressure(double psi, const Path& path) const;
    // Moves the syringe and the pressure on by `ms` along `path`; returns the volume moved (ml, positive).
    double advance(double ms, const Path& path);
    // Stops the pump when it has arrived where it stops by itself, or when the pressure reached `stallPsi`.
    void settle(double stallPsi);

    Motion motion() const { return currentMotion; }
    bool running() const { return currentMotion != Motion::Stopped; }
    double rate() const { return running() ? rateMlMin : 0.0; }
    double volume() const { return volumeMl; }
    double pressure() const { return pressurePsi; }
    // Status fields: `State` (2 running, 0 idle), `FlowDirection` (0 refill, 1 empty, 2 stopped).
    int stateByte() const { return running() ? 2 : 0; }
    int directionByte() const;
    bool fullSensor() const { return volumeMl >= CapacityMl; }
    bool emptySensor() const { return volumeMl <= 0.0; }

    void setVolume(double ml) { volumeMl = ml; }
    void setPressure(double psi) { pressurePsi = psi; }
    // Pressure rise on a dead end per ml pushed in (default 1000 psi/ml).
    void setStiffness(double psiPerMl) { stiffnessPsiPerMl = psiPerMl; }
    // Pressure lost per minute on a dead end (default 0.5 psi/min).
    void setLeak(double psiPerMinute) { leakPsiPerMinute = psiPerMinute; }
    // A stalled pump takes its start commands and does not move.
    void setStalled(bool on);
    bool stalled() const { return isStalled; }

private:
    double closedPressureSlopePerMs() const;

    Motion currentMotion = Motion::Stopped;
    double rateMlMin = 0.0;
    double stopVolumeMl = 0.0;
    double volumeMl = 0.0;
    double pressurePsi = 0.0;
    double stiffnessPsiPerMl = 1000.0;
    double leakPsiPerMinute = 0.5;
    bool isStalled = false;
};
