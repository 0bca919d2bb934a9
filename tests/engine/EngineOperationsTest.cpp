// The run engine's operations on the whole link: enable, disable and shutdown with their command order,
// the record loads and their failures, the reagent check, the status seconds, the poll timer and the
// pump wrappers.
#include "support/EngineRig.h"

#include "sim/SimProtocol.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Each test starts connected, with method M (column 40, reactor 50, runtime 10, pump flows 1.0 and
// 0.5) and sequence S (M once) stored, and with the command record emptied, so the first sent()
// reports only what the test itself triggered.
struct EngineOperations : ::testing::Test {
    EngineOperations()
    {
        EXPECT_TRUE(rig.connect());
        EXPECT_TRUE(rig.storeMethod({.name = "M", .columnT = "40", .reactorT = "50", .runtime = "10",
                                     .pump1Flow = "1.0", .pump2Flow = "0.5"}));
        EXPECT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
        // Drops the commands that connecting and storing produced, so expected lists hold only the
        // test's own commands.
        rig.clearCommands();
    }
    // The commands sent by what ran since the last call, once the link has carried them out.
    QStringList sent()
    {
        // One simulated second; the poll test shows 5000 giving about ten twice-a-second polls, so
        // the unit is milliseconds.
        rig.rig.advance(1000);
        const QStringList lines = rig.commands();
        // Clearing makes consecutive calls disjoint, and a bare sent() call serves as a reset that
        // discards earlier commands.
        rig.clearCommands();
        return lines;
    }

    EngineRig rig;
    // A reference into rig, valid only because rig is declared, and so constructed, before it.
    TInstrumentModule& engine = rig.engine;
};
} // namespace

TEST_F(EngineOperations, EnableSetsBothHeatersThenSwitchesControlOn)
{
    ASSERT_TRUE(rig.loadAndEnable("S"));
    EXPECT_TRUE(engine.bInstrumentEnabled);
    // Traced from M: both set points go out with control OFF first (40 and 50); then each heater
    // is repeated OFF and switched ON, column before reactor.
    EXPECT_EQ(sent(), (QStringList {
                          // GetMethodParams sets the method's set points while still disabled.
                          "SET_TEMPERATURE_CTL COLUMN control OFF at 40.000000",
                          "SET_TEMPERATURE_CTL REACTOR control OFF at 50.000000",
                          "SET_TEMPERATURE_CTL COLUMN control OFF at 40.000000",
                          "SET_TEMPERATURE_CTL COLUMN control ON at 40.000000",
                          "SET_TEMPERATURE_CTL REACTOR control OFF at 50.000000",
                          "SET_TEMPERATURE_CTL REACTOR control ON at 50.000000",
                      }));
    // The three log lines show the order: the sequence is read, then its method, then the method's
    // set points.
    EXPECT_TRUE(rig.logged("#GetSequenceParams(): S"));
    EXPECT_TRUE(rig.logged("#GetMethodParams(): M"));
    EXPECT_TRUE(rig.logged("#GetMethodParams(): ColumnTSet: 40; ReactorTSet: 50"));
}

