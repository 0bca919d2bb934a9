// The maintenance procedures as the program runs them: the run engine on the USB link and the simulator
// in virtual time, the journal, scripted boxes, and a main frame whose one-second tick steps the
// procedure of its mode and returns to the ready mode when the step reports the end, as the
// supervision tick does. Boxes are scripted on the environment's message-box service.
#pragma once

#include "instrument/CChangeSealProcedure.h"
#include "instrument/CFlushInstrumentProcedure.h"
#include "instrument/CPrepareForShippingProcedure.h"
#include "instrument/OperatingMode.h"
#include "sim/SimProtocol.h"
#include "support/EngineRig.h"
#include "support/FakeFrame.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

class MaintenanceRig {
public:
    static constexpr int TickMs = 1000;

    explicit MaintenanceRig(bool onePump)
    {
        sim().setOnePumpSystem(onePump);
        // The tick starts after the link and the poll, as at the end of start-up.
        env().scheduler.startTimer(this, TickTimer, TickMs, [this] { tick(); });
        EXPECT_TRUE(base.connect());
        EXPECT_EQ(base.engine.bSinglePumpSystem(), onePump);
        base.clearCommands();
        sim().liquidRecord().clear();
    }
    ~MaintenanceRig() { env().scheduler.stopTimer(this, TickTimer); }
    MaintenanceRig(const MaintenanceRig&) = delete;
    MaintenanceRig& operator=(const MaintenanceRig&) = delete;

    // The menu commands, after their questions: Change Seal enters its mode first, the other two start
    // first (their start journals) and then enter theirs.
    void startChangeSeal()
    {
        frame.setMode(omSealChange);
        changeSeal.Start();
    }
    void startStorage()
    {
        storage.Start();
        frame.setMode(omPrepareForStorage);
    }
    void startFlushInstrument()
    {
        flush.Start();
        frame.setMode(omInstrumentFlush);
    }

    // Lets time pass until the frame is back in the ready mode; false when `limitSeconds` passed first.
    // Afterwards the link carries out what the last step queued.
    bool runToEnd(int limitSeconds)
    {
        const bool ended = env().scheduler.advanceUntil([this] { return frame.mode == omReady; },
                                                        qint64(limitSeconds) * 1000, InstrumentRig::SliceMs);
        base.settle();
        return ended;
    }
    // Lets time pass until `predicate` holds, at most `limitSeconds`.
    bool runUntil(const std::function<bool()>& predicate, int limitSeconds)
    {
        return env().scheduler.advanceUntil(predicate, qint64(limitSeconds) * 1000, InstrumentRig::SliceMs);
    }
    void advanceSeconds(int seconds) { base.rig.advance(qint64(seconds) * 1000); }
    // Both syringes (pump 2's only where there is one) hold `ml`, and the model has seen it.
    void fillSyringes(double ml)
    {
        sim().pump(0).setVolume(ml);
        sim().pump(1).setVolume(ml);
        advanceSeconds(2);
    }

    // A hook for a scripted box: while the box is open `seconds` of ticks go by; it checks that the
    // procedure was stepped meanwhile, stayed in `boxState` and sent nothing to the instrument.
    std::function<void()> ticksWhileOpen(const MaintenanceProcedure& procedure, qint32& state, qint32 boxState,
                                         int seconds = 30)
    {
        return [this, &procedure, &state, boxState, seconds] {
            EXPECT_EQ(state, boxState);
            const QStringList before = base.commands();
            const int stepsBefore = stepsOf(procedure);
            advanceSeconds(seconds);
            EXPECT_EQ(base.commands(), before) << "sent while a box was open";
            EXPECT_GE(stepsOf(procedure) - stepsBefore, seconds - 1) << "the tick stopped during the box";
            EXPECT_EQ(state, boxState);
            ++boxesHeldOpen;
        };
    }

    // The journal's entries, each the text of its heading line.
    QStringList journalEntries() const
    {
        static const QRegularExpression heading("<h3><i>\\d\\d:\\d\\d:\\d\\d</i> (.*?)</h3>");
        QStringList entries;
        for (auto it = heading.globalMatch(base.journalText()); it.hasNext();)
            entries << it.next().captured(1);
        return entries;
    }

