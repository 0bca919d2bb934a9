// The pump procedures of both pumps on the instrument link to the simulated instrument, in virtual
// time: the link's 50 ms exchanges, the 500 ms status poll, and every second one step of the machine
// under test, as the supervision tick steps it. A command the protocol does not allow fails the test
// (the instrument rig checks it when it goes).
#pragma once

#include "instrument/CPumpProcedures.h"
#include "sim/SimProtocol.h"
#include "support/InstrumentRig.h"

#include <QStringList>
#include <functional>
#include <vector>

// One machine as a caller drives it: the start operation, then one step a second until it returns false;
// with the syringe volume and valve position it is tried from, and the state it ends in.
struct Machine {
    const char* name;
    double startMl;
    int valvePort;
    std::function<void(CPumpProcedures&)> start;
    std::function<bool(CPumpProcedures&)> step;
    std::function<int(const CPumpProcedures&)> state;
    int finalState;
};

class ProcedureRig : public InstrumentRig {
public:
    // With `connected` the link is up and the model communicates before the test begins.
    explicit ProcedureRig(bool connected = true);
    ~ProcedureRig();

    // Puts the simulator's pump 1 at the machine's volume and valve 1 at its position, and lets the model
    // learn them.
    void prepare(const Machine& machine);
    // Lets `seconds` of virtual time pass with the link, the poll and the running machine at work.
    void advanceSeconds(double seconds);
    void advanceMilliseconds(qint64 ms);
    // Arms `machine` on pump 1 at the next tick and steps it every tick after; true once its step returned
    // false within `limitSeconds`, after the link has sent what that step queued.
    bool run(const Machine& machine, int limitSeconds);
    // Arms the machine without waiting for it.
    void arm(const Machine& machine);
    bool finished() const { return done; }
    int steps() const { return stepCount; }

    // The simulator's pump 1 moves; it is stopped as though it stopped by itself (blocked, reset) once it
    // has moved `ml` in its first movement. False when it never moved within `limitSeconds`.
    bool stopPumpAfter(double ml, int limitSeconds);

    // A link that lags: right before each tick's work a status request is queued (the poll firing
    // then), and whenever that work queues a pump start, everything ahead of the start is answered at
    // once and the machine is stepped again before the start goes out. The status it then holds was
    // read before the start was written.
    bool staleStatusAtEachStart = false;

    // What the instrument received that changes something (no requests), and what the pump did with
    // the liquid.
    QStringList commands() { return sim.history().lines(false); }
    QStringList liquid(int pump = 0) { return sim.liquidRecord().lines(pump); }
    // One exchange of the link, at once: the front command to the simulator, its answer to the model.
    void exchangeOne() { model.link.USBExchange(); }

    SimulatedInstrument& sim = instrument;
    CPumpProcedures pump1 {model, configuration, env.clock, 0};
    CPumpProcedures pump2 {model, configuration, env.clock, 1};

private:
    void tick();
    // The machine's work of one tick: its start or one step.
    void work();
    int firstStartAfter(int from) const;

    const Machine* machine = nullptr;
    bool started = false;
    bool done = false;
    int stepCount = 0;
};

// Every machine of the pump procedures as its callers drive it on pump 1: emptying at 70 ml/min to waste
// from 30 ml; strokes from REAGENT and prime and fill to 40 ml from an empty syringe; flush from 10 ml;
// top-up to 40 ml from 10 ml at REAGENT; deliver and pump on at 1.0 ml/min from 2 ml; pressurize to
// 470 psi against the closed HOME position from 30 ml.
const std::vector<Machine>& everyMachine();
const Machine& machineNamed(const char* name);
