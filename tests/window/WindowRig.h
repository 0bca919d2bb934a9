// The whole program with its real main window, on the simulated instrument in virtual time, with
// scripted boxes, file choosers and print dialogs, and helpers that drive its menus as the operator does.
// A test may hand the program over to the real Qt timers and real boxes for a few seconds, and back.
#pragma once

#include "console/MenuId.h"
#include "console/ui/ConsoleProgram.h"
#include "console/ui/SchematicView.h"
#include "console/ui/StatusPaneBar.h"
#include "records/CMethodRegistry.h"
#include "records/CSequenceRegistry.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedInstrument.h"
#include "platform/ui/QtMessageBoxes.h"
#include "platform/ui/QtScheduler.h"
#include "support/FakePrintDialogs.h"
#include "support/HandOverMessageBoxes.h"
#include "support/HandOverScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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

    // A method of two minutes, with the equilibration (minutes) before each run but the first.
    bool storeMethod(const QString& name, const QString& equilibration = "0")
    {
        CMethod method;
        method.MethodName = name;
        method.ColumnT = "40";
        method.ReactorT = "50";
        method.Runtime = "2";
        method.EquilTime = equilibration;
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
    // The window with the boxes open over it, each drawn where it stands (the innermost last).
    void saveScreenshotWithBoxes(const QString& name, const std::vector<QWidget*>& boxes)
    {
        QPixmap shot = window().grab();
        QPainter painter(&shot);
        for (QWidget* box : boxes) {
            if (!box)
                continue;
            const QPoint at = window().mapFromGlobal(box->mapToGlobal(QPoint(0, 0)));
            const bool inside = QRect(QPoint(0, 0), shot.size()).contains(QRect(at, box->size()));
            painter.drawPixmap(inside ? at : QPoint((shot.width() - box->width()) / 2, (shot.height() - box->height()) / 2),
                               box->grab());
        }
        painter.end();
        const QString dir = qEnvironmentVariable("VEXA_BUILD_DIR", QDir::currentPath());
        EXPECT_TRUE(shot.save(dir + "/" + name));
    }

    // From now on the program runs on the Qt timers and shows real boxes over its window. The clock
    // follows real time when `clockFollows`; otherwise only the test moves it.
    void runOnRealTimers(bool clockFollows)
    {
        realBoxes.setParentWindow(&window());
        boxes.handOver(realBoxes);
        scheduler.handOver(realScheduler);
        if (!clockFollows)
            return;
        const qint64 base = env.clock.utcMilliseconds();
        realTime.start();
        // A bare timer of the test's own: it fires inside a box's event loop too.
        QObject::connect(&clockTimer, &QTimer::timeout, &clockTimer,
                         [this, base] { env.clock.setUtcMilliseconds(std::max(env.clock.utcMilliseconds(), base + realTime.elapsed())); });
        clockTimer.start(5);
    }
    void backToVirtualTime()
    {
        clockTimer.stop();
        clockTimer.disconnect();
        scheduler.handOver(env.scheduler);
        boxes.handOver(env.messageBoxes);
    }
    // The innermost box that is open, if any.
    static QMessageBox* openBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
    // Real time: `step` runs every 20 ms (inside whatever box is open) until it returns true or `limitMs`
    // passed; then every box still open is closed with its default button, the innermost first. True
    // when the step ended it.
    bool realTimeUntil(const std::function<bool()>& step, int limitMs)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        QEventLoop loop;
        QTimer timer;
        bool ended = false;
        bool closing = false;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            if (!closing) {
                ended = step();
                closing = ended || elapsed.elapsed() > limitMs;
                return;
            }
            if (QMessageBox* box = openBox()) {
                if (QPushButton* button = box->defaultButton())
                    button->click();
                else
                    box->reject();
                return;
            }
            timer.stop();
            loop.quit();
        });
        timer.start(20);
        loop.exec();
        return ended;
    }

    TestEnvironment env;
    FakePrintDialogs printDialogs;
    HandOverScheduler scheduler {env.scheduler};
    HandOverMessageBoxes boxes {env.messageBoxes};
    QtScheduler realScheduler;
    QtMessageBoxes realBoxes;
    QTimer clockTimer;
    QElapsedTimer realTime;
    std::unique_ptr<ConsoleProgram> program {std::make_unique<ConsoleProgram>(handedOverServices(), printDialogs)};
    LogCapture log {program->app().log};

private:
    // The program's timers and boxes go through the hand-over pieces, virtual and scripted at first.
    const PlatformServices& handedOverServices()
    {
        env.services.scheduler = &scheduler;
        env.services.messageBoxes = &boxes;
        return env.services;
    }
};
