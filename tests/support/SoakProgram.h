// The whole headless program for a soak run: the application object on the simulated instrument (picked
// through VEXA_INSTRUMENT=simulator, as the program does), in virtual time, with the settings, methods and
// sequences a seed chose stored in the registry before start-up, a recording main window and dialogs, and
// the boxes answered by whoever the run hands them to. The program can be closed and started again on
// the same registry, log and journal folders; the simulated instrument belongs to the program's HID
// backend, so the new program finds a new one, whose syringes hold what the old one's held.
#pragma once

#include "console/CZKV7100App.h"
#include "platform/RegKey.h"
#include "records/CMethodRegistry.h"
#include "records/CSequenceRegistry.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedInstrument.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingWindow.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// What a seed chose for the program and its instrument before start-up.
struct SoakSetup {
    bool onePump = false;
    int refillSpeed = 70;                      // the two speeds the configuration offers: 70 and 30
    QString hplcType = "No Connection to HPLC";
    bool pressureInBar = false;
    bool recirculationFan = false;
    // The local time the run starts at (a start late in the evening crosses midnight).
    int startHour = 10;
    int startMinute = 0;
    double syringeMl[2] = {60.0, 60.0};
    std::vector<CMethod> methods;
    std::vector<CSequence> sequences;
};

class SoakProgram {
public:
    static inline const QString SettingsKey = QStringLiteral("Software\\KelstromLabs\\Vexa\\Instrument");

    SoakProgram() { simulatorChoice.set("VEXA_INSTRUMENT", "simulator"); }
    ~SoakProgram() { stop(); }
    SoakProgram(const SoakProgram&) = delete;
    SoakProgram& operator=(const SoakProgram&) = delete;

    // Stores the settings, methods and sequences, sets the clock and starts the program. False when
    // something could not be stored or start-up failed.
    bool start(const SoakSetup& setup)
    {
        env.clock.setLocal(2026, 6, 15, setup.startHour, setup.startMinute, 0);
        QDir(env.root()).mkpath("journal");
        if (!storeSettings(setup))
            return false;
        onePump = setup.onePump;
        syringeMl[0] = setup.syringeMl[0];
        syringeMl[1] = setup.syringeMl[1];
        if (!launch())
            return false;
        CMethodRegistry methods(env.services, app->configuration, app->journal);
        for (const CMethod& method : setup.methods) {
            if (!methods.StoreMethodRecord(method))
                return false;
        }
        CSequenceRegistry sequences(env.services, app->configuration, app->journal);
        for (const CSequence& sequence : setup.sequences) {
            if (!sequences.StoreSequenceRecord(sequence))
                return false;
        }
        return true;
    }

    // The operator closed the program: it goes, and a new one starts on the same registry and files.
    bool restart()
    {
        const double held[2] = {instrument->pump(0).volume(), instrument->pump(1).volume()};
        stop();
        // The windows went with the program.
        dialogs = RecordingDialogs();
        window = RecordingWindow();
        syringeMl[0] = held[0];
        syringeMl[1] = held[1];
        return launch();
    }

    void stop()
    {
        if (!app)
            return;
        app->StopTimers();
        app->ExitInstance();
        app.reset();
    }

    CZKV7100App& program() { return *app; }
    CMainFrame& frame() { return app->mainFrame; }
    TInstrumentModule& engine() { return app->instrumentModule; }
    CQuellantAPI& model() { return app->quellantAPI; }
    SimulatedInstrument& sim() { return *instrument; }
    QString journalFolder() const { return env.root() + "/journal"; }

    // Every log line of every program started, as the log hands it to its observers.
    std::function<void(const QString&)> lineObserver;

    TestEnvironment env;
    RecordingDialogs dialogs;
    RecordingWindow window;

private:
    bool storeSettings(const SoakSetup& setup)
    {
        RegKey key(&env.registry);
        return key.Create(HKEY_CURRENT_USER, SettingsKey) == ERROR_SUCCESS
               && key.SetStringValue("HPLCType", setup.hplcType) == ERROR_SUCCESS
               && key.SetStringValue("PressureUnits", setup.pressureInBar ? "bar" : "psi") == ERROR_SUCCESS
               && key.SetDWORDValue("RefillSpeed", DWORD(setup.refillSpeed)) == ERROR_SUCCESS
               && key.SetDWORDValue("KeepJournal", 1) == ERROR_SUCCESS
               && key.SetStringValue("JournalPath", journalFolder()) == ERROR_SUCCESS
               && key.SetDWORDValue("RecirculationFan", setup.recirculationFan ? 1 : 0) == ERROR_SUCCESS;
    }

    bool launch()
    {
        app = std::make_unique<CZKV7100App>(env.services, dialogs);
        app->mainFrame.setWindow(&window);
        app->log.addLineObserver([this](const QString& line) {
            if (lineObserver)
                lineObserver(line);
        });
        instrument = &static_cast<SimulatedHidBackend*>(app->hidBackend())->instrument();
        instrument->setOnePumpSystem(onePump);
        instrument->pump(0).setVolume(syringeMl[0]);
        instrument->pump(1).setVolume(syringeMl[1]);
        // A read that waits for an answer spends its limit on the clock, as it does on the wire.
        instrument->setReadWait([this](int ms) { env.clock.advanceMilliseconds(ms); });
        return app->InitInstance();
    }

    ScopedEnvironment simulatorChoice;
    bool onePump = false;
    double syringeMl[2] = {0.0, 0.0};
    std::unique_ptr<CZKV7100App> app;
    SimulatedInstrument* instrument = nullptr;
};
