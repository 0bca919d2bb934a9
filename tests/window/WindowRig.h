// The whole program with its real main window, on the simulated instrument in virtual time, with
// scripted boxes, file choosers and print dialogs, and helpers that drive its menus as the operator does.
#pragma once

#include "console/MenuId.h"
#include "console/ui/ConsoleProgram.h"
#include "console/ui/SchematicView.h"
#include "console/ui/StatusPaneBar.h"
#include "records/CMethodRegistry.h"
#include "records/CSequenceRegistry.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedInstrument.h"
#include "support/FakePrintDialogs.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>

class WindowRig {
public:
    static constexpr int SliceMs = 50;

    explicit WindowRig(bool onePump = false)
    {
        sim().setOnePumpSystem(onePump);
        sim().pump(0).setVolume(60.0);
        sim().pump(1).setVolume(60.0);
    }
    ~WindowRig() { program->app().StopTimers(); }

    // Start-up with its window shown, then the journal into the test folder. The registry is new, so
    // the settings say once that they found no settings.
    bool start()
    {
        env.messageBoxes.expect("Problem with reading from Registry!", MbAnswer::Ok);
        if (!program->start())
            return false;
        QDir(env.root()).mkpath("journal");
        app().configuration.JournalPath = env.root() + "/journal";
        app().configuration.KeepJournal = true;
        return QTest::qWaitForWindowExposed(&window());
    }
    // Start-up and virtual time until the schematic shows the instrument connected and ready.
    bool startConnected()
    {
        return start() && advanceUntil([this] {
                   return app().screenInstrument.bannerText == "INSTRUMENT CONNECTED AND READY" &&
                          app().mainFrame.eOperatoinMode == omReady;
               }, 15000);
    }

    CZKV7100App& app() { return program->app(); }
    MainWindow& window() { return program->window(); }
    SchematicView& view() { return window().view(); }
    StatusPaneBar& panes() { return window().statusPanes(); }
    SimulatedInstrument& sim() { return static_cast<SimulatedHidBackend*>(program->app().hidBackend())->instrument(); }

    // Virtual time in 50 ms slices; Qt's own events are handled after each slice.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += SliceMs) {
            env.scheduler.advance(std::min<qint64>(SliceMs, ms - done));
            QCoreApplication::processEvents();
        }
    }
    bool advanceUntil(const std::function<bool()>& predicate, qint64 limitMs)
    {
        for (qint64 done = 0; done <= limitMs; done += SliceMs) {
            if (predicate())
                return true;
            advance(SliceMs);
        }
        return predicate();
    }

    // The popup at a top-level position opens (its update handler runs), as when the operator clicks it.
    void openMenu(int position)
    {
        QAction* top = window().topLevelAction(position);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(top->menu(), nullptr);
        emit top->menu()->aboutToShow();
    }
    // The operator picks the menu command: false when the window has no such command or it is gray.
    bool choose(int id)
    {
        QAction* action = window().commandAction(id);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        QCoreApplication::processEvents();
        return true;
    }

    bool storeMethod(const QString& name)
    {
        CMethod method;
        method.MethodName = name;
        method.ColumnT = "40";
        method.ReactorT = "50";
        method.Runtime = "2";
        method.EquilTime = "0";
        method.Pump1Flow = "0.5";
        method.Pump2Flow = "0.3";
        CMethodRegistry store(env.services, app().configuration, app().journal);
        return store.StoreMethodRecord(method);
    }
    bool storeSequence(const QString& name, const QString& method, const QString& runs)
    {
        CSequence sequence;
        sequence.SequenceName = name;
        sequence.MethodNames << method;
        sequence.RepeatTexts << runs;
        CSequenceRegistry store(env.services, app().configuration, app().journal);
        return store.StoreSequenceRecord(sequence);
    }

    void saveScreenshot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("VEXA_BUILD_DIR", QDir::currentPath());
        EXPECT_TRUE(window().grab().save(dir + "/" + name));
    }

    TestEnvironment env;
    FakePrintDialogs printDialogs;
    std::unique_ptr<ConsoleProgram> program {std::make_unique<ConsoleProgram>(env.services, printDialogs)};
    LogCapture log {program->app().log};
};
