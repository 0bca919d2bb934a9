// The procedure rig: the tick in virtual time, and the lagging link.
#include "ProcedureRig.h"

#include "instrument/UsbCode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace {
// The supervision tick's timer, owned by the rig.
constexpr int TickTimer = 2;
}

// Both procedure objects are bound to the model's pumps and valves before the tick timer starts,
// so the first tick already finds them bound. With `connected`, a failed connect is recorded as a
// test failure, but the rig is still built.
ProcedureRig::ProcedureRig(bool connected)
{
    pump1.Bind(model.pump1, model.valve1);
    pump2.Bind(model.pump2, model.valve2);
    // Timers due at the same moment fire in the order they were started: the exchange, the poll, the tick.
    env.scheduler.startTimer(this, TickTimer, 1000, [this] { tick(); });
    if (connected) {
        EXPECT_TRUE(connect());
    }
}

// The timer's callback captures `this`, so it is stopped here; otherwise the scheduler could call
// tick on a rig that no longer exists.
ProcedureRig::~ProcedureRig()
{
    env.scheduler.stopTimer(this, TickTimer);
}

void ProcedureRig::prepare(const Machine& m)
{
    sim.pump(0).setVolume(m.startMl);
    sim.valve(0).setPosition(m.valvePort);
    // Two seconds cover several 500 ms status polls, so the model has read the new volume and
    // valve position before any machine is armed.
    advanceSeconds(2);
}

void ProcedureRig::advanceSeconds(double seconds)
{
    // Rounds to the nearest millisecond, for example 2.5 s becomes 2500 ms and 0.0004 s becomes 0.
    advanceMilliseconds(qint64(std::llround(seconds * 1000.0)));
}

void ProcedureRig::advanceMilliseconds(qint64 ms)
{
    env.scheduler.advance(ms);
}

void ProcedureRig::arm(const Machine& m)
{
    // Only the address is kept, so the Machine must outlive the run; the references from
    // machineNamed point into a static vector and do.
    machine = &m;
    started = false;
    done = false;
    stepCount = 0;
}

bool ProcedureRig::run(const Machine& m, int limitSeconds)
{
    arm(m);
    // The result of advanceUntil is not used; `done` alone decides what run returns.
    env.scheduler.advanceUntil([this] { return done; }, qint64(limitSeconds) * 1000);
    // The last step's commands still go out.
    if (done)
        advanceMilliseconds(500);
    return done;
}

bool ProcedureRig::stopPumpAfter(double ml, int limitSeconds)
{
    // First waits, within the limit, for the pump to start moving at all.
    const bool moving = env.scheduler.advanceUntil([this] { return sim.pump(0).running(); }, limitSeconds * 1000LL);
    if (!moving)
        return false;
    const double from = sim.pump(0).volume();
    // The distance is taken both ways, so a draw from 30 to 32 ml and an emptying from 30 to 28 ml
    // both reach ml = 2.
    env.scheduler.advanceUntil([&] { return std::abs(sim.pump(0).volume() - from) >= ml || !sim.pump(0).running(); },
                               limitSeconds * 1000LL, 10);
    // A pump that stopped on its own before covering `ml` is left alone and reported as false.
    if (!sim.pump(0).running())
        return false;
    sim.pump(0).stop();
    return true;
}

// Does nothing before arm and nothing once the step has returned false.
void ProcedureRig::tick()
{
    if (!machine || done)
        return;
    if (staleStatusAtEachStart)
        model.sendGetStatus();
    // The queue length is counted before the work, so firstStartAfter looks only at commands this
    // tick's work queued.
    const int queued = model.link.CommandQueue.count();
    work();
    const int start = firstStartAfter(queued);
    if (!staleStatusAtEachStart || start < 0 || done)
        return;
    // Every command ahead of the start, the status request included, is answered now; the second
    // work then sees a status read before the start went out.
    for (int i = 0; i < start; ++i)
        exchangeOne();
    work();
}

void ProcedureRig::work()
{
    // The first tick runs only the start, and stepCount counts steps alone; a machine whose first
    // step returns false therefore reports steps() == 1.
    if (!started) {
        machine->start(pump1);
        started = true;
        return;
    }
    ++stepCount;
    // From here on tick returns at once.
    if (!machine->step(pump1))
        done = true;
}

// Returns the index of the first pump start or move-to-volume command at or after `from`, or -1
// when there is none.
int ProcedureRig::firstStartAfter(int from) const
{
    int i = 0;
    for (const UsbReport& command : model.link.CommandQueue) {
        if (i >= from && (command[1] == PUMP_START || command[1] == MOVE_PUMP_TO_VOLUME))
            return i;
        ++i;
    }
    return -1;
}

const std::vector<Machine>& everyMachine()
{
    using P = CPumpProcedures;
    using namespace SimProtocol;
    // The vector is built once, on first use, so references handed out by machineNamed stay valid
    // for the rest of the program.
    static const std::vector<Machine> machines {
        {"empty", 30.0, Reagent, [](P& p) { p.StartEmpty(); }, [](P& p) { return p.EmptyStep(70.0f); },
         [](const P& p) { return p.emptyState; }, 0},
        {"strokes", 0.0, Home, [](P& p) { p.StartStrokes(P::REAGENT); }, [](P& p) { return p.StrokesStep(); },
         [](const P& p) { return p.strokeState; }, 0},
        {"prime and fill", 0.0, Home, [](P& p) { p.StartPrimeAndFill(40.0f); },
         [](P& p) { return p.PrimeAndFillStep(); }, [](const P& p) { return p.fillState; }, 42},
        {"flush", 10.0, Home, [](P& p) { p.StartFlush(); }, [](P& p) { return p.FlushStep(); },
         [](const P& p) { return p.flushState; }, 38},
        {"top-up", 10.0, Reagent, [](P& p) { p.StartTopUp(40.0f); }, [](P& p) { return !p.bTopUpDone(); },
         [](const P& p) { return p.fillState; }, 42},
        {"deliver", 2.0, Reactor, [](P& p) { p.StartDeliver(); }, [](P& p) { return p.DeliverStep(1.0f); },
         [](const P& p) { return p.deliverState; }, 0},
        {"pump on", 2.0, Home, [](P& p) { p.ArmPumpOn(); }, [](P& p) { return p.PumpOnStep(1.0f); },
         [](const P& p) { return p.pumpOnState; }, 0},
        {"pressurize", 30.0, Home, [](P& p) { p.StartPressurize(470.0f); }, [](P& p) { return p.PressurizeStep(); },
         [](const P& p) { return p.pressurizeState; }, 10},
    };
    return machines;
}

const Machine& machineNamed(const char* name)
{
    for (const Machine& m : everyMachine())
        if (std::string_view(m.name) == name)
            return m;
    // An unknown name fails the test without stopping it, and the first machine is returned so the
    // caller can go on.
    ADD_FAILURE() << "no machine named " << name;
    return everyMachine().front();
}
