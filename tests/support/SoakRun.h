// One soak run of the whole headless program: from one 32-bit seed, the settings, methods, sequences
// and instrument; then, for a span of virtual time, an impatient operator, an unreliable instrument and
// an HPLC that runs when it likes, with the invariants checked after every tick: no command the protocol
// forbids reached the instrument, no heater set point beyond the method editor's limits reached it
// (read after every exchange), no liquid went back into a reagent or flush bottle, no mode waits
// longer than its work can take, and the log and the journal are whole and in time order. A failure
// names the seed, the virtual time, the broken invariant and the last actions, so that the run can be
// replayed with its seed.
#pragma once

#include "console/CZKV7100App.h"
#include "sim/LiquidRecord.h"
#include "sim/SimProtocol.h"
#include "support/SoakActionLog.h"
#include "support/SoakInstrumentEvents.h"
#include "support/SoakModeWatch.h"
#include "support/SoakOperator.h"
#include "support/SoakProgram.h"
#include "support/SoakRecordFiles.h"
#include "support/SetpointWatch.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <random>

struct SoakResult {
    quint32 seed = 0;
    bool passed = true;
    qint64 virtualMs = 0;      // how long the run went on in virtual time
    QString failure;           // the invariant broken
    QStringList lastActions;   // what happened before it, oldest first
    // How often each operating mode was entered, and how many runs of a sequence began: what the run
    // exercised.
    std::array<int, 20> modeEntries {};
    int runsStarted = 0;

    QString describe() const
    {
        QString text = QString::asprintf("seed %u: ", seed);
        if (passed)
            return text + QString::asprintf("passed, %.2f virtual hours", double(virtualMs) / 3600000.0);
        text += QString::asprintf("FAILED after %lld:%02lld:%02lld of virtual time: ", virtualMs / 3600000,
                                  virtualMs / 60000 % 60, virtualMs / 1000 % 60)
                + failure + "\nlast actions:\n";
        for (const QString& line : lastActions)
            text += "  " + line + "\n";
        return text + QString::asprintf("replay: SoakBench --seed %u", seed);
    }
};

class SoakRun {
public:
    SoakRun(quint32 seed, qint64 virtualMs) : seed(seed), durationMs(virtualMs), random(seed) {}

    // Prints every action as it happens.
    void setVerbose(bool on) { actions.setEcho(on); }
    // Keeps the run's folder (registry, log files, journal) after the run, for a look at a replay.
    void keepFiles(bool on) { program.env.dir.setAutoRemove(!on); }
    QString folder() const { return program.env.root(); }

    SoakResult run()
    {
        SoakSetup setup = setupFor(random);
        QStringList sequenceNames;
        for (const CSequence& sequence : setup.sequences)
            sequenceNames << sequence.SequenceName;
        operatorPtr = std::make_unique<SoakOperator>(random, program.env.clock, actions, sequenceNames);
        instrument = std::make_unique<SoakInstrumentEvents>(random, actions, setup.hplcType, setup.onePump);
        modes = std::make_unique<SoakModeWatch>(setup.refillSpeed);

        program.env.messageBoxes.setResponder([this](const MessageBoxRequest& request) { return answerBox(request); });
        program.lineObserver = [this](const QString& line) {
            if (line.startsWith(QLatin1String("#main: setMode(): ")))
                modes->modeSet(program.env.clock.utcMilliseconds());
        };
        const bool started = program.start(setup);
        if (started)
            setpoints = std::make_unique<SetpointWatch>(program.sim(), SetpointWatch::HeatersOnly);
        startMs = program.env.clock.utcMilliseconds();
        actions.setStart(startMs);
        actions.add(startMs, describeSetup(setup));
        if (!started) {
            fail("the program did not start");
            return result();
        }
        qint64 nextActionMs = startMs + 15000;
        while (!failed && elapsedMs() < durationMs) {
            const qint64 now = program.env.clock.utcMilliseconds();
            if (now >= nextActionMs) {
                operatorActs();
                nextActionMs = program.env.clock.utcMilliseconds()
                               + 1000LL * operatorPtr->pause(program.frame().eOperatoinMode);
                continue;
            }
            passSecond();
        }
        program.env.messageBoxes.setResponder({});
        return result();
    }

