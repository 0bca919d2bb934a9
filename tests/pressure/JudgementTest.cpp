// The judgement of a pump: its drop between the end of settling and the end of measuring, in whole psi;
// below 50 it passes. And the countdown the banner shows meanwhile.
#include "PressureRig.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

#include <map>

TEST(Judgement, ADropOf49PassesOf50FailsAndARiseIsNoDrop)
{
    struct Case {
        const char* what;
        double after20Psi;
        int after20;
        int drop;
        bool passed;
    };
    const Case cases[] = {
        {"49 psi down", 421.0, 421, 49, true},
        {"50 psi down", 420.0, 420, 50, false},
        {"49.5 psi down, whole psi truncated", 420.5, 420, 50, false},
        {"risen by 6 psi", 476.9, 476, 0, true},
        {"unchanged", 470.0, 470, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PressureRig rig;
        rig.answerTheQuestions(false);
        rig.startPumpTest(CPressureTest::Pump1);
        ASSERT_TRUE(rig.settleAt(470.9, 0.0));
        ASSERT_TRUE(rig.measureEndAt(c.after20Psi, 0.0));
        ASSERT_TRUE(rig.runToEnd(600));

        const QString verdict = c.passed ? "Pump1 passes the Pressure Test."
                                         : "Pump1 Channel has a problem holding the pressure.";
        const CPressureTestReport& report = rig.test.report;
        EXPECT_EQ(report.pump1.passed, c.passed);
        EXPECT_EQ(report.pump1.pressureAfter10Minutes, 470);
        EXPECT_EQ(report.pump1.pressureAfter20Minutes, c.after20);
        EXPECT_EQ(report.pump1.pressureDrop, c.drop);
        EXPECT_EQ(report.summary, verdict);
        EXPECT_TRUE(report.pump1Text.startsWith(verdict + "\nPressure after 10 minutes: 470 psi"));
        const auto entries = rig.journalEntries();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[1].first(), verdict);
        EXPECT_EQ(entries[1].at(3), QString::asprintf("\nPressure Drop: %d psi", c.drop));
        EXPECT_EQ(rig.results.shown.size(), 1u);
    }
}

TEST(Countdown, ShowsTheMinutesBegunOfEachPeriod)
{
    PressureRig rig;
    rig.answerTheQuestions(false);
    rig.startPumpTest(CPressureTest::Pump1);
    // The banner each tick left, by the seconds it showed them for.
    std::map<std::pair<Step, qint32>, QString> shown;
    rig.afterStep = [&] {
        const Step ran = lastOf(rig.steppedIn);
        if (ran == Step::Equilibrate || ran == Step::Measure)
            shown[{ran, rig.test.lastRemaining}] = rig.frame.screen.current;
    };
    ASSERT_TRUE(rig.runUntilStep(Step::Equilibrate, 3600));
    // A step in the very second the period began sees all 600 seconds left.
    rig.test.PressureTestDialog();
    EXPECT_EQ(rig.frame.screen.current, "EQUILIBRATING PRESSURE. 11 MIN LEFT.");
    ASSERT_TRUE(rig.runUntilStep(Step::Evaluate, 1300));

    struct Case {
        Step phase;
        qint32 left;
        const char* banner;
    };
    const Case cases[] = {
        {Step::Equilibrate, 599, "EQUILIBRATING PRESSURE. 10 MIN LEFT."},
        {Step::Equilibrate, 540, "EQUILIBRATING PRESSURE. 10 MIN LEFT."},
        {Step::Equilibrate, 539, "EQUILIBRATING PRESSURE. 9 MIN LEFT."},
        {Step::Equilibrate, 60, "EQUILIBRATING PRESSURE. 2 MIN LEFT."},
        {Step::Equilibrate, 59, "EQUILIBRATING PRESSURE. 1 MIN LEFT."},
        {Step::Equilibrate, 0, "EQUILIBRATING PRESSURE. 1 MIN LEFT."},
        {Step::Measure, 599, "MEASURING PRESSURE CHANGE. 10 MIN LEFT."},
        {Step::Measure, 540, "MEASURING PRESSURE CHANGE. 10 MIN LEFT."},
        {Step::Measure, 59, "MEASURING PRESSURE CHANGE. 1 MIN LEFT."},
        {Step::Measure, 0, "MEASURING PRESSURE CHANGE. 1 MIN LEFT."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        ASSERT_EQ(shown.count({c.phase, c.left}), 1u);
        EXPECT_EQ(shown.at({c.phase, c.left}), c.banner);
    }
    // Each period moves on once its time has run out, on the first tick after its last second.
    EXPECT_EQ(rig.test.lastRemaining, -1);
    EXPECT_EQ(std::count(rig.steppedIn.begin(), rig.steppedIn.end(), Step::Measure), 601);
}
