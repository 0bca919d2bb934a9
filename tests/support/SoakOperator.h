// The impatient operator of a soak run: picks, from a seeded generator, one of the menu commands the
// menu bar lets through in the present mode (every popup on the way and the item itself enabled, after
// the update handlers ran as they do when a popup opens) and hands it to the application's command map;
// loads a stored sequence as the Load Sequence dialog does; closes the error list; shows and hides the
// diagnostics dialog; and answers message boxes with one of the buttons each box offers, leaving some of
// them open for a while.
#pragma once

#include "console/CZKV7100App.h"
#include "console/MenuId.h"
#include "console/MenuModel.h"
#include "instrument/OperatingMode.h"
#include "platform/Clock.h"
#include "platform/MessageBoxService.h"
#include "support/RecordingDialogs.h"
#include "support/SoakActionLog.h"

#include <QString>
#include <QStringList>
#include <random>
#include <vector>

class SoakOperator {
public:
    // What the operator did with one command.
    enum class Outcome { Nothing, Issued, CloseConfirmed };

    SoakOperator(std::mt19937& random, const Clock& clock, SoakActionLog& actions, QStringList sequenceNames)
        : random(random), clock(clock), actions(actions), sequenceNames(std::move(sequenceNames))
    {
    }

    // One thing the operator does now. CloseConfirmed: File/Exit was answered Yes, the program closed.
    Outcome act(CZKV7100App& app, RecordingDialogs& dialogs)
    {
        CMainFrame& frame = app.mainFrame;
        // The handlers run when the Control and Sequence popups open, before the operator sees them.
        frame.OnUpdateControlMenu();
        frame.OnUpdateSequenceMenu();
        std::vector<const Choice*> open;
        double total = 0.0;
        for (const Choice& choice : choices()) {
            if (!available(app, dialogs, choice))
                continue;
            open.push_back(&choice);
            total += choice.weight;
        }
        if (open.empty())
            return Outcome::Nothing;
        double pick = std::uniform_real_distribution<double>(0.0, total)(random);
        const Choice* chosen = open.back();
        for (const Choice* choice : open) {
            pick -= choice->weight;
            if (pick < 0.0) {
                chosen = choice;
                break;
            }
        }
        return perform(app, dialogs, *chosen);
    }

    // How long the operator leaves the program alone before the next action, in seconds. With nothing
    // running, a few seconds or a minute; while something runs, often long enough for it to end.
    int pause(qint32 mode)
    {
        const bool idle = mode == omReady || mode == omStop || mode == omEmergencyStop || mode == omHplcError
                          || mode == omNotConnected;
        const int kind = std::uniform_int_distribution<int>(0, 99)(random);
        if (kind < (idle ? 60 : 25))
            return std::uniform_int_distribution<int>(1, 5)(random);
        if (kind < (idle ? 95 : 50))
            return std::uniform_int_distribution<int>(5, 60)(random);
        if (kind < (idle ? 99 : 75))
            return std::uniform_int_distribution<int>(60, 600)(random);
        return std::uniform_int_distribution<int>(600, 2700)(random);
    }

    // The button the operator presses in a box: one of those it offers, the one that goes on more often.
    MbAnswer answer(const MessageBoxRequest& request)
    {
        const bool goOn = std::uniform_int_distribution<int>(0, 99)(random) < 75;
        switch (request.buttons) {
        case MbButtons::Ok:
            return MbAnswer::Ok;
        case MbButtons::OkCancel:
            return goOn ? MbAnswer::Ok : MbAnswer::Cancel;
        case MbButtons::YesNo:
            return goOn ? MbAnswer::Yes : MbAnswer::No;
        case MbButtons::YesNoCancel:
            return goOn ? MbAnswer::Yes : std::uniform_int_distribution<int>(0, 1)(random) ? MbAnswer::No
                                                                                          : MbAnswer::Cancel;
        }
        return request.defaultButton;
    }

    // How many seconds a box stays open before the operator answers it (the ticks go on meanwhile).
    int boxSeconds()
    {
        const int kind = std::uniform_int_distribution<int>(0, 99)(random);
        if (kind < 55)
            return 0;
        if (kind < 90)
            return std::uniform_int_distribution<int>(1, 10)(random);
        return std::uniform_int_distribution<int>(10, 120)(random);
    }

