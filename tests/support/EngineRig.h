// The run engine as the program builds it, on the instrument model, the USB link and the simulator in
// virtual time, with a registry of methods and sequences, the journal and the HPLC synchronization;
// helpers that store methods and sequences, tick like the main frame and read what reached the
// instrument. Shared by the engine tests and the sequence benchmark. A command the protocol does not
// allow fails the test (the instrument rig checks it when it goes).
#pragma once

#include "instrument/CHPLC.h"
#include "instrument/HplcSignal.h"
#include "instrument/TInstrumentModule.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CMethodRegistry.h"
#include "records/CSequenceRegistry.h"
#include "sim/SimProtocol.h"
#include "support/InstrumentRig.h"
#include "support/JournalText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

// A method as the operator types it.
struct MethodSpec {
    QString name;
    QString columnT = "40";
    QString reactorT = "50";
    QString runtime = "2";
    QString equilTime = "0";
    QString pump1Flow = "0.5";
    QString pump2Flow = "0.3";
    bool flush = false;
    // Rows of (time, pump 1 flow, pump 2 flow).
    std::vector<std::vector<QString>> pumpRows {};
    // Rows of (time, temperature).
    std::vector<std::vector<QString>> columnRows {};
};

struct SequenceLine {
    QString method;
    QString runs;
};

class EngineRig {
public:
    EngineRig() : rig(false)
    {
        QDir(rig.env.root()).mkpath("journal");
        rig.configuration.JournalPath = rig.env.root() + "/journal";
        rig.configuration.KeepJournal = true;
        engine.OnCreate();
        engine.StartModuleTimer();
        // Syringes with enough reagent unless a test says otherwise.
        sim().pump(0).setVolume(60.0);
        sim().pump(1).setVolume(60.0);
    }

    SimulatedInstrument& sim() { return rig.instrument; }
    CQuellantAPI& api() { return rig.model; }
    CConfiguration& configuration() { return rig.configuration; }

    // Runs the link and the poll until the model counts the instrument as communicating, then lets the
    // answers to the new connection's identity and heater requests arrive.
    bool connect()
    {
        const bool up = rig.connect();
        rig.advance(2000);
        return up;
    }

    bool storeMethod(const MethodSpec& spec)
    {
        CMethod method;
        method.MethodName = spec.name;
        method.ColumnT = spec.columnT;
        method.ReactorT = spec.reactorT;
        method.Runtime = spec.runtime;
        method.EquilTime = spec.equilTime;
        method.Pump1Flow = spec.pump1Flow;
        method.Pump2Flow = spec.pump2Flow;
        method.flushMethod = spec.flush;
        for (const auto& row : spec.pumpRows) {
            method.PumpTimeTT.texts << row.at(0);
            method.Pump1FlowTT.texts << row.at(1);
            method.Pump2FlowTT.texts << row.at(2);
        }
        for (const auto& row : spec.columnRows) {
            method.ColumnTimeTT.texts << row.at(0);
            method.ColumnTempTT.texts << row.at(1);
        }
        CMethodRegistry store(rig.env.services, rig.configuration, journal);
        return store.StoreMethodRecord(method);
    }

    bool storeSequence(const QString& name, const std::vector<SequenceLine>& lines)
    {
        CSequence sequence;
        sequence.SequenceName = name;
        for (const SequenceLine& line : lines) {
            sequence.MethodNames << line.method;
            sequence.RepeatTexts << line.runs;
        }
        CSequenceRegistry store(rig.env.services, rig.configuration, journal);
        return store.StoreSequenceRecord(sequence);
    }

    bool deleteMethod(const QString& name)
    {
        CMethodRegistry store(rig.env.services, rig.configuration, journal);
        return store.DeleteMethodKey(name);
    }

    // "No Connection to HPLC" runs at once; "Other" waits for the relay input.
    void setHplcType(const QString& type)
    {
        rig.configuration.HPLCType = type;
        rig.configuration.eHPLCType = CConfiguration::GetHPLCTypeIndex(type);
    }

    // Makes the sequence current as the main frame does, and enables the instrument.
    bool loadAndEnable(const QString& sequence)
    {
        engine.CurrentSequence.SequenceName = sequence;
        engine.iSequenceItem = 0;
        return engine.bEnable();
    }

