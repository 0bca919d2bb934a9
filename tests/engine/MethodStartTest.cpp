// The start of each run of a sequence on the whole link and the simulator in virtual time: the column's
// and then the reactor's set point, and the power cooling that a column well above the new method's
// temperature gets before the delivery, with its heater on again by the time the delivery starts.
#include "support/EngineRig.h"

#include "sim/SimProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using Path = std::vector<int>;

struct MethodStart : ::testing::Test {
    MethodStart() { EXPECT_TRUE(rig.connect()); }

    // The temperature-control commands, with the door and fan commands when `withOven` is set.
    QStringList heaterCommands(const QString& heater, bool withOven = false)
    {
        QStringList out;
        for (const QString& line : rig.commands()) {
            if (line.startsWith("SET_TEMPERATURE_CTL " + heater) || (withOven && line.startsWith("COLUMN_")))
                out << line;
        }
        return out;
    }
    // Runs through the end of the present run to the start of the next one (state 2 for a new line, 3
    // for the same line again) and returns the set points its steps sent up to the first step of state 4.
    QStringList setPointsOfTheNextMethodStart()
    {
        EXPECT_TRUE(rig.runUntilState(36, 900));
        EXPECT_TRUE(rig.runUntilState(37, 5));
        rig.tick();
        EXPECT_TRUE(engine.eRunState == 2 || engine.eRunState == 3) << engine.eRunState;
        rig.settle();
        rig.clearCommands();
        EXPECT_TRUE(rig.runUntilState(4, 5));
        rig.settle();
        return heaterCommands("");
    }

    EngineRig rig;
    TInstrumentModule& engine = rig.engine;
};

QString control(const char* heater, int degrees)
{
    return QString::asprintf("SET_TEMPERATURE_CTL %s control ON at %d.000000", heater, degrees);
}

} // namespace

// The column's set point goes out before the reactor's, in the load of each sequence line and in the
// start of every run.
TEST_F(MethodStart, SetsTheColumnThenTheReactorForEveryRun)
{
    ASSERT_TRUE(rig.storeMethod({.name = "A", .columnT = "40", .reactorT = "50", .runtime = "1", .equilTime = "1"}));
    ASSERT_TRUE(rig.storeMethod({.name = "B", .columnT = "45", .reactorT = "60", .runtime = "1", .equilTime = "1"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"A", "2"}, {"B", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    // The enable's own set points go out first.
    rig.rig.advance(2000);
    rig.clearCommands();
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(4, 10));
    rig.settle();

    // A's first run: its line is loaded (state 2), then the run starts (state 3).
    EXPECT_EQ(heaterCommands(""), (QStringList {control("COLUMN", 40), control("REACTOR", 50), control("COLUMN", 40),
                                                control("REACTOR", 50)}));
    // A's second run starts in state 3 without a new load.
    EXPECT_EQ(setPointsOfTheNextMethodStart(), (QStringList {control("COLUMN", 40), control("REACTOR", 50)}));
    EXPECT_EQ(setPointsOfTheNextMethodStart(), (QStringList {control("COLUMN", 45), control("REACTOR", 60),
                                                             control("COLUMN", 45), control("REACTOR", 60)}));
    ASSERT_GT(rig.runToEnd(900), 0);
    EXPECT_EQ(engine.iMethodsStarted, 3);
}

// A column more than 0.4 degrees above the method's temperature at the start of a later run is cooled
// in both phases, and its heater is switched on again before the delivery starts; below that margin the
// oven is left alone. The room holds the column where the case puts it.
TEST(MethodStartCooling, RunsBothPhasesAboveTheMarginAndHandsTheHeaterBackBeforeTheDelivery)
{
    struct Case {
        const char* what;
        double column;
        bool cools;
    };
    const Case cases[] = {
        {"0.3 degrees above", 40.3, false},
        {"1 degree above", 41.0, true},
        {"5 degrees above", 45.0, true},
    };
    const QStringList cooled {
        control("COLUMN", 40), // the run's set point (state 3)
        "SET_TEMPERATURE_CTL COLUMN control OFF at 40.000000", "COLUMN_COOLING_FAN ON", "COLUMN_DOOR OPEN",
        "COLUMN_COOLING_FAN OFF", "COLUMN_RECIRCULATION_FAN ON", "COLUMN_DOOR CLOSE",
        control("COLUMN", 40), control("COLUMN", 40), // the set point again and the heater on (state 17)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineRig run;
        ASSERT_TRUE(run.connect());
        run.sim().setRoomTemperature(c.column);
        run.sim().heater(SimProtocol::ColumnHeater).setTemperature(c.column);
        ASSERT_TRUE(run.storeMethod({.name = "M", .columnT = "40", .runtime = "1", .equilTime = "10"}));
        ASSERT_TRUE(run.storeSequence("S", {{"M", "2"}}));
        ASSERT_TRUE(run.loadAndEnable("S"));
        run.startSequence();
        ASSERT_TRUE(run.runUntilState(37, 300));
        ASSERT_TRUE(run.runUntilState(3, 5));
        run.settle();
        run.clearCommands();
        const size_t secondRunFrom = run.executedStates.size();
        ASSERT_TRUE(run.runUntilState(33, 900));
        run.settle();
        ASSERT_FLOAT_EQ(run.api().column.GetTemperature(), float(c.column));

        // Everything the oven was told between the start of the run and the start of the delivery.
        QStringList oven;
        for (const QString& line : run.commands()) {
            if (line.startsWith("SET_TEMPERATURE_CTL COLUMN") || line.startsWith("COLUMN_"))
                oven << line;
        }
        EXPECT_EQ(oven, c.cools ? cooled : QStringList {control("COLUMN", 40)});
        Path secondRun;
        for (size_t i = secondRunFrom; i < run.executedStates.size(); ++i) {
            if (secondRun.empty() || secondRun.back() != run.executedStates[i])
                secondRun.push_back(run.executedStates[i]);
        }
        const Path withCooling {3, 13, 4, 5, 6, 12, 10, 11, 8, 9, 14, 15, 16, 17, 18, 32};
        const Path withoutCooling {3, 4, 5, 6, 12, 10, 11, 8, 9, 18, 32};
        EXPECT_EQ(secondRun, c.cools ? withCooling : withoutCooling);
        EXPECT_EQ(run.engine.bPowerCooling, c.cools);

        // The oven as the delivery finds it.
        const SimulatedHeater& heater = run.sim().heater(SimProtocol::ColumnHeater);
        EXPECT_TRUE(heater.controlOn());
        EXPECT_DOUBLE_EQ(heater.setpoint(), 40.0);
        EXPECT_FALSE(run.sim().doorOpen());
        EXPECT_FALSE(run.sim().coolingFanOn());
    }
}
