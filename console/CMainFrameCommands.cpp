// The main frame's control commands: enable and disable, the sequence commands, Stop/Reset, the pump
// procedures, the pumps by hand, the maintenance procedures and pressure tests, printing and closing.
#include "console/CMainFrame.h"

#include "console/CScreenInstrument.h"
#include "console/CZKV7100App.h"
#include "console/MenuId.h"
#include "editors/DatasheetPrinter.h"
#include "instrument/CQuellantAPI.h"
#include "instrument/MaintenanceProcedure.h"
#include "instrument/PressureTestRunner.h"
#include "instrument/TInstrumentModule.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformServices.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/CMethodRegistry.h"
#include "records/MethodLimits.h"

bool CMainFrame::askToStart(const QString& text, const QString& caption)
{
    const quint64 lossesBefore = linkLosses;
    const qint32 modeBefore = eOperatoinMode;
    const bool enabledBefore = engine.bInstrumentEnabled;
    if (services.messageBoxes->show(text, caption, MbButtons::YesNo, MbAnswer::No) != MbAnswer::Yes)
        return false;
    // The box ran the tick: the link may have been lost meanwhile (what ran is ended, and NOT CONNECTED
    // or the lost-connection box told the operator), a critical error may have disabled the instrument,
    // or the mode moved on. The Yes answered a question about what held before; it starts something
    // only where that still holds: no loss counted, the instrument enabled or not as it was, and the
    // mode the command was picked in, or the ready or stopped mode that what ran ended in.
    const bool modeHolds = eOperatoinMode == modeBefore || eOperatoinMode == omReady || eOperatoinMode == omStop;
    const char* changed = linkLosses != lossesBefore                  ? "the link was lost"
                          : engine.bInstrumentEnabled != enabledBefore ? (enabledBefore ? "the instrument was disabled"
                                                                                        : "the instrument was enabled")
                          : !modeHolds                                 ? "the mode changed"
                                                                       : nullptr;
    if (!changed)
        return true;
    logLine(QString::asprintf("#main: Yes came after %s (mode=%d, when asked %d); nothing is started", changed,
                              eOperatoinMode, modeBefore));
    return false;
}

void CMainFrame::showOk(const QString& text, const QString& caption)
{
    services.messageBoxes->show(text, caption, MbButtons::Ok, MbAnswer::Ok);
}

// ---- Enable and disable ----

bool CMainFrame::ToggleInstrumentEnabled()
{
    return bEnableInstrument(!engine.bInstrumentEnabled);
}

bool CMainFrame::bEnableInstrument(bool enable)
{
    if (enable) {
        if (!engine.bEnable()) {
            showOk("Can't Enable Instrument:\n\n" + engine.LastError, "Error");
            logLine("#Error while Enabling Instrument: CMainFrame::bEnableInstrument");
            return false;
        }
        Menu.setText(MenuId::ControlEnable, "Disable");
        banner().ShowBanner("Instrument Enabled. Heaters are On.", 10);
        journalLine("Instrument Enabled.");
        logLine("#Instrument Enabled.");
        return true;
    }
    const qint32 previous = eOperatoinMode;
    engine.bDisable();
    enteringByDisable = true;
    setMode(omStop);
    enteringByDisable = false;
    // A sequence left through a disable leaves no run count behind.
    if (previous == omSequenceRun || previous == omSequenceSuspend || previous == omSequenceStop)
        StatusBar.setText(1, QString());
    Menu.setText(MenuId::ControlEnable, "Enable");
    banner().ShowBanner("Instrument Disabled. Heaters and Pumps are Off.", 10);
    journalLine("Instrument Disabled.");
    logLine("#Instrument Disabled.");
    return true;
}

bool CMainFrame::EnsureInstrumentEnabled()
{
    if (engine.bInstrumentEnabled)
        return true;
    if (askToStart("You have to Enable Instrument first. Do you want to Enable Instrument?", "Error"))
        return bEnableInstrument(true);
    return false;
}

// ---- Sequences ----

bool CMainFrame::StartSequence()
{
    logLine("#menu: Sequence Start");
    if (eOperatoinMode == omSequenceRun) {
        setMode(omSequenceSuspend);
    } else if (eOperatoinMode == omSequenceSuspend) {
        setMode(omSequenceRun);
    } else if (engine.bInstrumentEnabled) {
        if (engine.bEnoughVolume()) {
            setMode(omSequenceRun);
            engine.ResetRun();
        } else {
            showOk("Can not start Sequence. Please, refill your pumps to the appropriate volume.", "Error");
        }
    } else if (askToStart("Can not start Sequence. You have to Enable Instrument first. Do you want to Enable "
                          "Instrument?",
                          "Error")) {
        bEnableInstrument(true);
    }
    return false;
}