// Disable sends the heater OFF commands every time, and adds pump, fan and door commands only when
// those were running; shutdown also rewrites both set points to 0.
TEST_F(EngineOperations, DisableStopsOnlyWhatRunsAndShutdownZeroesTheSetPoints)
{
    ASSERT_TRUE(rig.loadAndEnable("S"));
    // Drains the enable commands so only the disable's commands are compared.
    sent();
    EXPECT_TRUE(engine.bDisable());
    EXPECT_FALSE(engine.bInstrumentEnabled);
    EXPECT_EQ(sent(), (QStringList {"SET_TEMPERATURE_CTL COLUMN control OFF at 40.000000",
                                    "SET_TEMPERATURE_CTL REACTOR control OFF at 50.000000"}));

    // Pump1Procedures drives the device named PUMP0 in the command text.
    engine.Pump1Procedures.StartDelivery(1.0f);
    // With the fan on, the second disable also sends COLUMN_COOLING_FAN OFF and COLUMN_DOOR CLOSE
    // after the pump stop.
    rig.api().column.CoolingFanOn();
    sent();
    EXPECT_TRUE(engine.bDisable());
    EXPECT_EQ(sent(), (QStringList {"SET_TEMPERATURE_CTL COLUMN control OFF at 40.000000",
                                    "SET_TEMPERATURE_CTL REACTOR control OFF at 50.000000", "PUMP_STOP PUMP0",
                                    "COLUMN_COOLING_FAN OFF", "COLUMN_DOOR CLOSE"}));

    ASSERT_TRUE(rig.loadAndEnable("S"));
    sent();
    // The test expects bShutdown to return false while still disabling and zeroing the set points,
    // so its result is not a sign that nothing was sent.
    EXPECT_FALSE(engine.bShutdown());
    EXPECT_FALSE(engine.bInstrumentEnabled);
    EXPECT_EQ(sent(), (QStringList {"SET_TEMPERATURE_CTL COLUMN control OFF at 40.000000",
                                    "SET_TEMPERATURE_CTL REACTOR control OFF at 50.000000",
                                    "SET_TEMPERATURE_CTL COLUMN control OFF at 0.000000",
                                    "SET_TEMPERATURE_CTL REACTOR control OFF at 0.000000"}));
}

// The sequence S still names M, so the failure comes from loading the line's method, not from the
// sequence.
TEST_F(EngineOperations, MethodDeletedAfterItsSequenceBecameCurrentFailsTheEnable)
{
    ASSERT_TRUE(rig.deleteMethod("M"));
    EXPECT_FALSE(rig.loadAndEnable("S"));
    EXPECT_EQ(engine.LastError, "Default Method Not Specified or Incorrect!");
    EXPECT_FALSE(engine.bInstrumentEnabled);
    // The emptied record's -100 degree set points never reach the heaters.
    EXPECT_TRUE(sent().isEmpty());
    // The simulator's heater must not hold -100: a failed load sends nothing, which leaves it at
    // its earlier value.
    EXPECT_NE(rig.sim().heater(SimProtocol::ColumnHeater).setpoint(), -100.0);
}

// Column 250, reactor 400 and flow 9.5 are all beyond the limits, yet the expected text names only
// the column temperature.
TEST_F(EngineOperations, AMethodWithASetPointBeyondTheLimitsFailsToLoadAndNothingOfItGoesOut)
{
    ASSERT_TRUE(rig.storeMethod({.name = "Hot", .columnT = "250", .reactorT = "400", .pump1Flow = "9.5",
                                 .pumpRows = {{"1", "9.5", "0.3"}}, .columnRows = {{"1", "200"}}}));
    ASSERT_TRUE(rig.storeSequence("H", {{"Hot", "1"}}));
    const QString refusal = QString::fromUtf8("Method \"Hot\" can't be run: Column Temperature is \"250\"; it should "
                                              "be between 30 and 75 °C.\n\nPlease, correct the method in the method "
                                              "editor (Method -> Edit/Delete).");
    EXPECT_FALSE(rig.loadAndEnable("H"));
    EXPECT_FALSE(engine.bInstrumentEnabled);
    // The same refusal text is kept in both LastError and MethodRefusal.
    EXPECT_EQ(engine.LastError, refusal);
    EXPECT_EQ(engine.MethodRefusal, refusal);
    EXPECT_TRUE(sent().isEmpty());
    // Emptied as a missing method is, so that no pump command can use its flows.
    EXPECT_EQ(engine.CurrentMethod.MethodName, "Hot");
    EXPECT_EQ(engine.CurrentMethod.ColumnTValue, -100.0f);
    EXPECT_EQ(engine.CurrentMethod.Pump1FlowValue, 0.0f);
    EXPECT_FALSE(engine.CurrentMethod.HasTimetable());

    // The next load of a sound method clears the refusal.
    EXPECT_TRUE(rig.loadAndEnable("S"));
    EXPECT_TRUE(engine.MethodRefusal.isEmpty());
}