    // What the instrument received that changes something, and the commands to pump 2 or valve 2.
    QStringList commands() { return base.commands(); }
    QStringList commandsToUnit2()
    {
        QStringList out;
        for (const QString& line : base.commands())
            if (line.contains("PUMP1") || line.contains("VALVE1"))
                out << line;
        return out;
    }
    // The liquid moves of one pump (0 or 1, as on the wire).
    std::vector<LiquidRecord::Move> moves(int pump) { return sim().liquidRecord().movesOf(pump); }
    QStringList liquidLines(int pump) { return sim().liquidRecord().lines(pump); }
    // Liquid a pump sent into a bottle: no procedure may ever do that.
    double sentToBottles(int pump)
    {
        return sim().liquidRecord().sentMl(pump, SimProtocol::Reagent) + sim().liquidRecord().sentMl(pump, SimProtocol::Flush);
    }

    // The states a procedure was stepped in, each stretch once, and how many steps ran in one state.
    std::vector<int> statePath(const MaintenanceProcedure& procedure) const
    {
        std::vector<int> path;
        for (const Stepped& s : stepped)
            if (s.procedure == &procedure && (path.empty() || path.back() != s.state))
                path.push_back(s.state);
        return path;
    }
    int stepsIn(const MaintenanceProcedure& procedure, int state) const
    {
        return int(std::count_if(stepped.begin(), stepped.end(),
                                 [&](const Stepped& s) { return s.procedure == &procedure && s.state == state; }));
    }
    int stepsOf(const MaintenanceProcedure& procedure) const
    {
        return int(std::count_if(stepped.begin(), stepped.end(),
                                 [&](const Stepped& s) { return s.procedure == &procedure; }));
    }

    SimulatedInstrument& sim() { return base.sim(); }
    TestEnvironment& env() { return base.rig.env; }
    ScriptedMessageBoxes& boxes() { return base.rig.env.messageBoxes; }

    EngineRig base;
    FakeFrame frame;
    CChangeSealProcedure changeSeal {env().services, base.engine, base.api(), base.configuration(), base.journal};
    CPrepareForShippingProcedure storage {env().services, base.engine, base.api(), base.configuration(), base.journal};
    CFlushInstrumentProcedure flush {env().services, base.engine, base.api(), base.configuration(), base.journal};
    int boxesHeldOpen = 0;

private:
    static constexpr int TickTimer = 1;
    struct Stepped {
        const MaintenanceProcedure* procedure;
        int state;
    };

    // The part of the supervision tick that steps the maintenance procedures: only while the link is
    // up; the ready mode once the step reports the end.
    void tick()
    {
        if (!base.api().checkConnection()) {
            frame.setMode(omNotConnected);
            return;
        }
        struct Entry {
            qint32 mode;
            MaintenanceProcedure* procedure;
            const qint32* state;
        };
        const Entry entries[] = {{omPrepareForStorage, &storage, &storage.state},
                                 {omInstrumentFlush, &flush, &flush.state},
                                 {omSealChange, &changeSeal, &changeSeal.state}};
        for (const Entry& e : entries) {
            if (frame.mode != e.mode)
                continue;
            stepped.push_back({e.procedure, *e.state});
            if (e.procedure->Step() == 0)
                frame.setMode(omReady);
            return;
        }
        if (frame.mode == omNotConnected || frame.mode == omStop)
            frame.setMode(omReady);
    }

    std::vector<Stepped> stepped;
};

// A test run on a one-pump (true) and a two-pump instrument.
struct PumpCount : ::testing::TestWithParam<bool> {
    bool onePump() const { return GetParam(); }
    int pumps() const { return onePump() ? 1 : 2; }
};

// The names of the one-pump and two-pump instances of a test.
inline std::string pumpsName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "OnePump" : "TwoPumps";
}

// One liquid move as a procedure should make it: drawn or sent, through which port, how much (within
// `toleranceMl`, for fills that stop a poll late) and at what rate.
struct ExpectedMove {
    bool drawn;
    int port;
    double ml;
    double toleranceMl;
    double rate;
};

inline void expectMoves(const std::vector<LiquidRecord::Move>& actual, const std::vector<ExpectedMove>& expected,
                        const QString& what)
{
    QStringList seen;
    for (const LiquidRecord::Move& m : actual)
        seen << LiquidRecord::describe(m);
    ASSERT_EQ(actual.size(), expected.size()) << what.toStdString() << ":\n" << seen.join('\n').toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const ExpectedMove& e = expected[i];
        const LiquidRecord::Move& m = actual[i];
        const std::string where = what.toStdString() + ", move " + std::to_string(i) + ": "
            + LiquidRecord::describe(m).toStdString();
        EXPECT_EQ(m.drawn, e.drawn) << where;
        EXPECT_EQ(m.port, e.port) << where;
        EXPECT_NEAR(m.volumeMl, e.ml, e.toleranceMl) << where;
        // Rates travel as 32-bit floats.
        EXPECT_FLOAT_EQ(float(m.rateMlMin), float(e.rate)) << where;
    }
}
