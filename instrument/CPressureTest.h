// The pressure tests: the pump and valve seal test (pump 1, pump 2 or both, valves at HOME) and the
// system test (every pump, valves at REACTOR against a blocked union), one step machine stepped by the
// main frame's tick in modes 14 and 15; the failure checks, the judgement, the journal entries and the
// results that the results dialog shows and prints.
#pragma once

#include "instrument/CPressureTestReport.h"
#include "instrument/PressureTestRunner.h"
#include "instrument/PressureTestSheetPrinter.h"
#include "platform/MessageBoxService.h"
#include "records/CTimeout.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class CConfiguration;
class CDataIntegrityJournal;
class CLogFile;
class CQuellantAPI;
class FrameControl;
class CPumpProcedures;
class PressureTestResultsView;
class TInstrumentModule;
class cPump;
class cValve;
struct PlatformServices;

class CPressureTest final : public PressureTestRunner {
public:
    enum class ePressureTestSteps : qint32 {
        ConfirmStart = 0,
        AskFlush = 1,
        PrepareInstrument = 2,
        AskBlockedUnion = 3,
        ChooseFlushOrEmpty = 4,
        FlushStart = 5,
        Flush = 6,
        EmptyStart = 7,
        Empty = 8,
        ValvesToFlushStart = 9,
        ValvesToFlush = 10,
        TopUpStart = 11,
        TopUp = 12,
        ValvesHomeStart = 13,
        ValvesHome = 14,
        ValvesReactorStart = 15,
        ValvesReactor = 16,
        Instructions = 17,
        PressuriseTo480psiStart = 18,
        PressuriseTo480psiWait = 19,
        PressuriseTo480psi = 20,
        EquilibrateStart = 21,
        Equilibrate = 22,
        MeasureStart = 23,
        Measure = 24,
        Evaluate = 25,
        ReleaseStart = 26,
        ReleaseWait = 27,
        Release = 28,
        EmptyToWasteStart = 29,
        EmptyToWaste = 30,
        Finish = 32,
        BoxOpen = 33,
    };
    enum TestKind : qint32 { PumpTest = 0, SystemTest = 1 };
    // The pump selection: pump 1, pump 2, both.
    enum Selection : qint32 { Pump1 = 0, Pump2 = 1, BothPumps = 2 };

    static constexpr int TargetPsi = 470;
    static constexpr int PressurizeLimitSeconds = 300;
    static constexpr int PeriodSeconds = 600;
    static constexpr int PassingCriterionPsi = 50;
    static constexpr int LowestPsi = 300;
    static constexpr float ReleaseRate = 0.5f;       // ml/min
    static constexpr float ReleasedPsi = 10.0f;
    static constexpr float TopUpVolume = 65.0f;      // ml
    static constexpr float HottestReactor = 40.0f;   // degrees C, for the system test

    CPressureTest(const PlatformServices& services, CQuellantAPI& api, TInstrumentModule& engine,
                  const CConfiguration& configuration, CLogFile& log, CDataIntegrityJournal& journal);
    CPressureTest(const CPressureTest&) = delete;
    CPressureTest& operator=(const CPressureTest&) = delete;

    // The frame (for the banner), the results dialog and the sheet printer, handed in by the application
    // once they exist.
    void setFrame(FrameControl* control) { frame = control; }
    void setResultsView(PressureTestResultsView* view) { resultsView = view; }
    void setSheetPrinter(PressureTestSheetPrinter* printer) { sheetPrinter = printer; }

    bool StartPumpPressureTest(int pump) override;
    bool StartSystemPressureTest() override;
    bool PressureTestDialog() override;
    bool ShowSampleResults() override;
    bool checkForErrors();
    bool ShowTestBanner(const QString& text);

    // The buttons of the results dialog: Print, To PDF File, Both, Cancel.
    void OnPrint();
    void OnToPdfFile();
    void OnBoth();
    void OnCancel();

    // Whether the pump selection names pump 1 (index 0) or pump 2 (index 1).
    bool isTested(int pumpIndex) const;