// Limits as the cases trace them: column 30 to 75, reactor up to 130, flows 0.05 to 1.5; timetable
// rows are checked against the same limits, so a row value of 1.51 or a column row of 76 refuses
// the whole method.
TEST_F(EngineOperations, SetPointsAtTheLimitsGoOutAndJustBeyondThemNothingDoes)
{
    struct Case {
        MethodSpec method;
        bool loads;
        QStringList commands; // the set points GetMethodParams sends
    };
    const Case cases[] = {
        {{.name = "T", .columnT = "75", .reactorT = "130"}, true,
         {"SET_TEMPERATURE_CTL COLUMN control OFF at 75.000000", "SET_TEMPERATURE_CTL REACTOR control OFF at 130.000000"}},
        {{.name = "T", .columnT = "30", .reactorT = "30", .pump1Flow = "1.5", .pump2Flow = "0.05",
          .pumpRows = {{"1", "0", "1.5"}}, .columnRows = {{"1", "75"}}},
         true,
         {"SET_TEMPERATURE_CTL COLUMN control OFF at 30.000000", "SET_TEMPERATURE_CTL REACTOR control OFF at 30.000000"}},
        {{.name = "T", .columnT = "76"}, false, {}},
        {{.name = "T", .columnT = "29"}, false, {}},
        {{.name = "T", .reactorT = "131"}, false, {}},
        {{.name = "T", .pump2Flow = "1.51"}, false, {}},
        {{.name = "T", .pump1Flow = "0.049"}, false, {}},
        {{.name = "T", .pumpRows = {{"1", "1.51", "0.5"}}}, false, {}},
        {{.name = "T", .columnRows = {{"1", "76"}}}, false, {}},
    };
    // The sequence One is loaded once; every case overwrites the method T it points to.
    engine.CurrentSequence.SequenceName = "One";
    ASSERT_TRUE(rig.storeSequence("One", {{"T", "1"}}));
    // GetSequenceParams must succeed before the loop, since GetMethodParams reads the method named
    // by the loaded sequence's line.
    ASSERT_TRUE(engine.GetSequenceParams());
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.method.columnT + " " + c.method.reactorT + " " + c.method.pump1Flow + " " + c.method.pump2Flow));
        ASSERT_TRUE(rig.storeMethod(c.method));
        // Reset to the first line because a failed load can leave the item elsewhere;
        // GetMethodParams then reads T afresh from the store.
        engine.iSequenceItem = 0;
        EXPECT_EQ(engine.GetMethodParams(), c.loads);
        // A refusal is set exactly when the load fails, and each successful load clears the one
        // left by the case before.
        EXPECT_EQ(engine.MethodRefusal.isEmpty(), c.loads);
        // Loading sends only the two set points, with control OFF; a refused method sends nothing.
        EXPECT_EQ(sent(), c.commands);
    }
}

