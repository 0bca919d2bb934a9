// The failures a pressure test finds on its own: the target pressure not reached in time, a pressure
// below 300 psi, a fall of more than 50 psi while measuring; each stops the test, releases the pressure
// and empties the pumps.
#include "PressureRig.h"

#include "sim/SimProtocol.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

namespace {
struct Failure {
    const char* what;
    int pump; // the selection of the pump test
    // Brings the test to its failure once the questions are answered.
    std::function<void(PressureRig&)> provoke;
    QString message;     // the box and the log
    QString journalLine;
    Step foundIn;
};

void expectStoppedAndEmptied(PressureRig& rig, const Failure& f, Step foundIn, const QStringList& boxes)
{
    EXPECT_EQ(foundIn, f.foundIn);
    EXPECT_EQ(lastOf(boxes), f.message);
    const MessageBoxRequest box = lastOf(rig.boxes().shown());
    EXPECT_EQ(box.caption, "Pressure Test Error");
    EXPECT_EQ(box.buttons, MbButtons::Ok);
    // The log keeps each line on one line.
    EXPECT_TRUE(rig.logged("PressureTest: checkForErrors(): problem found, displayed: "
                           + QString(f.message).replace('\n', ' ')));
    EXPECT_EQ(rig.test.errorText, f.message);
    EXPECT_EQ(rig.test.errorLine, f.journalLine);
    const QString start = f.pump == 0 ? "Pump Pressure Test started for Pump1."
                                      : f.pump == 1 ? "Pump Pressure Test started for Pump2."
                                                    : "Pump Pressure Test started for both pumps.";
    EXPECT_EQ(rig.journalEntries(), (std::vector<QStringList> {{start}, {f.journalLine}, {"Done with Pressure Test"}}));
    // No results after a failure.
    EXPECT_TRUE(rig.results.shown.empty());
    EXPECT_EQ(rig.finishedCount, 1);
    for (int p = 0; p < 2; ++p) {
        if (!rig.test.isTested(p))
            continue;
        const auto moves = rig.sim().liquidRecord().movesOf(p);
        ASSERT_FALSE(moves.empty());
        EXPECT_FALSE(moves.back().drawn);
        EXPECT_EQ(moves.back().port, SimProtocol::Waste);
        EXPECT_NEAR(rig.sim().pump(p).volume(), 0.0, 1e-9);
    }
}
}

