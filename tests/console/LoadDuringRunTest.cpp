// Sequence -> Load while a run starts, on the whole program and the simulated instrument: the run goes
// on along the path of the method it started with (a flush run or an ordinary one), whatever method the
// load brings, so that no liquid goes back into a reagent or flush bottle and no command the protocol
// forbids reaches the instrument; the loaded method's set points apply from the load on.
#include "ConsoleRig.h"

#include "sim/SimProtocol.h"

#include <gtest/gtest.h>

#include <QString>
#include <string>

namespace {

struct Pair {
    bool flushRunning;
    bool flushLoaded;
};

// Every second of the run's first minute, counted from Start Sequence.
constexpr int LoadSeconds = 60;

std::string pairName(const ::testing::TestParamInfo<Pair>& info)
{
    return std::string(info.param.flushRunning ? "FlushRunning" : "OrdinaryRunning")
           + (info.param.flushLoaded ? "FlushLoaded" : "OrdinaryLoaded");
}

struct LoadDuringRun : ::testing::TestWithParam<Pair> {};

} // namespace

TEST_P(LoadDuringRun, TheRunKeepsThePathOfTheMethodItStartedWith)
{
    const Pair pair = GetParam();
    for (int second = 0; second < LoadSeconds; ++second) {
        SCOPED_TRACE(QString("loaded %1 s after Start Sequence").arg(second).toStdString());
        ConsoleRig rig;
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(rig.storeMethod("Running", "1", "1", "0.5", "0.3", "30", pair.flushRunning));
        ASSERT_TRUE(rig.storeMethod("Loaded", "1", "1", "0.5", "0.3", "35", pair.flushLoaded));
        ASSERT_TRUE(rig.storeSequence("First", {{"Running", "1"}}));
        ASSERT_TRUE(rig.storeSequence("Second", {{"Loaded", "1"}}));
        ASSERT_TRUE(rig.program().SetDefaultSequence("First"));
        ASSERT_TRUE(rig.frame().bEnableInstrument(true));
        // Where a refill leaves them.
        rig.sim().valve(0).setPosition(SimProtocol::Reagent);
        rig.sim().valve(1).setPosition(SimProtocol::Reagent);
        rig.ticks(2);
        rig.sim().liquidRecord().clear();

        rig.frame().StartSequence();
        ASSERT_EQ(rig.frame().eOperatoinMode, omSequenceRun);
        rig.ticks(second);
        ASSERT_TRUE(rig.program().SetDefaultSequence("Second"));
        rig.ticks(3);
        EXPECT_DOUBLE_EQ(rig.sim().heater(SimProtocol::ColumnHeater).setpoint(), 35.0);
        ASSERT_TRUE(rig.runUntilMode(omReady, 1800));

        EXPECT_EQ(rig.screen().bannerText, "END OF SEQUENCE REACHED (1 OF 1 RUNS)");
        // A load before the run's method started gives the run the loaded method.
        const QString journal = rig.journalText();
        const bool startedWithLoaded = journal.contains("Method started: Loaded");
        EXPECT_NE(startedWithLoaded, journal.contains("Method started: Running"));
        const bool flushRun = startedWithLoaded ? pair.flushLoaded : pair.flushRunning;
        const LiquidRecord& liquid = rig.sim().liquidRecord();
        for (int pump = 0; pump < 2; ++pump) {
            SCOPED_TRACE(pump == 0 ? "pump 1" : "pump 2");
            EXPECT_EQ(liquid.sentMl(pump, SimProtocol::Reagent), 0.0);
            EXPECT_EQ(liquid.sentMl(pump, SimProtocol::Flush), 0.0);
            EXPECT_EQ(liquid.sentMl(pump, SimProtocol::Moving), 0.0);
            EXPECT_GT(liquid.sentMl(pump, SimProtocol::Reactor), 0.0);
            // An ordinary run delivers through the reactor and nowhere else: no flush in the middle of it.
            if (!flushRun) {
                EXPECT_EQ(liquid.sentMl(pump, SimProtocol::Waste), 0.0);
                EXPECT_EQ(liquid.drawnMl(pump, SimProtocol::Flush), 0.0);
            }
        }
        EXPECT_EQ(rig.sim().history().takeViolations(), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPair, LoadDuringRun,
                         ::testing::Values(Pair {false, false}, Pair {false, true}, Pair {true, false},
                                           Pair {true, true}),
                         pairName);
