// The pressure tests as the program runs them: the run engine on the USB link and the simulator in
// virtual time, a main frame that steps the test once a second in modes 14 and 15 and returns to the
// ready mode when the step reports the end, a results dialog and a sheet printer that record what
// reached them, and readers for the journal's entries.
#pragma once

#include "support/EngineRig.h"
#include "instrument/CPressureTest.h"
#include "instrument/OperatingMode.h"
#include "instrument/PressureTestResultsView.h"
#include "instrument/PressureTestSheetPrinter.h"
#include "support/FakeFrame.h"

#include <QStringList>
#include <functional>
#include <vector>

using Step = CPressureTest::ePressureTestSteps;

class RecordingResultsView : public PressureTestResultsView {
public:
    struct Shown {
        QString title;
        QString pump1;
        QString pump2;
    };
    void showResults(const QString& title, const QString& pump1, const QString& pump2) override
    {
        shown.push_back({title, pump1, pump2});
        open = true;
    }
    void closeResults() override
    {
        ++closes;
        open = false;
    }

    std::vector<Shown> shown;
    bool open = false;
    int closes = 0;
};

class RecordingSheetPrinter : public PressureTestSheetPrinter {
public:
    struct Printout {
        CPressureTestReport report;
        Output output;
    };
    bool PrintPressureTestSheet(CPressureTestReport report, Output output) override
    {
        printouts.push_back({std::move(report), output});
        return true;
    }
    std::vector<Printout> printouts;
};

class PressureRig {
public:
    // `onePump`: the instrument reports a one-pump system. The link is up and the instrument known when
    // the constructor returns; the syringes hold 60 ml and leak nothing unless a test says otherwise.
    explicit PressureRig(bool onePump = false);
    ~PressureRig();
    PressureRig(const PressureRig&) = delete;
    PressureRig& operator=(const PressureRig&) = delete;

    // The menu commands: the start, then the mode.
    void startPumpTest(int pump);
    void startSystemTest();
    // The operator's answers to the boxes before the pressure builds: continue, flush (or not), the
    // blocked union, the instructions.
    void answerTheQuestions(bool flush = true);

    // Lets virtual time pass in seconds, with the link, the poll and the tick at work.
    void advanceSeconds(qint64 seconds) { engineRig.rig.advance(seconds * 1000); }
    // Runs until the test stands in `step` before its next tick; false when `limitSeconds` passed first.
    bool runUntilStep(Step step, qint64 limitSeconds);
    // Runs until the tick has returned the frame to the ready mode; false when `limitSeconds` passed.
    bool runToEnd(qint64 limitSeconds);
    // Runs until the settling period is over and puts the pumps' pressures (psi) where the measuring
    // period starts from; the test reads them at its next tick.
    bool settleAt(double pump1Psi, double pump2Psi);
    // Runs until the measuring period is over and puts the pressures where it ends.
    bool measureEndAt(double pump1Psi, double pump2Psi);
    // Runs until `seconds` are left of the running period (settling or measuring) before the next tick.
    bool runUntilLeft(qint64 seconds, qint64 limitSeconds);
    void setPressures(double pump1Psi, double pump2Psi);

    // The journal's entries in order, each its lines with the character references decoded.
    std::vector<QStringList> journalEntries() const;
    // The banners the test showed (the frame's own are not in this rig).
    QStringList banners() const;
    QStringList commands() { return engineRig.commands(); }
    // The commands that move a pump or turn a valve.
    QStringList movements();
    // Where a pump's liquid went, move by move, without the volumes: "sent to WASTE at 70.000".
    QStringList liquidMoves(int pump);
    bool logged(const QString& line) const { return engineRig.logged(line); }
    int logCount(const QString& line) const { return engineRig.rig.capture.count(line); }
    ScriptedMessageBoxes& boxes() { return engineRig.rig.env.messageBoxes; }
    SimulatedInstrument& sim() { return engineRig.sim(); }
    CQuellantAPI& api() { return engineRig.api(); }

    EngineRig engineRig;
    TInstrumentModule& engine = engineRig.engine;
    FakeFrame frame;
    RecordingResultsView results;
    RecordingSheetPrinter printer;
    CPressureTest test {engineRig.rig.env.services, engineRig.rig.model, engineRig.engine, engineRig.rig.configuration,
                        engineRig.rig.log, engineRig.journal};

    // What the ticks saw: the step each one ran in, and how often the test's step returned false.
    std::vector<Step> steppedIn;
    int finishedCount = 0;
    int ticks = 0;
    // Runs after each tick that stepped the test.
    std::function<void()> afterStep;

private:
    void tick();
};
