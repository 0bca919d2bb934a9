// The results dialog's content and buttons: the sample results of the diagnostics dialog, marked as
// such and never journaled, and the print buttons with the copy of the report they print.
#include "PressureRig.h"

#include <gtest/gtest.h>


namespace {
// The sample values for pump 1: 400 to 360 psi is a 40 psi drop, under the 50 psi criterion, so it
// passes.
const QString Pump1Sample = "Pump 1:\nPressure after 10 minutes: 400 psi\nPressure after 20 minutes: 360 psi\n"
                            "Pressure Drop: 40 psi\nPassing Criteria: 50 psi/10 min";
// Pump 2's sample, 401 to 363 psi, a 38 psi drop; the dialog receives it only when the last test
// included pump 2.
const QString Pump2Sample = "Pump 2:\nPressure after 10 minutes: 401 psi\nPressure after 20 minutes: 363 psi\n"
                            "Pressure Drop: 38 psi\nPassing Criteria: 50 psi/10 min";
}

TEST(SampleResults, AreMarkedSampleAndNeverJournaled)
{
    // Each case sets up a last pump selection and gives the pump 2 text the sample must then show;
    // an empty text means pump 2 is left out of the sample.
    struct Case {
        const char* what;
        int lastSelection; // -1: no test since the start
        QString pump2;
    };
    // Before any test and after pump 1 alone the pump 2 text stays empty; after pump 2 or both
    // pumps it is the pump 2 sample.
    const Case cases[] = {
        {"before any test", -1, ""},
        {"after a test of pump 1", CPressureTest::Pump1, ""},
        {"after a test of pump 2", CPressureTest::Pump2, Pump2Sample},
        {"after a test of both pumps", CPressureTest::BothPumps, Pump2Sample},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PressureRig rig;
        // A short test is run only to leave its selection behind, answering No to the question its
        // start asks.
        if (c.lastSelection >= 0) {
            rig.boxes().expect("You requested", MbAnswer::No);
            rig.startPumpTest(c.lastSelection);
            ASSERT_TRUE(rig.runToEnd(10));
        }
        // Snapshots of the journal and the step, so the sample can be shown to change neither.
        const auto journalBefore = rig.journalEntries();
        const Step stepBefore = rig.test.step;

        EXPECT_FALSE(rig.test.ShowSampleResults());

        ASSERT_EQ(rig.results.shown.size(), 1u);
        EXPECT_EQ(rig.results.shown[0].title, "SAMPLE - System Pressure Test Results");
        EXPECT_EQ(rig.results.shown[0].pump1, Pump1Sample);
        EXPECT_EQ(rig.results.shown[0].pump2, c.pump2);
        EXPECT_EQ(rig.journalEntries(), journalBefore);
        EXPECT_EQ(rig.test.step, stepBefore);

        // The printed copy is titled without the "SAMPLE - " prefix the dialog shows; the sample
        // flag marks it instead.
        rig.test.OnPrint();
        ASSERT_EQ(rig.printer.printouts.size(), 1u);
        const CPressureTestReport& printed = rig.printer.printouts[0].report;
        EXPECT_TRUE(printed.sample);
        EXPECT_EQ(printed.title, "System Pressure Test Results");
        EXPECT_EQ(printed.summary, "System passes the Pressure Test.");
        EXPECT_EQ(printed.serialNumber, "SIM7100-0001");
        EXPECT_TRUE(printed.pump1.tested);
        EXPECT_TRUE(printed.pump1.passed);
        EXPECT_EQ(printed.pump1.pressureAfter10Minutes, 400);
        EXPECT_EQ(printed.pump1.pressureAfter20Minutes, 360);
        EXPECT_EQ(printed.pump1.pressureDrop, 40);
        EXPECT_EQ(printed.pump1.passingCriterion, 50);
        // Pump 2 counts as tested exactly when the case expects a pump 2 text, and then carries
        // the 401 psi and 38 psi drop of the sample.
        EXPECT_EQ(printed.pump2.tested, !c.pump2.isEmpty());
        if (printed.pump2.tested) {
            EXPECT_EQ(printed.pump2.pressureAfter10Minutes, 401);
            EXPECT_EQ(printed.pump2.pressureDrop, 38);
        }
    }
}

