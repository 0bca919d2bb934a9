// A headless program for tests: the application object on the simulated instrument (chosen through
// VEXA_INSTRUMENT=simulator, as the program does), in virtual time, with scripted boxes, a recording
// dialog factory and a recording main window.
#pragma once

#include "console/CZKV7100App.h"
#include "console/DialogFactory.h"
#include "console/FrameWindow.h"
#include "records/CMethodRegistry.h"
#include "records/CSequenceRegistry.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedInstrument.h"
#include "support/JournalText.h"
#include "support/LogCapture.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingWindow.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class ConsoleRig {
public:
    static constexpr int SliceMs = 50;

    // `onePump` makes the simulated instrument a one-pump instrument before anything is asked of it.
    explicit ConsoleRig(bool onePump = false)
    {
        sim().setOnePumpSystem(onePump);
        sim().pump(0).setVolume(60.0);
        sim().pump(1).setVolume(60.0);
        app->mainFrame.setWindow(&window);
    }
    ~ConsoleRig() { app->StopTimers(); }

    // Start-up, then the journal into the test folder. The registry is new, so the settings object
    // says once that it found no settings.
    bool start()
    {
        boxes().expect("Problem with reading from Registry!", MbAnswer::Ok);
        const bool started = app->InitInstance();
        QDir(env.root()).mkpath("journal");
        app->configuration.JournalPath = env.root() + "/journal";
        app->configuration.KeepJournal = true;
        return started;
    }
    // Start-up and the ticks until the instrument is connected and ready (mode 2), at most 15 s.
    bool startConnected()
    {
        if (!start())
            return false;
        return advanceUntil([this] { return frame().eOperatoinMode == omReady; }, 15000);
    }

    CZKV7100App& program() { return *app; }
    CMainFrame& frame() { return app->mainFrame; }
    TInstrumentModule& engine() { return app->instrumentModule; }
    CQuellantAPI& model() { return app->quellantAPI; }
    CScreenInstrument& screen() { return app->screenInstrument; }
    ScriptedMessageBoxes& boxes() { return env.messageBoxes; }
    SimulatedInstrument& sim() { return static_cast<SimulatedHidBackend*>(app->hidBackend())->instrument(); }

    // Virtual time in 50 ms slices: every exchange, poll and tick due on the way fires.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += SliceMs)
            env.scheduler.advance(std::min<qint64>(SliceMs, ms - done));
    }
    void ticks(int count) { advance(qint64(count) * 1000); }
    bool advanceUntil(const std::function<bool()>& predicate, qint64 limitMs)
    {
        return env.scheduler.advanceUntil(predicate, limitMs, SliceMs);
    }
    // Ticks until the mode is `mode`; false when `limitSeconds` passed first.
    bool runUntilMode(qint32 mode, int limitSeconds)
    {
        return advanceUntil([this, mode] { return frame().eOperatoinMode == mode; }, qint64(limitSeconds) * 1000);
    }

    // A method as the operator types it (or as another program writes it into the store): run and
    // equilibration minutes, flows, the column's temperature, the reactor at 40, a flush method or not.
    bool storeMethod(const QString& name, const QString& runtime = "1", const QString& equilibration = "0",
                     const QString& pump1Flow = "0.5", const QString& pump2Flow = "0.3",
                     const QString& columnT = "30", bool flush = false)
    {
        CMethod method;
        method.MethodName = name;
        method.flushMethod = flush;
        method.ColumnT = columnT;
        method.ReactorT = "40";
        method.Runtime = runtime;
        method.EquilTime = equilibration;
        method.Pump1Flow = pump1Flow;
        method.Pump2Flow = pump2Flow;
        CMethodRegistry store(app->services, app->configuration, app->journal);
        return store.StoreMethodRecord(method);
    }
    // Lines of (method, runs).
    bool storeSequence(const QString& name, const std::vector<std::pair<QString, QString>>& lines)
    {
        CSequence sequence;
        sequence.SequenceName = name;
        for (const auto& [method, runs] : lines) {
            sequence.MethodNames << method;
            sequence.RepeatTexts << runs;
        }
        CSequenceRegistry store(app->services, app->configuration, app->journal);
        return store.StoreSequenceRecord(sequence);
    }
    // A stored one-line sequence of a one-minute method, loaded and the instrument enabled.
    bool loadAndEnable(const QString& sequence = "SEQ-A", const QString& runs = "1")
    {
        return storeMethod("M1") && storeSequence(sequence, {{"M1", runs}}) && app->SetDefaultSequence(sequence)
               && frame().bEnableInstrument(true);
    }

    bool logged(const QString& line) const { return capture->contains(line); }
    int loggedCount(const QString& line) const { return capture->count(line); }
    QStringList logLines() const { return capture->lines; }

    // Today's journal with its numeric references decoded.
    QString journalText() const { return decodedJournalText(app->journal.JournalFilePath()); }

    // The commands the instrument received, without the requests.
    QStringList commands() { return sim().history().lines(false); }
    void clearCommands() { sim().history().clear(); }

    // The program picks the simulated instrument, as scripts/run.sh makes it do without an instrument.
    struct SimulatorChoice {
        SimulatorChoice() { environment.set("VEXA_INSTRUMENT", "simulator"); }
        ScopedEnvironment environment;
    } simulator;
    TestEnvironment env;
    RecordingDialogs dialogs;
    RecordingWindow window;
    std::unique_ptr<CZKV7100App> app {std::make_unique<CZKV7100App>(env.services, dialogs)};
    std::unique_ptr<LogCapture> capture {std::make_unique<LogCapture>(app->log)};
};
