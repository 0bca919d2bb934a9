// The pressure test's step machine, one state per tick of the main frame in modes 14 and 15, and the
// pump and valve operations its states use.
#include "instrument/CPressureTest.h"

#include "instrument/CPumpProcedures.h"
#include "instrument/CQuellantAPI.h"
#include "instrument/TInstrumentModule.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"

using Step = CPressureTest::ePressureTestSteps;

// Each call handles the current state once and usually only moves `step`. States ending in Start
// send commands once and hand over to a state that polls on later ticks. Every state returns true
// so the ticks go on, except Finish, which returns false to end the test.
bool CPressureTest::runStep()
{
    switch (step) {
    case Step::ConfirmStart:
        // ask() holds the step in BoxOpen while the question is open. No, the default button,
        // leads to Finish, so a declined test still stops the pumps and journals its end.
        return ask(testKind == PumpTest
                       ? QStringLiteral("You requested Pump Pressure Test Procedure.\n\nPlease, follow step-by-step "
                                        "instructions.\n\nDo you want to continue?")
                       : QStringLiteral("You requested System Pressure Test Procedure.\n\nPlease, follow step-by-step "
                                        "instructions.\n\nDo you want to continue?"),
                   QStringLiteral("Please, confirm"), MbButtons::YesNo, MbIcon::Question,
                   [this](bool yes) { step = yes ? Step::AskFlush : Step::Finish; });
    case Step::AskFlush:
        return ask(QStringLiteral("Would you like to Flush the pumps before the pressure test?"),
                   QStringLiteral("Please, confirm"), MbButtons::YesNo, MbIcon::Question, [this](bool yes) {
                       // Read only at ChooseFlushOrEmpty: answering No empties the syringes
                       // instead of flushing them.
                       skipFlush = !yes;
                       step = Step::PrepareInstrument;
                   });
    case Step::PrepareInstrument:
        // For a system test with a hot reactor this ends the test instead of going on to
        // AskBlockedUnion.
        return prepareInstrument();
    case Step::AskBlockedUnion:
        return ask(QStringLiteral("Pressure Test Procedure is about to start.\n\nPlease, remove analytical column and "
                                  "replace it with a blocked union.\n\nPlease, make sure the Flush Reservoir is filled "
                                  "with 80/20 Water/Methanol.\n\nReady to continue?"),
                   QStringLiteral("Please, confirm"), MbButtons::OkCancel, MbIcon::Question, [this](bool ok) {
                       // A one-pump instrument tests its one pump, whatever was asked for.
                       if (engine.bSinglePumpSystem())
                           pumpSelection = Pump1;
                       // Cancel skips all pump work and goes straight to Finish.
                       step = ok ? Step::ChooseFlushOrEmpty : Step::Finish;
                   });
    case Step::ChooseFlushOrEmpty:
        // Both branches meet again at ValvesToFlushStart.
        step = skipFlush ? Step::EmptyStart : Step::FlushStart;
        return true;
    case Step::FlushStart:
        // The untested pump is parked, so bothDone() finds it done on the first tick.
        armTested([](CPumpProcedures& p) { p.StartFlush(); });
        step = Step::Flush;
        return true;
    case Step::Flush:
        // FlushStep returns true while it still has work, so the state waits until both pumps
        // return false.
        if (bothDone([](CPumpProcedures& p) { return p.FlushStep(); }))
            step = Step::ValvesToFlushStart;
        return true;
    case Step::EmptyStart:
        armTested([](CPumpProcedures& p) { p.StartEmpty(); });
        step = Step::Empty;
        return true;
    // Uses the configured refill speed, as EmptyToWaste does after the test.
    case Step::Empty:
        if (bothDone([this](CPumpProcedures& p) { return p.EmptyStep(configuration.RefillSpeed); }))
            step = Step::ValvesToFlushStart;
        return true;
    case Step::ValvesToFlushStart:
        turnTestedValves(CPumpProcedures::FLUSH);
        step = Step::ValvesToFlush;
        return true;
    case Step::ValvesToFlush:
        // Holds here until a status taken after the command shows every tested valve in FLUSH.
        if (testedValvesAt(CPumpProcedures::FLUSH))
            step = Step::TopUpStart;
        return true;
    case Step::TopUpStart:
        armTested([](CPumpProcedures& p) { p.StartTopUp(TopUpVolume); });
        step = Step::TopUp;
        return true;
    case Step::TopUp:
        // The negation makes the lambda return true while the top-up still runs, like the other
        // step functions.
        if (bothDone([](CPumpProcedures& p) { return !p.bTopUpDone(); }))
            step = testKind == PumpTest ? Step::ValvesHomeStart : Step::ValvesReactorStart;
        return true;
    case Step::ValvesHomeStart:
        turnTestedValves(0);
        step = Step::ValvesHome;
        return true;
    case Step::ValvesHome:
        if (testedValvesAt(0))
            step = Step::Instructions;
        return true;
    case Step::ValvesReactorStart:
        turnTestedValves(CPumpProcedures::REACTOR);
        step = Step::ValvesReactor;
        return true;
    case Step::ValvesReactor:
        if (testedValvesAt(CPumpProcedures::REACTOR))
            step = Step::Instructions;
        return true;
    // Whatever closes the box, the machine goes on to pressurising; this box has only OK.
    case Step::Instructions:
        return ask(testKind == PumpTest
                       ? QStringLiteral("The pump(s) are now ready for pressure test.\n\nPlease, brush a kim-wipe around "
                                        "all the connections of the valve and pump looking for leaks.\nRemove Waste line "
                                        "(from port 6) and look for a small leak.\nA leak in the small o-rings of the "
                                        "valve will result in a small leak out of port 6.\n\nPress OK when ready to "
                                        "continue.")
                       : QStringLiteral("Please, do following.\n\nFor Single Pump System:\n- connect a blocked union to "
                                        "the end of the Heated Reactor\n\nFor Dual Pump System:\n- connect a blocked "
                                        "union to the end of the Ambient Reactor\n\nOnce done the System will be ready "
                                        "to start the test.\n\nPress OK when ready to continue."),
                   QStringLiteral("Instructions"), MbButtons::Ok, MbIcon::Information,
                   [this](bool) { step = Step::PressuriseTo480psiStart; });
    case Step::PressuriseTo480psiStart:
        logLine(QStringLiteral("PressureTestDialog: case ePressureTestSteps::PressuriseTo480psiStart"));
        armTested([](CPumpProcedures& p) { p.StartPressurize(float(TargetPsi)); });
        // findFailures() checks this timeout only in the PressuriseTo480psi state, so after 300 s
        // without reaching 470 psi the test stops with an error.
        pressurizeTimeout.Start(PressurizeLimitSeconds);
        ShowTestBanner(QStringLiteral("PRESSURIZING PUMP(S)"));
        step = Step::PressuriseTo480psiWait;
        return true;
    // One tick passes before PressurizeStep is first called.
    case Step::PressuriseTo480psiWait:
        step = Step::PressuriseTo480psi;
        return true;
    case Step::PressuriseTo480psi:
        logLine(QStringLiteral("PressureTestDialog: case ePressureTestSteps::PressuriseTo480psi"));
        if (bothDone([](CPumpProcedures& p) { return p.PressurizeStep(); }))
            step = Step::EquilibrateStart;
        return true;
    case Step::EquilibrateStart:
        // The first 600 s let the pressure settle; findFailures() checks the lowest allowed
        // pressure from here through Evaluate.
        periodTimeout.Start(PeriodSeconds);
        step = Step::Equilibrate;
        return true;
    case Step::Equilibrate:
        countdown("EQUILIBRATING PRESSURE. %d MIN LEFT.", Step::MeasureStart);
        return true;
    case Step::MeasureStart:
        // These readings, taken for both pumps, are the starting values that findFailures() and
        // evaluate() compare against.
        for (int i = 0; i < 2; ++i)
            pressureAfter10Minutes[i] = truncatedPsi(pumpAt(i).GetPressure());
        // The same timeout is reused for the measuring period, so findFailures() can count the
        // minutes begun from it.
        periodTimeout.Start(PeriodSeconds);
        step = Step::Measure;
        return true;
    case Step::Measure:
        countdown("MEASURING PRESSURE CHANGE. %d MIN LEFT.", Step::Evaluate);
        return true;
    case Step::Evaluate:
        // Takes the 20-minute readings and writes the results while the pumps still hold pressure.
        evaluate();
        step = Step::ReleaseStart;
        return true;
    case Step::ReleaseStart:
        // Refilling at ReleaseRate draws the syringes back and lowers the trapped pressure.
        release();
        step = Step::ReleaseWait;
        return true;
    case Step::ReleaseWait:
        // One tick passes before releaseDone() is first polled.
        step = Step::Release;
        return true;
    case Step::Release:
        if (releaseDone())
            step = Step::EmptyToWasteStart;
        return true;
    case Step::EmptyToWasteStart:
        // The pressure is released; the tested syringes go to waste, not on through the closed path.
        armTested([](CPumpProcedures& p) { p.StartEmpty(); });
        step = Step::EmptyToWaste;
        return true;
    case Step::EmptyToWaste:
        if (bothDone([this](CPumpProcedures& p) { return p.EmptyStep(configuration.RefillSpeed); }))
            step = Step::Finish;
        return true;
    // Reached by a normal end, a declined question, a hot reactor or an error's release.
    case Step::Finish:
        stopRunningPumps();
        journal.JournalWriteLine(QStringLiteral("Done with Pressure Test"));
        return false;
    // Ticks that arrive while a box is open do nothing; the answer callback sets the next step.
    case Step::BoxOpen:
        return true;
    }
    // A step value that no case handles still keeps the ticks going.
    return true;
}