    static QString answerName(MbAnswer answer)
    {
        switch (answer) {
        case MbAnswer::Ok: return "OK";
        case MbAnswer::Cancel: return "Cancel";
        case MbAnswer::Yes: return "Yes";
        case MbAnswer::No: return "No";
        }
        return "?";
    }

private:
    enum class Kind { Menu, LoadSequence, Routine, CloseErrorList, Diagnostics, Exit };
    struct Choice {
        Kind kind;
        int id;
        double weight;
        const char* name;
    };

    static const std::vector<Choice>& choices()
    {
        using namespace MenuId;
        static const std::vector<Choice> all {
            {Kind::Menu, ControlEnable, 6.0, "Control/Enable-Disable"},
            {Kind::Menu, RefillPump1, 2.0, "Control/Refill Pumps/Pump 1"},
            {Kind::Menu, RefillPump2, 1.5, "Control/Refill Pumps/Pump 2"},
            {Kind::Menu, RefillBoth, 2.5, "Control/Refill Pumps/Both"},
            {Kind::Menu, FlushPump1, 1.0, "Control/Flush Pumps/Pump 1"},
            {Kind::Menu, FlushPump2, 1.0, "Control/Flush Pumps/Pump 2"},
            {Kind::Menu, FlushBoth, 1.0, "Control/Flush Pumps/Both"},
            {Kind::Menu, EmptyPump1, 1.5, "Control/Empty Pumps/Pump 1"},
            {Kind::Menu, EmptyPump2, 1.5, "Control/Empty Pumps/Pump 2"},
            {Kind::Menu, EmptyBoth, 2.0, "Control/Empty Pumps/Both"},
            {Kind::Menu, Pump1On, 2.0, "Control/Pump 1 On"},
            {Kind::Menu, Pump2On, 1.5, "Control/Pump 2 On"},
            {Kind::Menu, BothPumpsOn, 1.5, "Control/Both Pumps On"},
            {Kind::Menu, BothPumpsOff, 1.5, "Control/Both Pumps Off"},
            {Kind::LoadSequence, SequenceLoad, 5.0, "Sequence/Load"},
            {Kind::Routine, SequenceLoad, 4.0, "the usual routine: load a sequence, enable, start it"},
            {Kind::Menu, SequenceStart, 8.0, "Sequence/Start-Suspend-Resume"},
            {Kind::Menu, SequenceStop, 2.5, "Sequence/Stop Sequence"},
            {Kind::Menu, FlushInstrument, 0.8, "Instrument/Maintenance/Flush Instrument"},
            {Kind::Menu, ChangeSeal, 0.8, "Instrument/Maintenance/Change Seal"},
            {Kind::Menu, PrepareForStorage, 0.6, "Instrument/Maintenance/Prepare for Storage"},
            {Kind::Menu, PressureTestPump1, 0.8, "Instrument/Maintenance/Pressure Test/Pump 1"},
            {Kind::Menu, PressureTestPump2, 0.6, "Instrument/Maintenance/Pressure Test/Pump 2"},
            {Kind::Menu, PressureTestBoth, 0.6, "Instrument/Maintenance/Pressure Test/Both"},
            {Kind::Menu, SystemPressureTest, 0.8, "Instrument/Maintenance/System Pressure Test"},
            {Kind::Menu, StopReset, 3.0, "Stop-Reset"},
            {Kind::Exit, FileExit, 0.3, "File/Exit"},
            {Kind::CloseErrorList, 0, 3.0, "closes the error list"},
            {Kind::Diagnostics, 0, 0.5, "Ctrl+Alt+D"},
        };
        return all;
    }

    bool available(CZKV7100App& app, const RecordingDialogs& dialogs, const Choice& choice) const
    {
        switch (choice.kind) {
        case Kind::CloseErrorList:
            return dialogs.errorList.isShown();
        case Kind::Diagnostics:
            return true;
        case Kind::LoadSequence:
        case Kind::Routine:
            return !sequenceNames.isEmpty() && reachable(app.mainFrame.Menu, choice.id);
        case Kind::Menu:
        case Kind::Exit:
            return reachable(app.mainFrame.Menu, choice.id);
        }
        return false;
    }