    // The seed's program: settings, methods and sequences.
    static SoakSetup setupFor(std::mt19937& random)
    {
        auto uniform = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        SoakSetup setup;
        setup.onePump = uniform(0, 4) == 0;
        setup.refillSpeed = uniform(0, 3) == 0 ? 30 : 70;
        static const char* const hplcTypes[] = {"No Connection to HPLC", "Other", "Other", "Agilent OpenLab"};
        setup.hplcType = hplcTypes[uniform(0, 3)];
        setup.pressureInBar = uniform(0, 3) == 0;
        setup.recirculationFan = uniform(0, 1) == 1;
        // One run in five starts late in the evening and crosses midnight.
        setup.startHour = uniform(0, 4) == 0 ? 23 : uniform(7, 20);
        setup.startMinute = uniform(0, 59);
        setup.syringeMl[0] = uniform(0, 70);
        setup.syringeMl[1] = uniform(0, 70);
        const int methodCount = uniform(2, 4);
        for (int i = 0; i < methodCount; ++i) {
            CMethod method;
            method.MethodName = QString("M%1").arg(i + 1);
            method.ColumnT = QString::number(uniform(30, 60));
            method.ReactorT = QString::number(uniform(30, 130));
            method.Runtime = QString::number(uniform(1, 12));
            method.EquilTime = QString::number(uniform(0, 6));
            method.flushMethod = i > 0 && uniform(0, 5) == 0;
            // Within the method editor's limits: a flush method flows fast, up to 1.5 ml/min.
            const int low = method.flushMethod ? 8 : 3;
            method.Pump1Flow = QString::number(uniform(low, low + 7) / 10.0, 'f', 1);
            method.Pump2Flow = QString::number(uniform(low, low + 7) / 10.0, 'f', 1);
            if (!method.flushMethod && uniform(0, 2) == 0) {
                // A column ramp and a flow change during the run.
                method.ColumnTimeTT.texts << "0" << QString::number(uniform(1, 5));
                method.ColumnTempTT.texts << method.ColumnT << QString::number(uniform(30, 60));
                method.PumpTimeTT.texts << QString::number(uniform(1, 4));
                method.Pump1FlowTT.texts << QString::number(uniform(0, 8) / 10.0, 'f', 1);
                method.Pump2FlowTT.texts << QString::number(uniform(0, 8) / 10.0, 'f', 1);
            }
            setup.methods.push_back(std::move(method));
        }
        // One seed in four has a method from another laboratory, stored as its file gave it, with one
        // set point beyond the editor's limits; the sequences run it like any other.
        if (uniform(0, 3) == 0)
            putBeyondLimits(setup.methods.back(), uniform(0, 3), uniform(1, 100));
        const int sequenceCount = uniform(1, 3);
        for (int i = 0; i < sequenceCount; ++i) {
            CSequence sequence;
            sequence.SequenceName = QString("S%1").arg(i + 1);
            const int lines = uniform(1, 3);
            for (int l = 0; l < lines; ++l) {
                sequence.MethodNames << QString("M%1").arg(uniform(1, methodCount));
                sequence.RepeatTexts << QString::number(uniform(0, 3));
            }
            setup.sequences.push_back(std::move(sequence));
        }
        return setup;
    }

private:
    qint64 elapsedMs() const { return program.env.clock.utcMilliseconds() - startMs; }

    // Column 76-175 °C, reactor 131-230 °C, pump 1 flow 1.6-11.5 ml/min, or a column timetable row of
    // 76-175 °C, by `which` and `step`.
    static void putBeyondLimits(CMethod& method, int which, int step)
    {
        switch (which) {
        case 0: method.ColumnT = QString::number(75 + step); break;
        case 1: method.ReactorT = QString::number(130 + step); break;
        case 2: method.Pump1Flow = QString::number(1.5 + step / 10.0, 'f', 1); break;
        default:
            method.ColumnTimeTT.texts << "0";
            method.ColumnTempTT.texts << QString::number(75 + step);
            break;
        }
    }

    static QString describeSetup(const SoakSetup& s)
    {
        return QString("setup: %1 pump(s), refill speed %2, HPLC \"%3\", %4, start %5:%6, syringes %7 and %8 ml, "
                       "%9 methods, %10 sequences")
            .arg(s.onePump ? 1 : 2)
            .arg(s.refillSpeed)
            .arg(s.hplcType, s.pressureInBar ? "bar" : "psi")
            .arg(s.startHour, 2, 10, QChar('0'))
            .arg(s.startMinute, 2, 10, QChar('0'))
            .arg(s.syringeMl[0])
            .arg(s.syringeMl[1])
            .arg(s.methods.size())
            .arg(s.sequences.size());
    }

    void operatorActs()
    {
        if (operatorPtr->act(program.program(), program.dialogs) != SoakOperator::Outcome::CloseConfirmed)
            return;
        actions.add(program.env.clock.utcMilliseconds(), "the program closed; it is started again");
        // What the closed program left behind is read before the new one writes.
        const QString problem = files.check(program.program().log, program.program().journal);
        if (!problem.isEmpty())
            return fail(problem);
        // The watch goes with the instrument of the closed program.
        setpoints.reset();
        if (!program.restart()) {
            fail("the program did not start again");
            return;
        }
        setpoints = std::make_unique<SetpointWatch>(program.sim(), SetpointWatch::HeatersOnly);
        instrument->instrumentReplaced(program.env.clock.utcMilliseconds());
        liquidChecked = 0;
    }

    // One second of virtual time: the link's exchanges, the polls and the tick, the instrument's and the
    // HPLC's life, and the checks.
    void passSecond()
    {
        program.env.scheduler.advance(1000);
        if (failed)
            return;
        const qint64 now = program.env.clock.utcMilliseconds();
        instrument->second(now, program.sim(), program.env.registry);
        checkInvariants(now);
    }