bool CMainFrame::StopSequence()
{
    banner().ShowBanner(QString::asprintf("Stopping Sequence %s.", qUtf8Printable(engine.CurrentSequence.SequenceName)),
                        -1);
    setMode(omSequenceStop);
    return true;
}

bool CMainFrame::SequenceFinished()
{
    setMode(omReady);
    StatusBar.setText(1, QString());
    // Shown once the engine has left the sequence, so that the ticks inside the box step nothing of it,
    // and only for the stop that raised it: taken before the box opens.
    if (engine.iStopReason == TInstrumentModule::StopReasonError && !engine.stopError.isEmpty()) {
        const QString reason = engine.stopError;
        engine.stopError.clear();
        showOk(reason, "Error");
    }
    return true;
}

void CMainFrame::showMethodRefusal()
{
    if (!engine.MethodRefusal.isEmpty())
        showOk(engine.MethodRefusal, "Error");
}

bool CMainFrame::SetDefaultSequence(QString name)
{
    // The sequence and its method load into records of their own and replace the current ones only when
    // both loaded: a running sequence must never lose its method under the engine, and a failed load
    // leaves what was current (and the panes that name it) as it was.
    CSequence sequence;
    sequence.SequenceName = name;
    if (!engine.loadSequence(sequence) || sequence.MethodNames.isEmpty()) {
        logLine("ERROR: #SetDefaultSequence: can't load Sequence " + name);
        return false;
    }
    CMethod method;
    method.MethodName = sequence.MethodNames.first();
    // A running or suspended sequence goes on from the line it stands at.
    qint32 item = eOperatoinMode == omSequenceRun || eOperatoinMode == omSequenceSuspend ? engine.iSequenceItem : 0;
    if (!engine.loadMethod(sequence, item, method)) {
        logLine("ERROR: #SetDefaultSequence: can't load Method " + method.MethodName + " of Sequence " + name);
        showMethodRefusal();
        return false;
    }
    engine.CurrentSequence = std::move(sequence);
    engine.CurrentMethod = std::move(method);
    engine.iSequenceItem = item;
    StatusBar.setText(3, "Sequence: " + name);
    StatusBar.setText(2, "Method: " + engine.CurrentMethod.MethodName);
    logLine("#SetDefaultSequence: " + name);
    journalLine("Default Sequence Set: " + name);
    return true;
}

// ---- Stop and Reset ----

bool CMainFrame::StopReset()
{
    if (eOperatoinMode == omEmergencyStop) {
        Menu.setText(MenuId::StopReset, "Stop");
        logLine("#main: Reset pressed");
        setMode(omReady);
        EnableControlMenu(true);
        EnableMethodMenu(true);
        EnableSequenceMenu(true);
        EnableInstrumentMenu(true);
        // A converted single-pump menu keeps its one "Pump On"; the Pump 2 item is gone there.
        const MenuItem* first = Menu.itemAt({MenuId::ControlMenuPosition, 1});
        const bool converted = first && first->kind == MenuItem::Command;
        Menu.setText(MenuId::Pump1On, converted ? "Pump On" : "Pump1 On");
        Menu.setText(MenuId::Pump2On, "Pump2 On");
        journalLine("Reset button pressed");
    } else {
        Menu.setText(MenuId::StopReset, "Reset");
        logLine("#main: Stop pressed");
        StopAll();
        EnableControlMenu(false);
        EnableMethodMenu(false);
        EnableSequenceMenu(false);
        EnableInstrumentMenu(false);
        setMode(omEmergencyStop);
        StatusBar.setText(3, "Sequence: NOT LOADED");
        StatusBar.setText(2, "Method: NOT LOADED");
        StatusBar.setText(1, QString());
        engine.CurrentMethod.Clear();
        engine.CurrentSequence.Clear();
        journalLine("Stop button pressed");
    }
    return true;
}

bool CMainFrame::StopAll()
{
    api.bStopAll();
    engine.bShutdown();
    return true;
}

// ---- Pump procedures ----

bool CMainFrame::positionKnownOrAsk(int pump)
{
    cPump& model = pump == 0 ? api.pump1 : api.pump2;
    if (model.bPositionKnown())
        return true;
    showOk(QString::asprintf("Please, empty Pump %d.", pump + 1), "Warning");
    return false;
}

bool CMainFrame::RefillPump1()
{
    if (positionKnownOrAsk(0)
        && askToStart("You requested the Refill Pump1 procedure. It will take approximately 4 minutes. Do you want to "
                      "continue?",
                      "Warning"))
        StartRefilling(0);
    return true;
}

bool CMainFrame::RefillPump2()
{
    if (positionKnownOrAsk(1)
        && askToStart("You requested the Refill Pump2 procedure. It will take approximately 4 minutes. Do you want to "
                      "continue?",
                      "Warning"))
        StartRefilling(1);
    return true;
}