    QString errorText;      // the last failure, with its blank lines; the log line is built from it
    QString errorLine;      // the same on one line, for the journal
    QStringList resultLines;
    qint32 testKind = PumpTest;
    ePressureTestSteps step = ePressureTestSteps::ConfirmStart;
    qint32 pumpSelection = Pump1;
    qint32 lastRemaining = 0;
    CTimeout periodTimeout;         // the settling period, then the measuring period
    CTimeout pressurizeTimeout;
    std::array<qint32, 2> pressureAfter10Minutes {};
    std::array<qint32, 2> pressureAfter20Minutes {};
    std::array<qint32, 2> pressureDrop {};
    bool skipFlush = false;
    CPressureTestReport report;
    bool errorFound = false;
    QString pump1Results;
    QString pump2Results;
    QString resultsTitle;

private:
    bool start(TestKind kind, qint32 selection, const QString& journalLine);
    // One state of the machine; what PressureTestDialog returns.
    bool runStep();
    // A question of the machine: the step stands in BoxOpen while the box is open, then `answered` runs
    // with whether the operator said Yes (or OK), unless the test was started anew meanwhile. True.
    bool ask(const QString& text, const QString& caption, MbButtons buttons, MbIcon icon,
             const std::function<void(bool yes)>& answered);
    bool prepareInstrument();
    void countdown(const char* format, ePressureTestSteps next);

    CPumpProcedures& proceduresOf(int index) const;
    cPump& pumpAt(int index) const;
    cValve& valveAt(int index) const;
    // Arms a machine on each tested pump and parks the other.
    void armTested(const std::function<void(CPumpProcedures&)>& arm);
    // Steps a machine on both pumps (a parked one is done at once); true when both are done.
    bool bothDone(const std::function<bool(CPumpProcedures&)>& step) const;
    void turnTestedValves(int position);
    bool testedValvesAt(int position) const;
    void release();
    bool releaseDone();
    void stopRunningPumps();

    // The failures the checks find in this tick, each as its sentence, in order.
    QStringList findFailures();
    void reportFailure(const QStringList& failures);

    struct PumpFigures {
        qint32 after10 = 0;
        qint32 after20 = 0;
        qint32 drop = 0;
    };
    using Figures = std::array<PumpFigures, 2>;
    using Tested = std::array<bool, 2>;

    void evaluate();
    void writePumpTestResults(const Figures& figures, const Tested& tested);
    // The system test's texts into `into` and its result lines onto `lines`.
    static void writeSystemTestResults(const Figures& figures, const Tested& tested, CPressureTestReport& into,
                                       QStringList& lines);
    static bool passes(qint32 drop) { return drop < PassingCriterionPsi; }
    // A pressure in whole psi, truncated toward zero.
    static qint32 truncatedPsi(float psi);
    static QStringList valueLines(const PumpFigures& figures);
    void fillReport(const Figures& figures, const Tested& tested, CPressureTestReport& into) const;
    void showResults(const CPressureTestReport& shown);

    void printSheet(PressureTestSheetPrinter::Output output);
    void askForPdfChoice();

    void logLine(const QString& text);
    MbAnswer showBox(const QString& text, const QString& caption, MbButtons buttons, MbAnswer defaultButton,
                     MbIcon icon);

    const PlatformServices& services;
    CQuellantAPI& api;
    TInstrumentModule& engine;
    const CConfiguration& configuration;
    CLogFile& log;
    CDataIntegrityJournal& journal;
    FrameControl* frame = nullptr;
    PressureTestResultsView* resultsView = nullptr;
    PressureTestSheetPrinter* sheetPrinter = nullptr;
    // Counts the starts, so that a question answered after the test was started anew leaves the new
    // test's step alone.
    quint64 startCount = 0;
    // The status request count when the valves were last turned or the release began: a status asked
    // for before the command went out still shows the instrument before it.
    qint64 commandMark = 0;
    // The report as the results dialog shows it; the print buttons print this one, even after a new
    // test has begun to fill `report`.
    CPressureTestReport shownReport;
};