    void checkInvariants(qint64 now)
    {
        SimulatedInstrument& sim = program.sim();
        const QStringList violations = sim.history().takeViolations();
        // The history is only needed for the violations: it would grow with every exchange.
        sim.history().clear();
        if (!violations.isEmpty())
            return fail("protocol violation: " + violations.join("; "));
        if (setpoints && !setpoints->beyondLimits().isEmpty())
            return fail("a heater set point beyond the method editor's limits reached the instrument: "
                        + setpoints->beyondLimits().join("; "));
        LiquidRecord& liquid = sim.liquidRecord();
        const auto& moves = liquid.moves();
        for (size_t i = liquidChecked; i < moves.size(); ++i) {
            const LiquidRecord::Move& move = moves[i];
            if (!move.drawn && (move.port == SimProtocol::Reagent || move.port == SimProtocol::Flush))
                return fail("liquid dispensed into a bottle: " + LiquidRecord::describe(move));
        }
        liquidChecked = moves.size();
        if (moves.size() > 1000) {
            liquid.clear();
            liquidChecked = 0;
        }
        const qint32 mode = program.frame().eOperatoinMode;
        // Once the system pressure test is over the union comes off again.
        if (mode != omSystemPressureTest && instrument->blockedUnionFitted()) {
            actions.add(now, "the operator takes the blocked union off the reactor");
            instrument->fitBlockedUnion(sim, false);
        }
        if (mode != shownMode) {
            actions.add(now, QString("program: mode %1 -> %2").arg(shownMode).arg(mode));
            shownMode = mode;
            if (mode >= 0 && mode < int(modeEntries.size()))
                ++modeEntries[size_t(mode)];
        }
        const qint32 started = program.engine().iMethodsStarted;
        if (started > runsSeen)
            runsStarted += started - runsSeen;
        runsSeen = started;
        QString problem = modes->check(now, program.program(), *instrument);
        if (problem.isEmpty())
            problem = files.check(program.program().log, program.program().journal);
        if (!problem.isEmpty())
            fail(problem);
    }

    // A box the program opened: the operator reads it, perhaps lets it stand a while (the ticks go on
    // inside it, as in a modal box's own message loop) and presses one of its buttons.
    MbAnswer answerBox(const MessageBoxRequest& request)
    {
        const qint64 openedMs = program.env.clock.utcMilliseconds();
        const MbAnswer answer = operatorPtr->answer(request);
        // Boxes inside boxes are answered at once: the operator deals with the newest first.
        const int seconds = boxDepth > 0 ? 0 : operatorPtr->boxSeconds();
        QString text = request.text;
        text.replace('\n', ' ');
        actions.add(openedMs, QString("box [%1] \"%2\" answered %3 after %4 s")
                                  .arg(request.caption, text.left(90), SoakOperator::answerName(answer))
                                  .arg(seconds));
        ++boxDepth;
        for (int i = 0; i < seconds && !failed; ++i)
            passSecond();
        --boxDepth;
        // The system pressure test asks for a blocked union at the end of the reactor; mostly the
        // operator fits it before pressing OK.
        if (request.text.contains("connect a blocked union") && std::uniform_int_distribution<int>(0, 4)(random) > 0) {
            actions.add(program.env.clock.utcMilliseconds(), "the operator fits the blocked union to the reactor");
            instrument->fitBlockedUnion(program.sim(), true);
        }
        modes->boxWasOpen(program.env.clock.utcMilliseconds() - openedMs);
        return answer;
    }

    void fail(const QString& why)
    {
        if (failed)
            return;
        failed = true;
        failure = why;
        failedAtMs = elapsedMs();
    }

    SoakResult result() const
    {
        SoakResult r;
        r.seed = seed;
        r.passed = !failed;
        r.virtualMs = failed ? failedAtMs : elapsedMs();
        r.failure = failure;
        r.lastActions = actions.lines();
        r.modeEntries = modeEntries;
        r.runsStarted = runsStarted;
        return r;
    }

    const quint32 seed;
    const qint64 durationMs;
    std::mt19937 random;
    SoakProgram program;
    SoakActionLog actions;
    std::unique_ptr<SoakOperator> operatorPtr;
    std::unique_ptr<SoakInstrumentEvents> instrument;
    std::unique_ptr<SoakModeWatch> modes;
    // After the program: it reads the program's instrument, so it goes first.
    std::unique_ptr<SetpointWatch> setpoints;
    SoakRecordFiles files;
    size_t liquidChecked = 0;
    qint64 startMs = 0;
    int boxDepth = 0;
    qint32 shownMode = 0;
    std::array<int, 20> modeEntries {};
    qint32 runsSeen = 0;
    int runsStarted = 0;
    bool failed = false;
    QString failure;
    qint64 failedAtMs = 0;
};