    // A started sequence whose second run needs power cooling: "Hot" at 60 degrees, then "Cool" at 40
    // with `coolEquilibration` minutes of equilibration; the column is at 60 and the recirculation
    // fan setting is on.
    bool startCoolingSequence(const QString& coolEquilibration)
    {
        rig.configuration.RecirculationFan = 1;
        if (!storeMethod({.name = "Hot", .columnT = "60", .runtime = "1"})
            || !storeMethod({.name = "Cool", .columnT = "40", .runtime = "1", .equilTime = coolEquilibration})
            || !storeSequence("S", {{"Hot", "1"}, {"Cool", "1"}}) || !loadAndEnable("S"))
            return false;
        sim().heater(SimProtocol::ColumnHeater).setTemperature(60.0);
        startSequence();
        return true;
    }

    // A started sequence of two runs of `method`, from syringes holding 3 ml each, so the second run
    // tops them up.
    bool startTwoRunsFromLowSyringes(const MethodSpec& method)
    {
        if (!storeMethod(method) || !storeSequence("S", {{method.name, "2"}}))
            return false;
        sim().pump(0).setVolume(3.0);
        sim().pump(1).setVolume(3.0);
        rig.advance(1000);
        if (!loadAndEnable("S"))
            return false;
        startSequence();
        return true;
    }

    // Start Sequence: the engine is reset and the main frame steps it from the next tick.
    void startSequence()
    {
        engine.ResetRun();
        executedStates.clear();
        executedAtMs.clear();
        results.clear();
    }

    // One second of the program: the link's exchanges and the polls, then the main frame's tick, which
    // steps the run engine in `mode` and updates the HPLC run state.
    int tick(int mode = TInstrumentModule::RunModeRun)
    {
        rig.advance(1000);
        executedStates.push_back(engine.eRunState);
        executedAtMs.push_back(rig.env.clock.utcMilliseconds());
        const int result = engine.bRun(mode);
        results.push_back(result);
        hplc.Update();
        return result;
    }

    // Ticks until bRun returns 1; the number of ticks, or -1 when `limitSeconds` passed first.
    int runToEnd(int limitSeconds, int mode = TInstrumentModule::RunModeRun)
    {
        for (int i = 1; i <= limitSeconds; ++i) {
            if (tick(mode) == 1)
                return i;
        }
        return -1;
    }

    // Ticks until the engine stands in `state` (before its step); false when `limitSeconds` passed.
    bool runUntilState(int state, int limitSeconds, int mode = TInstrumentModule::RunModeRun)
    {
        for (int i = 0; i < limitSeconds && engine.eRunState != state; ++i)
            tick(mode);
        return engine.eRunState == state;
    }

    // The states the steps ran in, each stretch of one state once.
    std::vector<int> statePath() const
    {
        std::vector<int> path;
        for (int s : executedStates) {
            if (path.empty() || path.back() != s)
                path.push_back(s);
        }
        return path;
    }

    // How many steps ran in `state`, and when the `n`-th stretch of it began (clock ms; -1 when never).
    int stepsIn(int state) const
    {
        return int(std::count(executedStates.begin(), executedStates.end(), state));
    }
    qint64 stretchStartMs(int state, int n = 0) const
    {
        int seen = -1;
        for (size_t i = 0; i < executedStates.size(); ++i) {
            if (executedStates[i] == state && (i == 0 || executedStates[i - 1] != state) && ++seen == n)
                return executedAtMs[i];
        }
        return -1;
    }

    // Lets the link carry out what the last tick queued, so that a test can start afresh.
    void settle() { rig.advance(500); }

    // The commands the instrument received, without the requests.
    QStringList commands() { return rig.instrument.history().lines(false); }
    void clearCommands() { rig.instrument.history().clear(); }

    // Today's journal with its numeric references decoded.
    QString journalText() const { return decodedJournalText(journal.JournalFilePath()); }

    bool logged(const QString& line) const { return rig.capture.contains(line); }

    InstrumentRig rig;
    CDataIntegrityJournal journal {rig.env.services, rig.configuration, rig.log};
    CHPLC hplc {rig.env.services, rig.configuration, rig.log, rig.model};
    HplcSignal runSignal {hplc};
    TInstrumentModule engine {rig.env.services, rig.model, rig.configuration, rig.log, journal, runSignal};
    std::vector<int> executedStates;
    std::vector<qint64> executedAtMs;
    std::vector<int> results;
};