// Each case sets the current sequence name and item by hand, bypassing enable, to see what the two
// loads return and log.
TEST_F(EngineOperations, RecordLoadsReportWhatTheyFound)
{
    struct Case {
        const char* what;
        QString sequence;
        std::vector<SequenceLine> lines;
        int item;
        bool sequenceLoaded;
        bool methodLoaded;
        int itemAfter;
        QString logLine;
    };
    ASSERT_TRUE(rig.storeMethod({.name = "A"}));
    ASSERT_TRUE(rig.storeMethod({.name = "B"}));
    // Traced: an empty name stops at the sequence; "Gone" and "Empty" both report zero methods;
    // item 5 of three lines is logged as out of bound but clamped to 2 and loads B; item 1 of Lost
    // names a method that was never stored.
    const Case cases[] = {
        {"no current sequence", "", {}, 0, false, false, 0, "#GetMethodParams(): no default sequence"},
        {"a sequence that is not stored", "Gone", {}, 0, false, false, 0,
         "#GetMethodParams(): error: iSequenceItem out of bound: 0; Sequence: Gone; Methods: 0"},
        {"a sequence without lines", "Empty", {}, 0, true, false, 0,
         "#GetMethodParams(): error: iSequenceItem out of bound: 0; Sequence: Empty; Methods: 0"},
        {"an item past the last line", "Three", {{"A", "1"}, {"M", "1"}, {"B", "1"}}, 5, true, true, 2,
         "#GetMethodParams(): error: iSequenceItem out of bound: 5; Sequence: Three; Methods: 3"},
        {"a line whose method is gone", "Lost", {{"A", "1"}, {"Nope", "1"}}, 1, true, false, 1,
         "ERROR: #GetMethodParams(): can't load Method Nope"},
    };
    for (const Case& c : cases) {
        // "Gone" is left unstored on purpose, and an empty name is never stored.
        if (!c.sequence.isEmpty() && c.sequence != "Gone") {
            ASSERT_TRUE(rig.storeSequence(c.sequence, c.lines)) << c.what;
        }
        engine.CurrentSequence.SequenceName = c.sequence;
        engine.iSequenceItem = c.item;
        EXPECT_EQ(engine.GetSequenceParams(), c.sequenceLoaded) << c.what;
        EXPECT_EQ(engine.GetMethodParams(), c.methodLoaded) << c.what;
        // Only the past-the-end case changes the item: 5 becomes 2, the last line's index.
        EXPECT_EQ(engine.iSequenceItem, c.itemAfter) << c.what;
        EXPECT_TRUE(rig.logged(c.logLine)) << c.what;
    }
    // The clamped item loaded the third line's method.
    EXPECT_TRUE(rig.logged("#GetMethodParams(): B"));
}

// Needed volume is flow times runtime: 1.0 × 10 = 10 ml for pump 1 and 0.5 × 10 = 5 ml for pump 2;
// 10.0 and 5.0 count as enough, 9.9 and 4.9 do not.
TEST_F(EngineOperations, EnoughVolumeNeedsKnownPositionsHoldingOneRun)
{
    struct Case {
        const char* what;
        double pump1;
        double pump2;
        bool forceOnePump;
        bool flush;
        bool enough;
    };
    // One run of M: 10 ml from pump 1, 5 ml from pump 2.
    const Case cases[] = {
        {"both hold a run", 10.0, 5.0, false, false, true},
        {"pump 1 short", 9.9, 30.0, false, false, false},
        {"pump 2 short", 30.0, 4.9, false, false, false},
        {"pump 1 position lost", 150.0, 30.0, false, false, false},
        {"pump 2 position lost", 30.0, 150.0, false, false, false},
        {"one pump: pump 2 not looked at", 30.0, 0.0, true, false, true},
        {"flush method with empty pumps", 0.0, 0.0, false, true, true},
    };
    ASSERT_TRUE(rig.storeMethod({.name = "F", .runtime = "10", .pump1Flow = "1.0", .pump2Flow = "0.5", .flush = true}));
    ASSERT_TRUE(rig.storeSequence("Flush", {{"F", "1"}}));
    // The cases share one engine, so each resets the pump mode, sequence and item and reloads
    // before checking.
    for (const Case& c : cases) {
        rig.configuration().ForceOnePumpSystem = c.forceOnePump;
        engine.CurrentSequence.SequenceName = c.flush ? "Flush" : "S";
        engine.iSequenceItem = 0;
        ASSERT_TRUE(engine.GetSequenceParams());
        ASSERT_TRUE(engine.GetMethodParams());
        rig.sim().pump(0).setVolume(c.pump1);
        rig.sim().pump(1).setVolume(c.pump2);
        // Lets a status carry the new simulator volumes into the model before bEnoughVolume reads
        // them.
        rig.rig.advance(1000);
        // A reading of 150 fails although it exceeds one run; with ForceOnePumpSystem pump 2's 0.0
        // is not looked at; the flush method passes with both pumps empty.
        EXPECT_EQ(engine.bEnoughVolume(), c.enough) << c.what;
    }
    EXPECT_TRUE(rig.logged("#Calculated Refill Volume for Pump1: 10.000000"));
    EXPECT_TRUE(rig.logged("#Calculated Refill Volume for Pump2: 5.000000"));
}