TEST(SampleResults, ShownDuringATestLeaveItsMeasurementAlone)
{
    PressureRig rig;
    rig.answerTheQuestions(false);
    rig.startPumpTest(CPressureTest::Pump1);
    ASSERT_TRUE(rig.settleAt(450.0, 0.0));
    ASSERT_TRUE(rig.runUntilLeft(300, 700));
    // Shown in the middle of a pump 1 measurement, the sample must leave the step at Measure and
    // the measured values untouched.
    rig.test.ShowSampleResults();
    EXPECT_EQ(rig.test.step, Step::Measure);
    ASSERT_TRUE(rig.measureEndAt(430.0, 0.0));
    ASSERT_TRUE(rig.runToEnd(600));

    const auto entries = rig.journalEntries();
    ASSERT_EQ(entries.size(), 3u);
    // The journal holds the real 450 and 430 psi, a 20 psi drop, not the sample's 400 and 360.
    EXPECT_EQ(entries[1].mid(0, 4), (QStringList {"Pump1 passes the Pressure Test.", "\nPressure after 10 minutes: 450 psi",
                                                  "\nPressure after 20 minutes: 430 psi", "\nPressure Drop: 20 psi"}));
    // Two showings: the sample first, then the real results when the test ended.
    ASSERT_EQ(rig.results.shown.size(), 2u);
    EXPECT_EQ(rig.results.shown[1].title, "Pump and Valve Seal Pressure Test Results");
    rig.test.OnPrint();
    ASSERT_EQ(rig.printer.printouts.size(), 1u);
    // Printing after the end prints the real results, the ones shown last.
    EXPECT_FALSE(rig.printer.printouts[0].report.sample);
    EXPECT_EQ(rig.printer.printouts[0].report.pump1.pressureAfter10Minutes, 450);
}

TEST(ResultsButtons, CloseTheDialogAndPrintAsChosen)
{
    using Output = PressureTestSheetPrinter::Output;
    // Each button is a member function pointer called on rig.test; pdfQuestions is how many
    // message boxes the button raises, one for each PDF output.
    struct Case {
        const char* what;
        void (CPressureTest::*button)();
        int pdfQuestions;
        std::vector<Output> outputs;
    };
    const Case cases[] = {
        {"Print", &CPressureTest::OnPrint, 0, {Output::Printer}},
        {"To PDF File", &CPressureTest::OnToPdfFile, 1, {Output::PdfFile}},
        {"Both", &CPressureTest::OnBoth, 1, {Output::Printer, Output::PdfFile}},
        {"Cancel", &CPressureTest::OnCancel, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PressureRig rig;
        rig.test.ShowSampleResults();
        ASSERT_TRUE(rig.results.open);
        size_t printedBeforeQuestion = 0;
        // The callback runs when the box appears and records the printouts made by then; for Both
        // the printer copy comes first, so one printout precedes the question, and for To PDF File
        // none does, i.e. outputs.size() - 1.
        if (c.pdfQuestions)
            rig.boxes().expect("Please, select printer \"Print to File (PDF)\"", MbAnswer::Ok,
                               [&] { printedBeforeQuestion = rig.printer.printouts.size(); });

        (rig.test.*c.button)();

        // Every button, Cancel included, closes the dialog exactly once.
        EXPECT_FALSE(rig.results.open);
        EXPECT_EQ(rig.results.closes, 1);
        ASSERT_EQ(rig.boxes().shown().size(), size_t(c.pdfQuestions));
        if (c.pdfQuestions) {
            EXPECT_EQ(rig.boxes().shown()[0].caption, "Attention");
            EXPECT_EQ(rig.boxes().shown()[0].buttons, MbButtons::Ok);
            EXPECT_EQ(printedBeforeQuestion, c.outputs.size() - 1);
        }
        std::vector<Output> outputs;
        for (const auto& printout : rig.printer.printouts) {
            outputs.push_back(printout.output);
            // Each printout is the sample report, whose pump 1 reads 400 psi after 10 minutes.
            EXPECT_EQ(printout.report.pump1.pressureAfter10Minutes, 400);
        }
        EXPECT_EQ(outputs, c.outputs);
    }
}

TEST(ResultsButtons, PrintTheResultsShownEvenAfterANewTestBegan)
{
    PressureRig rig;
    rig.answerTheQuestions(false);
    rig.startPumpTest(CPressureTest::BothPumps);
    ASSERT_TRUE(rig.settleAt(470.0, 470.0));
    ASSERT_TRUE(rig.measureEndAt(460.0, 465.0));
    ASSERT_TRUE(rig.runToEnd(600));
    ASSERT_TRUE(rig.results.open);

    // A new test clears its report as it starts; the dialog still shows the last results.
    rig.test.StartPumpPressureTest(CPressureTest::Pump1);
    EXPECT_EQ(rig.test.report.title, "");
    // The print still uses the copy kept for the open dialog, not the cleared report.
    rig.test.OnPrint();

    ASSERT_EQ(rig.printer.printouts.size(), 1u);
    const CPressureTestReport& printed = rig.printer.printouts[0].report;
    EXPECT_EQ(printed.title, "Pump and Valve Seal Pressure Test Results");
    EXPECT_EQ(printed.summary, "Pump1 passes the Pressure Test.; Pump2 passes the Pressure Test");
    EXPECT_EQ(printed.serialNumber, "SIM7100-0001");
    EXPECT_TRUE(printed.pump2.tested);
    // Pump 2 went from 470 to 465 psi, a 5 psi drop.
    EXPECT_EQ(printed.pump2.pressureDrop, 5);
}