bool CMainFrame::RefillBothPumps()
{
    const bool pump1Known = api.pump1.bPositionKnown();
    const bool pump2Known = api.pump2.bPositionKnown();
    if (!pump1Known || !pump2Known) {
        showOk(!pump1Known && !pump2Known ? "Please, empty both pumps."
               : !pump1Known              ? "Please, empty Pump 1."
                                          : "Please, empty Pump 2.",
               "Warning");
        return true;
    }
    if (askToStart("You requested the Refill Pumps procedure. It will take approximately 4 minutes. Do you want to "
                   "continue?",
                   "Warning"))
        StartRefillingBoth();
    return true;
}

bool CMainFrame::FlushPump1()
{
    if (askToStart("You requested the Flush Pump1 procedure. It will take approximately 6 minutes. Do you want to "
                   "continue?",
                   "Warning")) {
        StartFlushing(0);
        journalLine("Flush Pumps started.");
    }
    return true;
}

bool CMainFrame::FlushPump2()
{
    if (askToStart("You requested the Flush Pump2 procedure. It will take approximately 6 minutes. Do you want to "
                   "continue?",
                   "Warning"))
        StartFlushing(1);
    return true;
}

bool CMainFrame::FlushBothPumps()
{
    if (askToStart("You requested the Flush Pumps procedure. It will take approximately 6 minutes. Do you want to "
                   "continue?",
                   "Warning"))
        StartFlushingBoth();
    return true;
}

bool CMainFrame::EmptyPump1()
{
    if (askToStart("You are asking to empty the Pump 1. Continue?", "Warning"))
        StartEmptying(0);
    return true;
}

bool CMainFrame::EmptyPump2()
{
    if (askToStart("You are asking to empty the Pump 2. Continue?", "Warning"))
        StartEmptying(1);
    return true;
}

bool CMainFrame::EmptyBothPumps()
{
    logLine("#menu: Empty Pump");
    if (askToStart("You are asking to empty both pumps. Continue?", "Warning"))
        StartEmptyingBoth();
    return true;
}

bool CMainFrame::StartRefilling(int pump)
{
    setMode(omRefillPumps);
    engine.StartRefillPump(pump);
    journalLine(QString::asprintf("Refill Pump started for pump %d", pump + 1));
    return true;
}

bool CMainFrame::StartRefillingBoth()
{
    setMode(omRefillPumps);
    engine.StartRefillBothPumps();
    journalLine("Refill Pumps started for both pumps.");
    // The refill reloads the method; one refused now fills the syringes as for a missing method.
    showMethodRefusal();
    return true;
}

bool CMainFrame::StartFlushing(int pump)
{
    setMode(omFlushPumps);
    engine.StartFlushPump(pump);
    journalLine(QString::asprintf("Flush Pump started for the pump %d", pump + 1));
    return true;
}

bool CMainFrame::StartFlushingBoth()
{
    setMode(omFlushPumps);
    engine.StartFlushBothPumps();
    journalLine("Flush Pumps started for both pumps.");
    return true;
}

bool CMainFrame::StartEmptying(int pump)
{
    engine.StartEmptyPump(pump);
    setMode(omEmptyPumps);
    journalLine(QString::asprintf("Empty Pump started for the pump %d", pump + 1));
    return true;
}

bool CMainFrame::StartEmptyingBoth()
{
    // A single-pump instrument has no valve 2 for pump 2's machine to wait on: empty pump 1 alone
    // (which parks pump 2), so the procedure ends.
    if (engine.bSinglePumpSystem())
        engine.StartEmptyPump(0);
    else
        engine.StartEmptyBothPumps();
    setMode(omEmptyPumps);
    journalLine("Empty Pumps started for both pumps.");
    return true;
}

// ---- The pumps by hand ----

bool CMainFrame::IsPumpOn(int pump) const
{
    if ((pump != 0 && pump != 1) || eOperatoinMode != omPumpsOn)
        return false;
    const qint32 state = (pump == 0 ? engine.Pump1Procedures : engine.Pump2Procedures).pumpOnState;
    return state == 1 || state == 2 || state == 3 || state == 6 || state == 7;
}

void CMainFrame::stopPump(int pump)
{
    (pump == 0 ? api.pump1 : api.pump2).Stop();
    // A machine still turning its valve would start the pump afterwards: off means its machine idles too.
    (pump == 0 ? engine.Pump1Procedures : engine.Pump2Procedures).pumpOnState = 0;
}