TEST_F(EngineOperations, RefillVolumeOfTheCurrentMethodIsLogged)
{
    engine.CurrentSequence.SequenceName = "S";
    ASSERT_TRUE(engine.GetSequenceParams());
    ASSERT_TRUE(engine.GetMethodParams());
    // The refill volume is one run plus the extra argument: 1.0 × 10 + 15 = 25 for pump 1, and 0.5
    // × 10 + 0 = 5 for pump 2.
    EXPECT_FLOAT_EQ(engine.GetRefillVolume(0, 15.0f), 25.0f);
    EXPECT_TRUE(rig.logged("#Calculated Refill Volume for Pump1: 25.000000"));
    EXPECT_FLOAT_EQ(engine.GetRefillVolume(1, 0.0f), 5.0f);
    EXPECT_TRUE(rig.logged("#Calculated Refill Volume for Pump2: 5.000000"));
}

// After 40 seconds, the listed states with the equilibration timer running give -(165 - 40) =
// -125; state 35 counts the run up to +40; the other cases give 0.
TEST_F(EngineOperations, StatusSecondsCountDownTheEquilibrationAndUpTheRun)
{
    struct Case {
        int state;
        bool equilibrating;
        qint32 seconds;
    };
    const Case cases[] = {
        {4, true, -125}, {12, true, -125}, {18, true, -125}, {19, true, -125}, {33, true, -125},
        {18, false, 0}, {7, true, 0}, {2, true, 0}, {35, true, 40}, {36, true, 0},
    };
    for (const Case& c : cases) {
        // Both timers restart each case so the 40-second advance is measured from a fresh start.
        engine.RunStopwatch.Start(600);
        if (c.equilibrating)
            engine.EquilibrationTimeout.Start(165);
        else
            engine.EquilibrationTimeout.Clear();
        rig.rig.env.clock.advanceSeconds(40);
        // The state is written directly; GetStatusSeconds chooses by state and by whether the
        // equilibration timer is set.
        engine.eRunState = c.state;
        EXPECT_EQ(engine.GetStatusSeconds(), c.seconds) << c.state;
    }
}

TEST_F(EngineOperations, PollTimerAsksForStatusTwiceASecondUntilStopped)
{
    const int statusBefore = rig.sim().history().count(SimProtocol::Status);
    const int miscBefore = rig.sim().history().count(SimProtocol::MiscIo);
    rig.rig.advance(5000);
    // Five seconds at two polls a second is ten Status and ten MiscIo requests; the tolerance of
    // one allows for where the window starts.
    EXPECT_NEAR(rig.sim().history().count(SimProtocol::Status) - statusBefore, 10, 1);
    EXPECT_NEAR(rig.sim().history().count(SimProtocol::MiscIo) - miscBefore, 10, 1);
    engine.StopModuleTimer();
    const int stopped = rig.sim().history().count(SimProtocol::Status);
    rig.rig.advance(5000);
    // After StopModuleTimer no further Status requests go out.
    EXPECT_EQ(rig.sim().history().count(SimProtocol::Status), stopped);
}

