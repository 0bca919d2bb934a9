// Whole pressure tests on the simulator: the pump and valve seal test of both pumps and the system test,
// from the first question to the emptied syringes.
#include "PressureRig.h"

#include "sim/SimProtocol.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

namespace {
// The states the ticks ran in, each stretch of one state once.
std::vector<int> pathOf(const std::vector<Step>& steps)
{
    std::vector<int> path;
    for (Step s : steps) {
        if (path.empty() || path.back() != int(s))
            path.push_back(int(s));
    }
    return path;
}

QStringList valueLines(int after10, int after20, int drop, const QString& prefix)
{
    return {prefix + QString::asprintf("Pressure after 10 minutes: %d psi", after10),
            prefix + QString::asprintf("Pressure after 20 minutes: %d psi", after20),
            prefix + QString::asprintf("Pressure Drop: %d psi", drop),
            prefix + QStringLiteral("Passing Criteria: 50 psi/10 min")};
}

void expectPump(const CPressureTestReport::PumpResults& r, bool passed, int after10, int after20, int drop)
{
    EXPECT_TRUE(r.tested);
    EXPECT_EQ(r.passed, passed);
    EXPECT_EQ(r.pressureAfter10Minutes, after10);
    EXPECT_EQ(r.pressureAfter20Minutes, after20);
    EXPECT_EQ(r.pressureDrop, drop);
    EXPECT_EQ(r.passingCriterion, 50);
}
}

TEST(PumpPressureTest, BothPumpsWithoutALeakPassAndEndEmptiedToWaste)
{
    PressureRig rig;
    rig.answerTheQuestions();
    rig.startPumpTest(CPressureTest::BothPumps);

    // The pressures the settling period ends with, held exactly as without a leak, and those the
    // measuring period ends with; a pressure that rose has no drop.
    ASSERT_TRUE(rig.settleAt(470.0, 480.0));
    ASSERT_TRUE(rig.measureEndAt(462.6, 483.0));
    ASSERT_TRUE(rig.runUntilStep(Step::ReleaseStart, 5));
    rig.sim().liquidRecord().clear();
    rig.engineRig.clearCommands();
    ASSERT_TRUE(rig.runToEnd(600));

    // Every state of the table in its order, and the end reported once.
    EXPECT_EQ(pathOf(rig.steppedIn),
              (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                 28, 29, 30, 32}));
    EXPECT_EQ(rig.finishedCount, 1);
    EXPECT_EQ(rig.frame.modeRequests, (std::vector<qint32> {omPressureTest, omReady}));
    EXPECT_EQ(rig.boxes().pending(), 0);

    const std::vector<QStringList> expectedJournal {
        {"Pump Pressure Test started for both pumps."},
        QStringList {"Pump1 passes the Pressure Test."} + valueLines(470, 462, 8, "\n"),
        QStringList {"Pump2 passes the Pressure Test."} + valueLines(480, 483, 0, "\n"),
        {"Done with Pressure Test"},
    };
    EXPECT_EQ(rig.journalEntries(), expectedJournal);

    const CPressureTestReport& report = rig.test.report;
    EXPECT_EQ(report.serialNumber, "SIM7100-0001");
    EXPECT_EQ(report.title, "Pump and Valve Seal Pressure Test Results");
    EXPECT_EQ(report.summary, "Pump1 passes the Pressure Test.; Pump2 passes the Pressure Test");
    EXPECT_EQ(report.pump1Text, "Pump1 passes the Pressure Test." + valueLines(470, 462, 8, "\n").join(""));
    EXPECT_EQ(report.pump2Text, "Pump2 passes the Pressure Test" + valueLines(480, 483, 0, "\n").join(""));
    expectPump(report.pump1, true, 470, 462, 8);
    expectPump(report.pump2, true, 480, 483, 0);
    EXPECT_FALSE(report.singlePump);
    EXPECT_FALSE(report.sample);

    ASSERT_EQ(rig.results.shown.size(), 1u);
    EXPECT_EQ(rig.results.shown[0].title, report.title);
    EXPECT_EQ(rig.results.shown[0].pump1, report.pump1Text);
    EXPECT_EQ(rig.results.shown[0].pump2, report.pump2Text);

    // The release: each pump refills at 0.5 ml/min against the closed valve, is stopped once the
    // pressure is down, and is then emptied to waste.
    const QStringList commands = rig.commands();
    EXPECT_EQ(commands.mid(0, 2), (QStringList {"PUMP_START PUMP0 REFILL at 0.500000", "PUMP_START PUMP1 REFILL at 0.500000"}));
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(rig.liquidMoves(p), (QStringList {"drew from HOME at 0.500", "sent to WASTE at 70.000"}));
        EXPECT_NEAR(rig.sim().pump(p).volume(), 0.0, 1e-9);
        EXPECT_LE(rig.sim().pump(p).pressure(), 10.0);
        EXPECT_FALSE(rig.sim().pump(p).running());
    }

    const QStringList banners = rig.banners();
    EXPECT_EQ(firstOf(banners), "PRESSURIZING PUMP(S)");
    EXPECT_TRUE(banners.contains("EQUILIBRATING PRESSURE. 10 MIN LEFT."));
    EXPECT_TRUE(banners.contains("MEASURING PRESSURE CHANGE. 1 MIN LEFT."));
    EXPECT_EQ(lastOf(banners), "");
    EXPECT_EQ(rig.logCount("PressureTestDialog: case ePressureTestSteps::PressuriseTo480psiStart"), 1);
    EXPECT_GE(rig.logCount("PressureTestDialog: case ePressureTestSteps::PressuriseTo480psi"), 60);
}