bool CPressureTest::ask(const QString& text, const QString& caption, MbButtons buttons, MbIcon icon,
                        const std::function<void(bool yes)>& answered)
{
    // If a new test starts while the box is open, startCount changes and this stale answer is
    // dropped.
    const quint64 run = startCount;
    step = Step::BoxOpen;
    // Closing a Yes/No box with its default declines; example: ConfirmStart then goes to Finish.
    const MbAnswer defaultButton = buttons == MbButtons::YesNo ? MbAnswer::No : MbAnswer::Ok;
    const MbAnswer answer = showBox(text, caption, buttons, defaultButton, icon);
    if (run == startCount)
        answered(answer == MbAnswer::Yes || answer == MbAnswer::Ok);
    return true;
}

bool CPressureTest::prepareInstrument()
{
    // The limit is exclusive: a reactor at exactly 40.0 degrees passes.
    if (testKind == SystemTest && api.reactor.GetTemperature() > HottestReactor) {
        // The ticks while the box is open end the test.
        step = Step::Finish;
        showBox(QStringLiteral("Reactor Temperature must be less than 40 to perform the test. Test execution stopped."),
                QStringLiteral("Test execution stopped"), MbButtons::Ok, MbAnswer::Ok, MbIcon::Warning);
        return true;
    }
    // The instrument is disabled before any pump or valve is driven by the test.
    if (engine.bInstrumentEnabled)
        engine.bDisable();
    step = Step::AskBlockedUnion;
    return true;
}