TEST_F(EngineOperations, PumpWrappersArmOnlyThePumpsThatTakePart)
{
    engine.CurrentSequence.SequenceName = "S";
    ASSERT_TRUE(engine.GetSequenceParams());
    ASSERT_TRUE(engine.GetMethodParams());

    // Index 1 is pump 2; only its fill is armed.
    engine.StartRefillPump(1);
    EXPECT_EQ(engine.Pump1Procedures.fillState, 0);
    EXPECT_EQ(engine.Pump2Procedures.fillState, 1);
    // The target is 12.5, pump 2's flow 0.5 times 25.
    EXPECT_FLOAT_EQ(engine.Pump2Procedures.targetVolume, 0.5f * 25.0f);

    // Forcing one pump makes the both-pumps flush arm pump 1 alone.
    rig.configuration().ForceOnePumpSystem = true;
    engine.StartFlushBothPumps();
    EXPECT_EQ(engine.Pump1Procedures.flushState, 1);
    EXPECT_EQ(engine.Pump2Procedures.flushState, 0);
    rig.clearCommands();
    // FlushPumpsStep returns true while the flush is still running; a simulated second passes
    // between steps.
    while (engine.FlushPumpsStep())
        rig.rig.advance(1000);
    rig.rig.advance(1000);
    // PUMP1 and VALVE1 are the second pump's names in command text, so none may appear.
    for (const QString& line : rig.commands())
        EXPECT_FALSE(line.contains("PUMP1") || line.contains("VALVE1")) << qPrintable(line);

    // Emptying both on a one-pump instrument takes pump 1 alone.
    engine.StartEmptyBothPumps();
    EXPECT_EQ(engine.Pump1Procedures.emptyState, 1);
    EXPECT_EQ(engine.Pump2Procedures.emptyState, 0);
    // StartPumpOn(1) still arms pump 2 while the one-pump mode is forced, unlike the both-pumps
    // wrappers.
    engine.StartPumpOn(1);
    EXPECT_EQ(engine.Pump2Procedures.pumpOnState, 1);
    EXPECT_EQ(engine.Pump1Procedures.pumpOnState, 0);
}

TEST_F(EngineOperations, DiagnosticsTextsStartUnknownAndFollowTheHplc)
{
    EXPECT_EQ(engine.DdeStatusText, "ChemStation DDE Status: N/A");
    EXPECT_EQ(engine.RelayStateText, "Relay state: N/A");
    // Argument order as the texts show: DDE status, connection state, relay, DDE name, run signal,
    // state name and its number.
    engine.UpdateDiagnosticsTexts("RUN", 1, true, "HPCore1", true, "Run", 1);
    EXPECT_EQ(engine.DdeStatusText, "ChemStation DDE Status: RUN");
    EXPECT_EQ(engine.DdeConnectionStateText, "ChemStation Connection State: 1");
    EXPECT_EQ(engine.RelayStateText, "Relay state reported: Closed (1)");
    EXPECT_EQ(engine.RunSignalText, "HPLC Run Signal: 1");
    EXPECT_EQ(engine.StateEnumText, "HPLC State Enum: Run (1)");
    EXPECT_EQ(engine.DdeNameText, "ChemStation DDE Name: HPCore1");
    engine.UpdateDiagnosticsTexts("N/A", 0, false, "", false, "Unknown", 5);
    // A false relay is written as Open (0), a true one as Closed (1).
    EXPECT_EQ(engine.RelayStateText, "Relay state reported: Open (0)");
}

TEST_F(EngineOperations, EmptyingBothOnAOnePumpInstrumentEmptiesPumpOneAndEnds)
{
    // A separate rig, so that the simulator reports a one-pump instrument from the connection
    // onward.
    EngineRig one;
    one.sim().setOnePumpSystem(true);
    ASSERT_TRUE(one.connect());
    // The one-pump mode is taken from what the link reports, not from ForceOnePumpSystem.
    ASSERT_TRUE(one.engine.bSinglePumpSystem());
    one.sim().pump(0).setVolume(10.0);
    one.rig.advance(1000);
    one.clearCommands();

    one.engine.StartEmptyBothPumps();
    int seconds = 0;
    // The 300-second cap turns a step that never finishes into a failure instead of a hang.
    while (one.engine.EmptyPumpsStep() && seconds < 300) {
        one.rig.advance(1000);
        ++seconds;
    }
    EXPECT_LT(seconds, 300) << "still emptying";
    one.rig.advance(1000);
    EXPECT_NEAR(one.sim().pump(0).volume(), 0.0, 1e-6);
    // All 10 ml from pump 1 went to waste.
    EXPECT_NEAR(one.sim().liquidRecord().sentMl(0, SimProtocol::Waste), 10.0, 1e-6);
    for (const QString& line : one.commands())
        EXPECT_FALSE(line.contains("PUMP1") || line.contains("VALVE1")) << qPrintable(line);
}