TEST(Failure, StopsTheTestReleasesThePressureAndEmptiesThePumps)
{
    const Failure failures[] = {
        {"a leak that keeps the pressure from the target", 0,
         [](PressureRig& rig) { rig.sim().pump(0).setLeak(200.0); },
         "Pumps could not reach target pressure of 470 psi in 5 minutes.\n\nStopping the test.",
         "Pumps could not reach target pressure of 470 psi in 5 minutes. Stopping the test.", Step::PressuriseTo480psi},
        {"a leak that takes pump 1 below 300 psi while settling", 0,
         [](PressureRig& rig) {
             ASSERT_TRUE(rig.runUntilStep(Step::Equilibrate, 3600));
             rig.sim().pump(0).setLeak(30.0);
         },
         "Pressure in Pump 1 fell below 300 psi.\n\nStopping the test.",
         "Pressure in Pump 1 fell below 300 psi. Stopping the test.", Step::Equilibrate},
        {"pump 2 below 300 psi while measuring", 1,
         [](PressureRig& rig) {
             ASSERT_TRUE(rig.settleAt(0.0, 330.0));
             rig.sim().pump(1).setLeak(5.0);
         },
         "Pressure in Pump 2 fell below 300 psi.\n\nStopping the test.",
         "Pressure in Pump 2 fell below 300 psi. Stopping the test.", Step::Measure},
        {"a fall of 51 psi 3 minutes 10 seconds into measuring", 2,
         [](PressureRig& rig) {
             ASSERT_TRUE(rig.settleAt(470.0, 470.0));
             ASSERT_TRUE(rig.runUntilLeft(410, 700));
             rig.setPressures(419.0, 470.0);
         },
         "Pressure in Pump 1 fell more than 50 psi in 4 minutes.\n\nStopping the test.",
         "Pressure in Pump 1 fell more than 50 psi in 4 minutes. Stopping the test.", Step::Measure},
        {"a fall in the last tick of measuring", 1,
         [](PressureRig& rig) { ASSERT_TRUE(rig.settleAt(0.0, 400.0)); ASSERT_TRUE(rig.measureEndAt(0.0, 349.0)); },
         "Pressure in Pump 2 fell more than 50 psi in 10 minutes.\n\nStopping the test.",
         "Pressure in Pump 2 fell more than 50 psi in 10 minutes. Stopping the test.", Step::Evaluate},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        PressureRig rig;
        rig.answerTheQuestions(false);
        Step foundIn = Step::BoxOpen;
        QStringList banners;
        qint64 openedAt = 0;
        rig.boxes().expect("Stopping the test.", MbAnswer::Ok, [&] {
            foundIn = lastOf(rig.steppedIn);
            banners = rig.banners();
            openedAt = rig.engineRig.rig.env.clock.utcSeconds();
        });
        rig.startPumpTest(f.pump);
        f.provoke(rig);
        ASSERT_TRUE(rig.runToEnd(3600));

        QStringList texts;
        for (const MessageBoxRequest& box : rig.boxes().shown())
            texts << box.text;
        expectStoppedAndEmptied(rig, f, foundIn, texts);
        // The band is blanked as the box opens.
        EXPECT_EQ(lastOf(banners), "");
        if (f.foundIn == Step::PressuriseTo480psi) {
            // The limit runs from the start of the pressurizing; the check finds it expired a second after.
            EXPECT_EQ(openedAt - (rig.test.pressurizeTimeout.expiry() - 300), 301);
        }
    }
}

TEST(Failure, AFallWhileSettlingIsNoFailureButBelow300IsOne)
{
    // 80 psi lost while settling, then the pressure holds: the test goes on and the pump passes.
    PressureRig rig;
    rig.answerTheQuestions(false);
    rig.startPumpTest(CPressureTest::Pump1);
    ASSERT_TRUE(rig.runUntilStep(Step::Equilibrate, 3600));
    rig.sim().pump(0).setLeak(8.0);
    ASSERT_TRUE(rig.runUntilStep(Step::MeasureStart, 700));
    rig.sim().pump(0).setLeak(0.0);
    ASSERT_TRUE(rig.runToEnd(1300));

    EXPECT_FALSE(rig.test.errorFound);
    EXPECT_LT(rig.test.report.pump1.pressureAfter10Minutes, 400);
    EXPECT_TRUE(rig.test.report.pump1.passed);
    ASSERT_EQ(rig.results.shown.size(), 1u);
}

TEST(Failure, TwoFoundInOneTickAreBothReported)
{
    PressureRig rig;
    rig.answerTheQuestions(false);
    rig.boxes().expect("Stopping the test.", MbAnswer::Ok);
    rig.startPumpTest(CPressureTest::BothPumps);
    ASSERT_TRUE(rig.settleAt(470.0, 320.0));
    ASSERT_TRUE(rig.runUntilLeft(540, 700));
    // One status carries both: pump 1 fell by 60 psi, pump 2 (30 psi down) is below 300 psi.
    rig.setPressures(410.0, 290.0);
    ASSERT_TRUE(rig.runToEnd(600));

    EXPECT_EQ(lastOf(rig.boxes().shown()).text,
              "Pressure in Pump 1 fell more than 50 psi in 1 minutes.\n\nPressure in Pump 2 fell below 300 psi.\n\n"
              "Stopping the test.");
    const auto entries = rig.journalEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1], QStringList {"Pressure in Pump 1 fell more than 50 psi in 1 minutes. Pressure in Pump 2 fell "
                                       "below 300 psi. Stopping the test."});
}