// Redraws the banner only when the remaining seconds change and moves to `next` once the period
// expires.
void CPressureTest::countdown(const char* format, ePressureTestSteps next)
{
    const qint64 remaining = periodTimeout.Remaining();
    if (remaining != lastRemaining) {
        // Minutes are rounded up: 599 s shows 10, 60 s shows 2, 59 s shows 1.
        ShowTestBanner(QString::asprintf(format, int(remaining / 60 + 1)));
        // start() resets this to 0, so the first tick of a new test always redraws.
        lastRemaining = qint32(remaining);
    }
    if (periodTimeout.IsExpired())
        step = next;
}

CPumpProcedures& CPressureTest::proceduresOf(int index) const
{
    // Index 0 selects pump 1; any other index selects pump 2.
    return index == 0 ? engine.Pump1Procedures : engine.Pump2Procedures;
}

cPump& CPressureTest::pumpAt(int index) const
{
    return index == 0 ? api.pump1 : api.pump2;
}

cValve& CPressureTest::valveAt(int index) const
{
    return index == 0 ? api.valve1 : api.valve2;
}

// Every machine state that arms pumps goes through here, so the untested pump is parked each time.
void CPressureTest::armTested(const std::function<void(CPumpProcedures&)>& arm)
{
    for (int i = 0; i < 2; ++i) {
        if (isTested(i))
            arm(proceduresOf(i));
        else
            proceduresOf(i).Park();
    }
}

bool CPressureTest::bothDone(const std::function<bool(CPumpProcedures&)>& step) const
{
    // Both machines are stepped on every tick, whatever the first one says.
    const bool first = step(proceduresOf(0));
    const bool second = step(proceduresOf(1));
    // Done only when both step functions return false, meaning neither has work left.
    return !first && !second;
}

void CPressureTest::turnTestedValves(int position)
{
    for (int i = 0; i < 2; ++i) {
        if (isTested(i))
            valveAt(i).SetPosition(position);
    }
    // Taken after the commands go out; testedValvesAt() needs a newer status than this.
    commandMark = api.StatusRequestCount;
}

bool CPressureTest::testedValvesAt(int position) const
{
    // A status asked for before the valve command went out still shows the valve where it was.
    if (!api.bStatusSince(commandMark))
        return false;
    for (int i = 0; i < 2; ++i) {
        // An untested valve may stand anywhere.
        if (isTested(i) && valveAt(i).GetPosition() != position)
            return false;
    }
    return true;
}

void CPressureTest::release()
{
    for (int i = 0; i < 2; ++i) {
        if (!isTested(i))
            continue;
        cPump& pump = pumpAt(i);
        // A pump still running from pressurising is stopped before the refill command.
        if (!pump.bStopped())
            pump.Stop();
        pump.SetRefillRate(ReleaseRate);
        pump.Refill();
    }
    // releaseDone() waits for a status newer than this mark.
    commandMark = api.StatusRequestCount;
}

bool CPressureTest::releaseDone()
{
    // Until a status shows the pumps after the refill went out, a pump that seems stopped has not begun.
    if (!api.bStatusSince(commandMark))
        return false;
    // Set by any tested pump that is still above 10 psi and still moving.
    bool waiting = false;
    for (int i = 0; i < 2; ++i) {
        if (!isTested(i))
            continue;
        cPump& pump = pumpAt(i);
        // Example: a running pump at 12 psi keeps waiting; one at 8 psi is stopped here and counts
        // as released.
        if (pump.GetPressure() > ReleasedPsi && !pump.bStopped())
            waiting = true;
        else if (!pump.bStopped())
            pump.Stop();
    }
    // Untested pumps never hold the release back.
    return !waiting;
}

void CPressureTest::stopRunningPumps()
{
    // Unlike the other helpers, this stops untested pumps too.
    for (int i = 0; i < 2; ++i) {
        if (!pumpAt(i).bStopped())
            pumpAt(i).Stop();
    }
}