TEST_F(EngineOperations, DisableStopsAPumpStartedAfterTheLastStatus)
{
    ASSERT_TRUE(rig.loadAndEnable("S"));
    sent();
    // The delivery has not gone out yet: the status the model holds still shows the pump at rest.
    engine.Pump1Procedures.StartDelivery(1.0f);
    ASSERT_EQ(rig.api().pump1.GetSetRate(), 0.0f);
    EXPECT_TRUE(engine.bDisable());
    const QStringList commands = sent();
    // The stop is expected although the model's rate reads zero.
    EXPECT_TRUE(commands.contains("PUMP_STOP PUMP0")) << qPrintable(commands.join('\n'));
    EXPECT_FALSE(commands.contains("PUMP_STOP PUMP1"));
    EXPECT_FALSE(rig.sim().pump(0).running());
}

// Each single-pump wrapper must arm its own pump and reset every procedure of the other.
TEST_F(EngineOperations, EveryWrapperParksThePumpThatTakesNoPart)
{
    engine.CurrentSequence.SequenceName = "S";
    ASSERT_TRUE(engine.GetSequenceParams());
    ASSERT_TRUE(engine.GetMethodParams());
    auto armEverything = [](CPumpProcedures& p) {
        p.StartEmpty();
        p.StartStrokes(CPumpProcedures::REAGENT);
        p.StartPrimeAndFill(10.0f);
        p.StartFlush();
        p.StartDeliver();
        p.ArmPumpOn();
        p.StartPressurize(400.0f);
    };
    // A parked pump has every state at 0 except pressurizeState, which this check takes as 10.
    auto parked = [](const CPumpProcedures& p) {
        return p.fillState == 0 && p.flushState == 0 && p.deliverState == 0 && p.emptyState == 0
            && p.pumpOnState == 0 && p.strokeState == 0 && p.pressurizeState == 10;
    };
    struct Case {
        const char* what;
        std::function<void(TInstrumentModule&)> start;
        int pump; // the pump that takes part
        std::function<int(const CPumpProcedures&)> armed;
    };
    const Case cases[] {
        {"flush pump 1", [](TInstrumentModule& e) { e.StartFlushPump(0); }, 0, [](const CPumpProcedures& p) { return p.flushState; }},
        {"flush pump 2", [](TInstrumentModule& e) { e.StartFlushPump(1); }, 1, [](const CPumpProcedures& p) { return p.flushState; }},
        {"empty pump 1", [](TInstrumentModule& e) { e.StartEmptyPump(0); }, 0, [](const CPumpProcedures& p) { return p.emptyState; }},
        {"empty pump 2", [](TInstrumentModule& e) { e.StartEmptyPump(1); }, 1, [](const CPumpProcedures& p) { return p.emptyState; }},
        {"refill pump 1", [](TInstrumentModule& e) { e.StartRefillPump(0); }, 0, [](const CPumpProcedures& p) { return p.fillState; }},
        {"refill pump 2", [](TInstrumentModule& e) { e.StartRefillPump(1); }, 1, [](const CPumpProcedures& p) { return p.fillState; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both pumps are armed with everything before each case, so a parked other pump proves the
        // wrapper reset it, not that it was idle.
        armEverything(engine.Pump1Procedures);
        armEverything(engine.Pump2Procedures);
        c.start(engine);
        // Index 0 is Pump1Procedures, index 1 Pump2Procedures.
        const CPumpProcedures& taking = c.pump == 0 ? engine.Pump1Procedures : engine.Pump2Procedures;
        const CPumpProcedures& other = c.pump == 0 ? engine.Pump2Procedures : engine.Pump1Procedures;
        // The started procedure must stand at its first state, 1.
        EXPECT_EQ(c.armed(taking), 1);
        EXPECT_TRUE(parked(other));
    }
    // The commands the arming sent (STOPs of pumps at rest) change nothing on the instrument.
    sent();
}