    Outcome perform(CZKV7100App& app, RecordingDialogs& dialogs, const Choice& choice)
    {
        const qint64 nowMs = clock.utcMilliseconds();
        switch (choice.kind) {
        case Kind::Menu:
            menu(app, choice.id, choice.name);
            return Outcome::Issued;
        case Kind::LoadSequence:
            loadSequence(app);
            return Outcome::Issued;
        case Kind::Routine:
            actions.add(nowMs, QString("the operator's usual routine in mode %1").arg(app.mainFrame.eOperatoinMode));
            loadSequence(app);
            app.mainFrame.OnUpdateControlMenu();
            if (!app.instrumentModule.bInstrumentEnabled && reachable(app.mainFrame.Menu, MenuId::ControlEnable))
                menu(app, MenuId::ControlEnable, "Control/Enable-Disable");
            app.mainFrame.OnUpdateSequenceMenu();
            if (app.mainFrame.eOperatoinMode != omSequenceRun && reachable(app.mainFrame.Menu, MenuId::SequenceStart))
                menu(app, MenuId::SequenceStart, "Sequence/Start-Suspend-Resume");
            return Outcome::Issued;
        case Kind::CloseErrorList:
            actions.add(nowMs, "the operator closes the error list");
            dialogs.errorList.close();
            return Outcome::Issued;
        case Kind::Diagnostics:
            // The main view's key shows the diagnostics dialog; its Close hides it again.
            dialogs.diagnosticsVisible = !dialogs.diagnosticsVisible;
            actions.add(nowMs, dialogs.diagnosticsVisible ? "the operator shows the diagnostics dialog"
                                                           : "the operator closes the diagnostics dialog");
            return Outcome::Issued;
        case Kind::Exit:
            actions.add(nowMs, QString("menu File/Exit in mode %1").arg(app.mainFrame.eOperatoinMode));
            app.OnCommand(choice.id);
            // The window answers its close request with the frame's close handler.
            return app.mainFrame.OnClose() ? Outcome::CloseConfirmed : Outcome::Issued;
        }
        return Outcome::Nothing;
    }

    void menu(CZKV7100App& app, int id, const char* name)
    {
        const MenuItem* item = app.mainFrame.Menu.command(id);
        actions.add(clock.utcMilliseconds(), QString("menu %1 \"%2\" in mode %3")
                                                 .arg(name, item ? item->text : QString())
                                                 .arg(app.mainFrame.eOperatoinMode));
        app.OnCommand(id);
    }

    // Sequence/Load, a stored sequence chosen and loaded as the dialog's Load button does.
    void loadSequence(CZKV7100App& app)
    {
        const QString name =
            sequenceNames.at(std::uniform_int_distribution<int>(0, int(sequenceNames.size()) - 1)(random));
        actions.add(clock.utcMilliseconds(),
                    QString("menu Sequence/Load, loads %1 in mode %2").arg(name).arg(app.mainFrame.eOperatoinMode));
        app.OnCommand(MenuId::SequenceLoad);
        app.SetDefaultSequence(name);
    }

    // A command the operator can click: it is in the menu, it and every popup above it are enabled.
    static bool reachable(const MenuModel& menu, int id)
    {
        return reachableIn(menu.bar(), id) == 1;
    }
    // 1 found and enabled on the way, 0 found but grayed, -1 not below `popup`.
    static int reachableIn(const MenuItem& popup, int id)
    {
        for (const auto& item : popup.items) {
            if (item->kind == MenuItem::Command && item->id == id)
                return item->enabled ? 1 : 0;
            if (item->kind == MenuItem::Popup) {
                const int found = reachableIn(*item, id);
                if (found >= 0)
                    return found == 1 && item->enabled ? 1 : 0;
            }
        }
        return -1;
    }

    std::mt19937& random;
    const Clock& clock;
    SoakActionLog& actions;
    QStringList sequenceNames;
};