bool CMainFrame::togglePump(int pump)
{
    if (IsPumpOn(pump)) {
        stopPump(pump);
        if (!IsPumpOn(1 - pump))
            setMode(omStop);
    } else if (EnsureInstrumentEnabled()) {
        // The other pump, unless it is on, stays off: its pump-on machine may stand where another
        // procedure took over from it, and stepped again it would start the pump through wherever
        // that procedure left the valve.
        if (!IsPumpOn(1 - pump))
            (pump == 0 ? engine.Pump2Procedures : engine.Pump1Procedures).pumpOnState = 0;
        engine.StartPumpOn(pump);
        setMode(omPumpsOn);
    }
    return true;
}

bool CMainFrame::TogglePump1()
{
    return togglePump(0);
}

bool CMainFrame::TogglePump2()
{
    return togglePump(1);
}

bool CMainFrame::BothPumpsOn()
{
    if (!EnsureInstrumentEnabled())
        return false;
    const bool pump1On = IsPumpOn(0);
    const bool pump2On = IsPumpOn(1);
    if (!pump1On)
        engine.StartPumpOn(0);
    if (!pump2On)
        engine.StartPumpOn(1);
    setMode(omPumpsOn);
    return false;
}

bool CMainFrame::BothPumpsOff()
{
    stopPump(0);
    stopPump(1);
    return false;
}

// ---- Maintenance procedures and pressure tests ----

bool CMainFrame::FlushInstrument()
{
    if (missing(flushInstrument, "Flush Instrument procedure"))
        return false;
    if (!engine.bInstrumentEnabled
        && askToStart("Can not start Instrument Flush Procedure. You have to Enable Instrument first. Do you want to "
                      "Enable Instrument?",
                      "Error"))
        bEnableInstrument(true);
    if (!engine.bInstrumentEnabled)
        return false;
    const bool started = flushInstrument->Start();
    setMode(omInstrumentFlush);
    return started;
}

bool CMainFrame::ChangeSeal()
{
    if (missing(changeSeal, "Change Seal procedure"))
        return false;
    setMode(omSealChange);
    return changeSeal->Start();
}

bool CMainFrame::PrepareForStorage()
{
    if (missing(prepareForShipping, "storage/shipping procedure"))
        return false;
    if (!askToStart("You requested the Prepare for Storage/Shipping Procedure.\n\nIt will take approximately 30 "
                    "minutes.\n\nDo you want to continue?",
                    "Warning"))
        return false;
    prepareForShipping->Start();
    setMode(omPrepareForStorage);
    return true;
}

bool CMainFrame::PumpPressureTest(int pump)
{
    if (missing(pressureTest, "pressure test"))
        return false;
    pressureTest->StartPumpPressureTest(pump);
    setMode(omPressureTest);
    return true;
}

bool CMainFrame::SystemPressureTest()
{
    if (missing(pressureTest, "pressure test"))
        return false;
    pressureTest->StartSystemPressureTest();
    setMode(omSystemPressureTest);
    return true;
}

// ---- Printing ----

namespace {
const char* const NothingToPrint = "No Sequence/Method Loaded, nothing to print!";
} // namespace

bool CMainFrame::PrintCurrentMethod()
{
    if (engine.CurrentMethod.MethodName.isEmpty()) {
        showOk(NothingToPrint, "Error");
        return false;
    }
    if (missing(datasheetPrinter, "datasheet printer"))
        return false;
    // A method the engine could not run (refused, or gone from the store) is kept by its name alone,
    // every value emptied: the sheet then shows what the store holds under that name, as the method
    // editor's Print does, and never a blank one.
    if (FirstSetpointBeyondLimits(engine.CurrentMethod, configuration.DecimalSeparator).isEmpty())
        return datasheetPrinter->PrintMethodDatasheet(engine.CurrentMethod);
    CMethod stored;
    stored.MethodName = engine.CurrentMethod.MethodName;
    if (!CMethodRegistry(services, configuration, journal).LoadMethodRecord(stored)) {
        showOk(NothingToPrint, "Error");
        return false;
    }
    return datasheetPrinter->PrintMethodDatasheet(stored);
}

bool CMainFrame::PrintCurrentSequence()
{
    if (engine.CurrentSequence.SequenceName.isEmpty()) {
        showOk("No Sequence Loaded, nothing to print!", "Error");
        return false;
    }
    if (missing(datasheetPrinter, "datasheet printer"))
        return false;
    return datasheetPrinter->PrintSequenceDatasheet(engine.CurrentSequence);
}

// ---- Closing ----

bool CMainFrame::OnClose()
{
    if (services.messageBoxes->show("Would you like to close VexaZKV Software?", "Confirm", MbButtons::YesNo,
                                    MbAnswer::Yes)
        != MbAnswer::Yes)
        return false;
    app.StopTimers();
    journalLine("Software closed.");
    logLine("Software closed.");
    return true;
}
