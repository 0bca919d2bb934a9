// The pressure tests at their two fixed edges, as the checks word them: a pump "fell below 300 psi" only
// under 300, and the system test refuses a reactor only "above 40" degrees.
#include "PressureRig.h"

#include "sim/SimProtocol.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

TEST(Edges, APumpHolding300PsiPassesAnd299StopsTheTest)
{
    struct Case {
        int pump; // the pump tested alone
        double psi;
        bool stops;
    };
    const Case cases[] = {{0, 300.0, false}, {0, 299.0, true}, {1, 300.0, false}, {1, 299.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::asprintf("pump %d at %.0f psi", c.pump + 1, c.psi).toStdString());
        PressureRig rig;
        rig.answerTheQuestions(false);
        if (c.stops)
            rig.boxes().expect(QString::asprintf("Pressure in Pump %d fell below 300 psi.\n\nStopping the test.", c.pump + 1),
                               MbAnswer::Ok);
        rig.startPumpTest(c.pump == 0 ? CPressureTest::Pump1 : CPressureTest::Pump2);
        // While settling the pressure may fall, but not below 300 psi; then it holds.
        ASSERT_TRUE(rig.runUntilStep(Step::Equilibrate, 3600));
        rig.sim().pump(c.pump).setPressure(c.psi);
        ASSERT_TRUE(rig.runToEnd(3600));

        EXPECT_EQ(rig.boxes().pending(), 0);
        EXPECT_EQ(rig.test.errorFound, c.stops);
        EXPECT_EQ(rig.results.shown.size(), c.stops ? 0u : 1u);
        if (!c.stops) {
            const CPressureTestReport::PumpResults& r = c.pump == 0 ? rig.test.report.pump1 : rig.test.report.pump2;
            EXPECT_EQ(r.pressureAfter10Minutes, 300);
            EXPECT_EQ(r.pressureAfter20Minutes, 300);
            EXPECT_TRUE(r.passed);
        }
    }
}

TEST(Edges, TheSystemTestGoesOnAtAReactorOf40DegreesAndRefuses40Point5)
{
    struct Case {
        double degrees;
        bool refused;
    };
    for (const Case& c : {Case {40.0, false}, Case {40.5, true}}) {
        SCOPED_TRACE(c.degrees);
        PressureRig rig;
        // The room holds the reactor, whose heater is off, where the case puts it.
        rig.sim().setRoomTemperature(c.degrees);
        rig.sim().heater(SimProtocol::ReactorHeater).setTemperature(c.degrees);
        rig.advanceSeconds(1);
        rig.boxes().expect("You requested System Pressure Test Procedure.", MbAnswer::Yes);
        rig.boxes().expect("Would you like to Flush", MbAnswer::Yes);
        if (c.refused)
            rig.boxes().expect("Reactor Temperature must be less than 40 to perform the test. Test execution stopped.",
                               MbAnswer::Ok);
        else
            rig.boxes().expect("Pressure Test Procedure is about to start.", MbAnswer::Cancel);
        rig.startSystemTest();
        ASSERT_TRUE(rig.runToEnd(60));

        EXPECT_EQ(rig.boxes().pending(), 0);
        EXPECT_EQ(rig.boxes().shown().size(), 3u);
        EXPECT_FLOAT_EQ(rig.api().reactor.GetTemperature(), float(c.degrees));
        EXPECT_EQ(rig.movements(), QStringList());
    }
}
