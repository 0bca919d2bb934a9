// The soak run's watch on the operating mode: every mode that runs something (a procedure, a test, the
// pumps by hand, a sequence) must end, or be ended by the operator or a fault, within the virtual time
// that what it runs can take; a link that is down while the instrument is healthy must come back. The
// bound of a mode is worked out when the mode is set, from the settings and the loaded method:
// syringe volumes at the refill speed, the fixed settling, measuring and reactor-flush times, and the
// run engine's equilibration, HPLC wait and run time for each run of a sequence. Time spent in boxes
// does not count; a fault on the instrument restarts the clock when it goes, and a fault that leaves a
// command undone (a silent instrument, a valve fault) lets the waits last until the operator acts.
#pragma once

#include "console/CZKV7100App.h"
#include "instrument/OperatingMode.h"
#include "support/SoakInstrumentEvents.h"

#include <QString>
#include <algorithm>

class SoakModeWatch {
public:
    explicit SoakModeWatch(int refillSpeed) : fullSyringeSeconds(70.0 * 60.0 / std::max(1, refillSpeed)) {}

    // A setMode call (seen in the log): the mode, even when it is the same one, starts its work anew.
    void modeSet(qint64 nowMs) { setAtMs = nowMs; }
    // A box was open for `ms` while the program ran.
    void boxWasOpen(qint64 ms) { boxMs += ms; }

    // Empty while the mode keeps to its bound; else what waits too long.
    QString check(qint64 nowMs, CZKV7100App& app, const SoakInstrumentEvents& instrument)
    {
        const qint32 mode = app.mainFrame.eOperatoinMode;
        const TInstrumentModule& engine = app.instrumentModule;
        const bool sequenceMode = mode == omSequenceRun || mode == omSequenceSuspend || mode == omSequenceStop;
        const bool nextRun = sequenceMode && engine.iMethodsStarted != watchedRuns;
        if (mode != watchedMode || setAtMs != watchedSetAtMs || nextRun) {
            watchedMode = mode;
            watchedSetAtMs = setAtMs;
            watchedRuns = engine.iMethodsStarted;
            startMs = nowMs;
            boxMsAtStart = boxMs;
            boundSeconds = boundFor(mode, app);
        }
        // A suspended sequence waits in its state 18 for the operator to resume or stop it.
        if (mode == omSequenceSuspend && engine.eRunState == 18) {
            startMs = nowMs;
            boxMsAtStart = boxMs;
            return {};
        }
        if (boundSeconds < 0 || instrument.lastWaitHoldingMs >= startMs)
            return {};
        if (mode == omNotConnected && !instrument.healthy())
            return {};
        const qint64 from = std::max(startMs, instrument.lastFaultMs);
        const qint64 spent = nowMs - from - (boxMs - boxMsAtStart);
        if (spent <= qint64(boundSeconds * 1000.0))
            return {};
        return QString::asprintf("mode %d has run for %lld s since it was entered (or since the last fault went), "
                                 "more than the %.0f s its work can take; run engine state %d",
                                 mode, spent / 1000, boundSeconds, engine.eRunState);
    }

private:
    // Seconds the work of `mode` can take from now, or -1 for a mode that waits for the operator.
    double boundFor(qint32 mode, CZKV7100App& app) const
    {
        const double F = fullSyringeSeconds;
        const CMethod& method = app.instrumentModule.CurrentMethod;
        switch (mode) {
        case omNotConnected:
            // The link is searched for at every tick at least.
            return 30.0;
        case omStop:
            return 5.0;
        case omPumpsOn:
            // Each pump delivers through the reactor at its method flow until its syringe is empty.
            return 70.0 * 60.0 / std::max(0.01f, std::min(positiveOr(method.Pump1FlowValue), positiveOr(method.Pump2FlowValue)))
                   + 120.0;
        case omSequenceRun:
        case omSequenceSuspend:
        case omSequenceStop:
            return runSeconds(method);
        case omFlushPumps:
            // Empty, four strokes, a full syringe drawn and emptied, some 40 steps between.
            return 4.0 * F + 300.0;
        case omRefillPumps:
            return 3.0 * F + 300.0;
        case omEmptyPumps:
            return 2.0 * F + 120.0;
        case omPrepareForStorage:
            // Some 1000 ml moved at the refill speed, a reactor flush of at most 900 steps.
            return 16.0 * F + 900.0 + 900.0;
        case omPressureTest:
        case omSystemPressureTest:
            // Flush, fill, 300 s to reach the pressure, 600 s settling, 600 s measuring, release, empty.
            return 7.0 * F + 300.0 + 1200.0 + 300.0 + 600.0;
        case omInstrumentFlush:
            return 5.0 * F + 900.0 + 600.0;
        case omSealChange:
            return 6.0 * F + 600.0;
        default:
            return -1.0;
        }
    }

    // One run of the method: top-up, cooling within the equilibration, the HPLC wait, the run; a flush
    // method flushes and refills first and delivers until the syringes are empty.
    double runSeconds(const CMethod& method) const
    {
        const double F = fullSyringeSeconds;
        double seconds = std::max(0.0f, method.EquilTimeValue) * 60.0 + 900.0 + std::max(0.0f, method.RuntimeValue) * 60.0
                         + 2.0 * F + 600.0;
        if (method.flushMethod)
            seconds += 5.0 * F + 300.0
                       + 70.0 * 60.0 / std::max(0.01f, std::min(positiveOr(method.Pump1FlowValue), positiveOr(method.Pump2FlowValue)));
        return seconds;
    }

    static float positiveOr(float flow) { return flow > 0.0f ? flow : 1000.0f; }

    const double fullSyringeSeconds;
    qint64 setAtMs = 0;
    qint64 boxMs = 0;
    qint32 watchedMode = -1;
    qint64 watchedSetAtMs = -1;
    qint32 watchedRuns = -1;
    qint64 startMs = 0;
    qint64 boxMsAtStart = 0;
    double boundSeconds = -1.0;
};
