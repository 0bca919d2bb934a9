// The results dialog on screen: its controls in their places, the texts the test put there, the buttons
// driving the test's print operations; and a screenshot of it in the build folder.
#include "PressureRig.h"

#include "instrument/ui/PressureTestResultsDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Looks the label up by object name among all of the dialog's descendants; the callers dereference
// the result unchecked, so every name used below must match an object in the dialog.
QLabel* label(QWidget& dialog, const char* name)
{
    return dialog.findChild<QLabel*>(QLatin1String(name));
}

QPushButton* button(QWidget& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

// VEXA_BUILD_DIR is a string literal joined to "/" at compile time; grab() renders the dialog into
// a pixmap, and a failed save fails only this expectation, reported with its path.
void saveScreenshot(QWidget& dialog, const char* file)
{
    const QString path = QStringLiteral(VEXA_BUILD_DIR "/") + QLatin1String(file);
    EXPECT_TRUE(dialog.grab().save(path)) << path.toStdString();
}
}

TEST(ResultsDialog, ShowsATestsResultsAndPrintsThemToAPdfFile)
{
    PressureRig rig;
    PressureTestResultsDialog dialog(rig.test);
    // Constructing the dialog on the test must not show it; only the results the test produces do.
    EXPECT_FALSE(dialog.isVisible());
    rig.answerTheQuestions(false);
    rig.startPumpTest(CPressureTest::BothPumps);
    // Pump 2 goes from 471 to 421 psi, a 50 psi drop, which its label below reports as a problem
    // holding the pressure; pump 1 only falls from 470 to 458.
    ASSERT_TRUE(rig.settleAt(470.0, 471.0));
    ASSERT_TRUE(rig.measureEndAt(458.0, 421.0));
    ASSERT_TRUE(rig.runToEnd(600));

    // Modeless and shown while the test released the pressure and emptied the pumps.
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    EXPECT_EQ(label(dialog, "resultsTitle")->text(), "Pump and Valve Seal Pressure Test Results");
    // Pump 1 is compared with the report's own text, so only pump 2's wording is pinned character
    // by character.
    EXPECT_EQ(label(dialog, "pump1Results")->text(), rig.test.report.pump1Text);
    EXPECT_EQ(label(dialog, "pump2Results")->text(),
              "Pump2 Channel has a problem holding the pressure\nPressure after 10 minutes: 471 psi\n"
              "Pressure after 20 minutes: 421 psi\nPressure Drop: 50 psi\nPassing Criteria: 50 psi/10 min");
    EXPECT_EQ(label(dialog, "printQuestion")->text(), "Print Test Results?");
    // Plain text shows the verdict's newlines as line breaks and any markup-like characters as
    // they are.
    EXPECT_EQ(label(dialog, "pump2Results")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(button(dialog, "printButton")->isDefault());
    EXPECT_EQ(button(dialog, "pdfButton")->text(), "To PDF File");
    EXPECT_EQ(button(dialog, "bothButton")->text(), "Both");
    EXPECT_EQ(button(dialog, "cancelButton")->text(), "Cancel");
    // The two pumps side by side above the question, the buttons in one row below it.
    EXPECT_LT(label(dialog, "pump1Results")->geometry().right(), label(dialog, "pump2Results")->geometry().left());
    EXPECT_LT(label(dialog, "pump1Results")->geometry().bottom(), label(dialog, "printQuestion")->geometry().top());
    EXPECT_LT(label(dialog, "printQuestion")->geometry().bottom(), button(dialog, "printButton")->geometry().top());
    // Equal y for the first and last button puts all four in one row; the next check keeps the row
    // inside the dialog's width.
    EXPECT_EQ(button(dialog, "printButton")->y(), button(dialog, "cancelButton")->y());
    EXPECT_LE(button(dialog, "cancelButton")->geometry().right(), dialog.width());
    // The longest verdict wraps inside its column rather than running out of it.
    const QLabel* pump2 = label(dialog, "pump2Results");
    // heightForWidth at the label's current width is the height its wrapped text needs, so a label
    // no shorter than that clips no line.
    EXPECT_LE(pump2->heightForWidth(pump2->width()), pump2->height());
    saveScreenshot(dialog, "pressure-test-results.png");

    // Queued before the click, because the PDF button asks this question while it handles the
    // click.
    rig.boxes().expect("Please, select printer", MbAnswer::Ok);
    QTest::mouseClick(button(dialog, "pdfButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(rig.printer.printouts.size(), 1u);
    EXPECT_EQ(rig.printer.printouts[0].output, PressureTestSheetPrinter::Output::PdfFile);
    EXPECT_FALSE(rig.printer.printouts[0].report.pump2.passed);
}

TEST(ResultsDialog, ShowsSampleResultsMarkedAndClosesOnEscape)
{
    PressureRig rig;
    PressureTestResultsDialog dialog(rig.test);
    // Showing sample results on the test is enough to show this dialog, which was bound to
    // rig.test when it was built.
    rig.test.ShowSampleResults();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(label(dialog, "resultsTitle")->text(), "SAMPLE - System Pressure Test Results");
    saveScreenshot(dialog, "pressure-test-sample-results.png");

    // Escape closes the dialog without printing anything.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(rig.printer.printouts.empty());

    // The same dialog object is shown again after being closed, and its print button then sends
    // the sample report to the printer.
    rig.test.ShowSampleResults();
    ASSERT_TRUE(dialog.isVisible());
    QTest::mouseClick(button(dialog, "printButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(rig.printer.printouts.size(), 1u);
    EXPECT_EQ(rig.printer.printouts[0].output, PressureTestSheetPrinter::Output::Printer);
    EXPECT_TRUE(rig.printer.printouts[0].report.sample);
}