TEST(SystemPressureTest, BuildsPressureAgainstTheBlockedReactorAndJournalsOneEntry)
{
    PressureRig rig;
    rig.sim().setReactorBlocked(true);
    rig.answerTheQuestions();
    rig.startSystemTest();

    ASSERT_TRUE(rig.runUntilStep(Step::MeasureStart, 3600));
    EXPECT_EQ(rig.api().valve1.GetPosition(), 5);
    EXPECT_EQ(rig.api().valve2.GetPosition(), 5);
    EXPECT_NEAR(rig.sim().pump(0).pressure(), 470.0, 3.0);
    EXPECT_NEAR(rig.sim().pump(1).pressure(), 470.0, 3.0);
    rig.setPressures(472.0, 471.0);
    // 50 psi down is no failure yet, but pump 2 fails the judgement.
    ASSERT_TRUE(rig.measureEndAt(440.0, 421.0));
    ASSERT_TRUE(rig.runToEnd(600));

    const QStringList lines = QStringList {"System has a problem holding the pressure.", "Pump 1:"}
        + valueLines(472, 440, 32, "") + QStringList {"Pump 2:"} + valueLines(471, 421, 50, "");
    const std::vector<QStringList> expectedJournal {{"System Pressure Test started."}, lines, {"Done with Pressure Test"}};
    EXPECT_EQ(rig.journalEntries(), expectedJournal);
    // The lines stay in the list until the next start.
    EXPECT_EQ(rig.test.resultLines, lines);

    const CPressureTestReport& report = rig.test.report;
    EXPECT_EQ(report.title, "System Pressure Test Results");
    EXPECT_EQ(report.summary, "System has a problem holding the pressure.");
    EXPECT_EQ(report.pump1Text, "Pump 1:" + valueLines(472, 440, 32, "\n").join(""));
    EXPECT_EQ(report.pump2Text, "Pump 2:" + valueLines(471, 421, 50, "\n").join(""));
    expectPump(report.pump1, true, 472, 440, 32);
    expectPump(report.pump2, false, 471, 421, 50);
    ASSERT_EQ(rig.results.shown.size(), 1u);
    EXPECT_EQ(rig.results.shown[0].title, "System Pressure Test Results");

    // Emptied to waste, not on into the blocked reactor.
    for (int p = 0; p < 2; ++p) {
        const auto moves = rig.sim().liquidRecord().movesOf(p);
        ASSERT_FALSE(moves.empty());
        EXPECT_FALSE(moves.back().drawn);
        EXPECT_EQ(moves.back().port, SimProtocol::Waste);
        EXPECT_NEAR(rig.sim().pump(p).volume(), 0.0, 1e-9);
    }
    EXPECT_EQ(rig.finishedCount, 1);
}

TEST(PumpPressureTest, TheReleaseHoldsTheValveUntilThePressureIsDownTo10Psi)
{
    PressureRig rig;
    rig.answerTheQuestions(false);
    rig.startPumpTest(CPressureTest::Pump1);
    ASSERT_TRUE(rig.settleAt(470.0, 0.0));
    ASSERT_TRUE(rig.measureEndAt(466.0, 0.0));
    ASSERT_TRUE(rig.runUntilStep(Step::ReleaseStart, 5));
    rig.sim().liquidRecord().clear();
    ASSERT_TRUE(rig.runUntilStep(Step::Release, 10));
    // From here the pressure stays where the test puts it while the pump draws back.
    rig.sim().pump(0).setStiffness(0.0);
    rig.sim().pump(0).setLeak(0.0);
    rig.engineRig.clearCommands();

    // Above 10 psi the pump keeps refilling against the closed valve, and the valve stays at HOME.
    for (double held : {300.0, 100.0, 50.0, 11.0, 10.5}) {
        SCOPED_TRACE(held);
        rig.setPressures(held, 0.0);
        rig.advanceSeconds(10);
        EXPECT_EQ(rig.test.step, Step::Release);
        EXPECT_EQ(rig.sim().pump(0).motion(), SimulatedPump::Motion::Refilling);
        EXPECT_EQ(rig.sim().valve(0).position(), SimProtocol::Home);
    }
    EXPECT_EQ(rig.movements(), QStringList());

    // At 10 psi the pump is stopped, and only then does the valve turn to WASTE to empty it.
    rig.setPressures(10.0, 0.0);
    ASSERT_TRUE(rig.runUntilStep(Step::EmptyToWaste, 5));
    ASSERT_TRUE(rig.runToEnd(600));
    EXPECT_EQ(firstOf(rig.movements()), "PUMP_STOP PUMP0");
    EXPECT_EQ(rig.liquidMoves(0), (QStringList {"drew from HOME at 0.500", "sent to WASTE at 70.000"}));
}
