// The pressure tests: the starts, the failure checks, the judgement with its journal entries and
// results, the sample results and the buttons of the results dialog. The step machine is in
// CPressureTestSteps.cpp.
#include "instrument/CPressureTest.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/FrameControl.h"
#include "instrument/PressureTestResultsView.h"
#include "instrument/ScreenBanner.h"
#include "instrument/TInstrumentModule.h"
#include "platform/PlatformServices.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const char* const SelectionNames[] = {"Pump1", "Pump2", "both pumps"};
const char* const StoppingTheTest = "Stopping the test.";
}

CPressureTest::CPressureTest(const PlatformServices& services, CQuellantAPI& api, TInstrumentModule& engine,
                             const CConfiguration& configuration, CLogFile& log, CDataIntegrityJournal& journal)
    : periodTimeout(*services.clock),
      pressurizeTimeout(*services.clock),
      services(services),
      api(api),
      engine(engine),
      configuration(configuration),
      log(log),
      journal(journal)
{
}

qint32 CPressureTest::truncatedPsi(float psi)
{
    // A value no transducer gives (not a number, beyond the integer range) must not make the conversion
    // undefined.
    if (std::isnan(psi))
        return 0;
    constexpr float limit = 2.0e9f;
    return static_cast<qint32>(std::clamp(psi, -limit, limit));
}

bool CPressureTest::StartPumpPressureTest(int pump)
{
    const qint32 selection = std::clamp(pump, int(Pump1), int(BothPumps));
    return start(PumpTest, selection,
                 QStringLiteral("Pump Pressure Test started for %1.").arg(QLatin1String(SelectionNames[selection])));
}

bool CPressureTest::StartSystemPressureTest()
{
    return start(SystemTest, engine.bSinglePumpSystem() ? Pump1 : BothPumps,
                 QStringLiteral("System Pressure Test started."));
}

bool CPressureTest::start(TestKind kind, qint32 selection, const QString& journalLine)
{
    testKind = kind;
    step = ePressureTestSteps::ConfirmStart;
    lastRemaining = 0;
    errorFound = false;
    pumpSelection = selection;
    ++startCount;
    journal.JournalWriteLine(journalLine);
    resultLines.clear();
    report.Clear();
    return true;
}

bool CPressureTest::isTested(int pumpIndex) const
{
    if (pumpIndex == 0)
        return pumpSelection == Pump1 || pumpSelection == BothPumps;
    return pumpSelection == Pump2 || pumpSelection == BothPumps;
}

bool CPressureTest::PressureTestDialog()
{
    const bool failedBefore = errorFound;
    checkForErrors();
    // The error box has been open in this call while the ticks went on with the release, and may have
    // finished the test: this call must not run another step after it.
    if (errorFound && !failedBefore)
        return true;
    return runStep();
}

bool CPressureTest::checkForErrors()
{
    if (!errorFound) {
        const QStringList failures = findFailures();
        if (!failures.isEmpty())
            reportFailure(failures);
    }
    return errorFound;
}

QStringList CPressureTest::findFailures()
{
    QStringList failures;
    if (step == ePressureTestSteps::PressuriseTo480psi && pressurizeTimeout.IsExpired())
        failures << QString::asprintf("Pumps could not reach target pressure of %d psi in %d minutes.", TargetPsi,
                                      PressurizeLimitSeconds / 60);

    // Each tested pump reports one problem: its fall in the measuring period, else its pressure below
    // the lowest allowed.
    std::array<bool, 2> fell {};
    if (step == ePressureTestSteps::Measure || step == ePressureTestSteps::Evaluate) {
        // The minutes begun in the measuring period.
        const int minutes = 10 - int(periodTimeout.Remaining() / 60);
        for (int i = 0; i < 2; ++i) {
            fell[i] = isTested(i) && float(pressureAfter10Minutes[i]) - pumpAt(i).GetPressure() > PassingCriterionPsi;
            if (fell[i])
                failures << QString::asprintf("Pressure in Pump %d fell more than %d psi in %d minutes.", i + 1,
                                              PassingCriterionPsi, minutes);
        }
    }
    const auto s = qint32(step);
    if (s >= qint32(ePressureTestSteps::EquilibrateStart) && s <= qint32(ePressureTestSteps::Evaluate)) {
        for (int i = 0; i < 2; ++i) {
            if (isTested(i) && !fell[i] && pumpAt(i).GetPressure() < LowestPsi)
                failures << QString::asprintf("Pressure in Pump %d fell below %d psi.", i + 1, LowestPsi);
        }
    }
    return failures;
}

void CPressureTest::reportFailure(const QStringList& failures)
{
    errorText = failures.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") + QLatin1String(StoppingTheTest);
    errorLine = failures.join(QLatin1Char(' ')) + QLatin1Char(' ') + QLatin1String(StoppingTheTest);
    errorFound = true;
    step = ePressureTestSteps::ReleaseStart;
    ShowTestBanner(QString());
    // The log and the journal get the failure before the box: the ticks that run while it is open
    // release the pressure and finish the test, and its lines must come before "Done".
    logLine(QStringLiteral("PressureTest: checkForErrors(): problem found, displayed: ") + errorText);
    journal.JournalWriteLine(errorLine);
    showBox(errorText, QStringLiteral("Pressure Test Error"), MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
}

bool CPressureTest::ShowTestBanner(const QString& text)
{
    if (frame)
        frame->banner().ShowBanner(text, -1);
    return false;
}

void CPressureTest::evaluate()
{
    ShowTestBanner(QString());
    Figures figures;
    const Tested tested {isTested(0), isTested(1)};
    for (int i = 0; i < 2; ++i) {
        pressureAfter20Minutes[i] = truncatedPsi(pumpAt(i).GetPressure());
        const qint64 drop = qint64(pressureAfter10Minutes[i]) - pressureAfter20Minutes[i];
        pressureDrop[i] = drop < 1 ? 0 : qint32(std::min<qint64>(drop, std::numeric_limits<qint32>::max()));
        figures[i] = {pressureAfter10Minutes[i], pressureAfter20Minutes[i], pressureDrop[i]};
    }
    if (testKind == PumpTest) {
        writePumpTestResults(figures, tested);
    } else {
        writeSystemTestResults(figures, tested, report, resultLines);
        // The lines stay in the list until the next start.
        journal.JournalWriteLines(resultLines);
    }
    fillReport(figures, tested, report);
    showResults(report);
}

QStringList CPressureTest::valueLines(const PumpFigures& figures)
{
    return {
        QString::asprintf("Pressure after 10 minutes: %d psi", figures.after10),
        QString::asprintf("Pressure after 20 minutes: %d psi", figures.after20),
        QString::asprintf("Pressure Drop: %d psi", figures.drop),
        QString::asprintf("Passing Criteria: %d psi/10 min", PassingCriterionPsi),
    };
}

void CPressureTest::writePumpTestResults(const Figures& figures, const Tested& tested)
{
    report.title = QStringLiteral("Pump and Valve Seal Pressure Test Results");
    // One journal entry per tested pump: its verdict, then its values, each line as the dialog shows it.
    if (tested[0]) {
        const QString verdict = passes(figures[0].drop) ? QStringLiteral("Pump1 passes the Pressure Test.")
                                                        : QStringLiteral("Pump1 Channel has a problem holding the pressure.");
        resultLines << verdict;
        report.summary += verdict;
        report.pump1Text += verdict;
        for (const QString& line : valueLines(figures[0])) {
            report.pump1Text += QLatin1Char('\n') + line;
            resultLines << QLatin1Char('\n') + line;
        }
        journal.JournalWriteLines(resultLines);
        resultLines.clear();
    }
    if (tested[1]) {
        if (tested[0])
            report.summary += QStringLiteral("; ");
        const QString verdict = passes(figures[1].drop) ? QStringLiteral("Pump2 passes the Pressure Test.")
                                                        : QStringLiteral("Pump2 Channel has a problem holding the pressure.");
        resultLines << verdict;
        report.summary += verdict.chopped(1);
        report.pump2Text += verdict.chopped(1);
        for (const QString& line : valueLines(figures[1])) {
            report.pump2Text += QLatin1Char('\n') + line;
            resultLines << QLatin1Char('\n') + line;
        }
        journal.JournalWriteLines(resultLines);
        resultLines.clear();
    }
}

void CPressureTest::writeSystemTestResults(const Figures& figures, const Tested& tested, CPressureTestReport& into,
                                           QStringList& lines)
{
    into.title = QStringLiteral("System Pressure Test Results");
    // The system passes when every tested pump does; a pump that took no part has no say.
    bool allPass = true;
    for (int i = 0; i < 2; ++i)
        allPass = allPass && (!tested[i] || passes(figures[i].drop));
    const QString verdict = allPass ? QStringLiteral("System passes the Pressure Test.")
                                    : QStringLiteral("System has a problem holding the pressure.");
    lines << verdict;
    into.summary = verdict;
    QString* texts[] = {&into.pump1Text, &into.pump2Text};
    for (int i = 0; i < 2; ++i) {
        if (!tested[i])
            continue;
        const QString heading = QStringLiteral("Pump %1:").arg(i + 1);
        *texts[i] = heading;
        lines << heading;
        for (const QString& line : valueLines(figures[i])) {
            *texts[i] += QLatin1Char('\n') + line;
            lines << line;
        }
    }
}

void CPressureTest::fillReport(const Figures& figures, const Tested& tested, CPressureTestReport& into) const
{
    into.serialNumber = api.SerialNumber;
    CPressureTestReport::PumpResults* results[] = {&into.pump1, &into.pump2};
    for (int i = 0; i < 2; ++i) {
        *results[i] = {};
        if (tested[i])
            *results[i] = {true, passes(figures[i].drop), figures[i].after10, figures[i].after20, figures[i].drop,
                           PassingCriterionPsi};
    }
    into.singlePump = api.bOnePumpSystem;
}

void CPressureTest::showResults(const CPressureTestReport& shown)
{
    resultsTitle = shown.sample ? QStringLiteral("SAMPLE - ") + shown.title : shown.title;
    pump1Results = shown.pump1Text;
    pump2Results = shown.pump2Text;
    shownReport = shown;
    if (resultsView)
        resultsView->showResults(resultsTitle, pump1Results, pump2Results);
}

bool CPressureTest::ShowSampleResults()
{
    // Invented values to try the dialog and the printout: marked SAMPLE, never journaled, and kept
    // apart from the members a running test judges by.
    const Figures figures {PumpFigures {400, 360, 40}, PumpFigures {401, 363, 38}};
    const Tested tested {true, pumpSelection == Pump2 || pumpSelection == BothPumps};
    CPressureTestReport sample;
    QStringList lines;
    writeSystemTestResults(figures, tested, sample, lines);
    fillReport(figures, tested, sample);
    sample.sample = true;
    showResults(sample);
    return false;
}

void CPressureTest::OnPrint()
{
    if (resultsView)
        resultsView->closeResults();
    printSheet(PressureTestSheetPrinter::Output::Printer);
}

void CPressureTest::OnToPdfFile()
{
    if (resultsView)
        resultsView->closeResults();
    askForPdfChoice();
    printSheet(PressureTestSheetPrinter::Output::PdfFile);
}

void CPressureTest::OnBoth()
{
    if (resultsView)
        resultsView->closeResults();
    printSheet(PressureTestSheetPrinter::Output::Printer);
    askForPdfChoice();
    printSheet(PressureTestSheetPrinter::Output::PdfFile);
}

void CPressureTest::OnCancel()
{
    if (resultsView)
        resultsView->closeResults();
}

void CPressureTest::printSheet(PressureTestSheetPrinter::Output output)
{
    // Each printout gets its own copy of the report the dialog showed.
    if (sheetPrinter)
        sheetPrinter->PrintPressureTestSheet(shownReport, output);
}

void CPressureTest::askForPdfChoice()
{
    // The print dialog's PDF choice writes the page to a PDF file.
    showBox(QStringLiteral("Please, select printer \"Print to File (PDF)\""), QStringLiteral("Attention"),
            MbButtons::Ok, MbAnswer::Ok, MbIcon::Information);
}

void CPressureTest::logLine(const QString& text)
{
    log.Log(text);
}

MbAnswer CPressureTest::showBox(const QString& text, const QString& caption, MbButtons buttons,
                                MbAnswer defaultButton, MbIcon icon)
{
    return services.messageBoxes->show(text, caption, buttons, defaultButton, icon);
}
