// The main frame: operating modes and their banners, the status panes, menu enabling by position, the
// supervision tick and the menu update handlers. The control commands are in CMainFrameCommands.cpp.
#include "console/CMainFrame.h"

#include "console/CScreenInstrument.h"
#include "console/CZKV7100App.h"
#include "console/DialogFactory.h"
#include "console/FrameWindow.h"
#include "console/MenuId.h"
#include "instrument/CHPLC.h"
#include "instrument/CQuellantAPI.h"
#include "instrument/InstrumentErrorCheck.h"
#include "instrument/MaintenanceProcedure.h"
#include "instrument/PressureTestRunner.h"
#include "instrument/TInstrumentModule.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"

// Only stores references to the shared services and components. The procedures, error check,
// printer and window stay null until their setters run, and the tick timer is not started here:
// StartTickTimer does that.
CMainFrame::CMainFrame(const PlatformServices& services, CZKV7100App& app, CConfiguration& configuration,
                       CLogFile& log, CDataIntegrityJournal& journal, CQuellantAPI& api, TInstrumentModule& engine,
                       CHPLC& hplc, DialogFactory& dialogs)
    : services(services), app(app), configuration(configuration), log(log), journal(journal), api(api),
      engine(engine), hplc(hplc), dialogs(dialogs)
{
}

CMainFrame::~CMainFrame()
{
    // StopTickTimer does nothing and returns false when no timer was started or it is no longer
    // active, so calling it here after OnDestroy has already stopped it is harmless.
    StopTickTimer();
}

ScreenBanner& CMainFrame::banner()
{
    // Until the view sets pScreenInstrument, every banner call goes to the NoBanner member, whose
    // methods show nothing and return false, so callers never test for null.
    if (pScreenInstrument)
        return *pScreenInstrument;
    return noBanner;
}

void CMainFrame::logLine(const QString& text)
{
    // The diagnostic log takes the "#main" trace lines; journalLine below writes to the
    // data-integrity journal, which gets the operator-facing events and banner texts.
    log.Log(text);
}

void CMainFrame::journalLine(const QString& text)
{
    journal.JournalWriteLine(text);
}

// ---- Window events ----

int CMainFrame::OnCreate()
{
    // The edges must be computed before setEdges hands them to the status bar; without a window
    // the width is InitialWidth (700).
    ComputePaneEdges();
    StatusBar.setEdges(PaneEdges);
    StatusBar.setText(0, "INITIALIZING");
    StatusBar.setText(1, QString());
    StatusBar.setText(2, "Method: NOT LOADED");
    StatusBar.setText(3, "Sequence: NOT LOADED");
    // The frame starts not connected. The first tick that finds the link up steps this mode to
    // ready, and bannerAfter then shuts the engine down and shows "INSTRUMENT CONNECTED AND
    // READY".
    eOperatoinMode = omNotConnected;
    return 0;
}

void CMainFrame::OnExitSizeMove()
{
    ComputePaneEdges();
    StatusBar.setEdges(PaneEdges);
}

void CMainFrame::OnDestroy()
{
    StopTickTimer();
}

bool CMainFrame::ComputePaneEdges()
{
    // Takes the client width from the window if there is one, else InitialWidth. It always returns
    // true.
    PaneEdges = StatusPanes::ComputeEdges(window ? window->clientWidth() : InitialWidth);
    return true;
}

void CMainFrame::OnUpdateControlMenu()
{
    // Enable/Disable is offered only while the link is up and the mode is not the emergency stop,
    // and its text follows bInstrumentEnabled.
    if (api.link.IsConnected() && eOperatoinMode != omEmergencyStop) {
        Menu.setEnabled(MenuId::ControlEnable, true);
        Menu.setText(MenuId::ControlEnable, engine.bInstrumentEnabled ? "Disable" : "Enable");
    } else {
        Menu.setEnabled(MenuId::ControlEnable, false);
    }
    // IsPumpOn is false in every mode but omPumpsOn, so outside that mode both items are unchecked
    // and Both Pumps On stays enabled.
    const bool pump1On = IsPumpOn(0);
    const bool pump2On = IsPumpOn(1);
    Menu.setChecked(MenuId::Pump1On, pump1On);
    Menu.setChecked(MenuId::Pump2On, pump2On);
    Menu.setEnabled(MenuId::BothPumpsOn, !(pump1On && pump2On));
}

void CMainFrame::OnUpdateSequenceMenu()
{
    // One item both starts and suspends; StartSequence turns a run into a suspend and a suspend
    // into a run.
    Menu.setText(MenuId::SequenceStart, eOperatoinMode == omSequenceRun ? "Suspend Sequence" : "Start Sequence");
}

// ---- Menus by position ----

void CMainFrame::EnableControlMenu(bool enable)
{
    // The position path names a popup by its place in the menu bar. EnableMaintenanceMenu uses two
    // elements: the Maintenance item inside the Instrument menu.
    Menu.setEnabledAt({MenuId::ControlMenuPosition}, enable);
}

void CMainFrame::EnableMethodMenu(bool enable)
{
    Menu.setEnabledAt({MenuId::MethodMenuPosition}, enable);
}

void CMainFrame::EnableSequenceMenu(bool enable)
{
    Menu.setEnabledAt({MenuId::SequenceMenuPosition}, enable);
}

void CMainFrame::EnableInstrumentMenu(bool enable)
{
    Menu.setEnabledAt({MenuId::InstrumentMenuPosition}, enable);
}

void CMainFrame::EnableMaintenanceMenu(bool enable)
{
    Menu.setEnabledAt({MenuId::InstrumentMenuPosition, MenuId::MaintenanceItemPosition}, enable);
}

void CMainFrame::EnableStopMenu(bool enable)
{
    Menu.setEnabledAt({MenuId::StopMenuPosition}, enable);
}

// ---- Operating modes ----

QString CMainFrame::bannerAfter(qint32 previousMode)
{
    // The text describes the end of the mode being left. An empty result makes setMode clear the
    // banner instead of showing one.
    switch (previousMode) {
    case omNotConnected:
        // The instrument comes back disabled, whatever it was doing before the link went down.
        engine.bShutdown();
        return "INSTRUMENT CONNECTED AND READY";
    case omEmergencyStop:
    case 5:
        return "INSTRUMENT RESET";
    case omSequenceRun:
        // A sequence whose TotalRuns() is 3 and that ran to its end shows "END OF SEQUENCE REACHED
        // (3 OF 3 RUNS)". A missing relay signal names iRunsDone, and any other stop reason gives
        // the error banner.
        if (engine.iStopReason == TInstrumentModule::StopReasonEnd) {
            const int runs = engine.CurrentSequence.TotalRuns();
            return QString::asprintf("END OF SEQUENCE REACHED (%d OF %d RUNS)", runs, runs);
        }
        if (engine.iStopReason == TInstrumentModule::StopReasonNoRunSignal)
            return QString::asprintf("SEQUENCE STOPPED (RUN %d) - NO RELAY SIGNAL", engine.iRunsDone);
        return "SEQUENCE STOPPED ON ERROR";
    case omSequenceStop:
        return "SEQUENCE STOPPED";
    case omFlushPumps:
        return "FLUSH DONE";
    case omRefillPumps:
        return "REFILL DONE";
    case omPrepareForStorage:
        return "CLEANUP FLUSH DONE";
    case omPressureTest:
        return "PRESSURE TEST DONE";
    case omSystemPressureTest:
        return "SYSTEM PRESSURE TEST DONE";
    case omEmptyPumps:
        return "EMPTY PUMP(S) DONE";
    case omInstrumentFlush:
        return "INSTRUMENT FLUSH DONE";
    default:
        return {};
    }
}

// Records the new mode and chooses a banner text and duration; seconds stays -1 unless the case
// sets one. It then sets the Stop/Reset text and shows and journals the text, or clears the
// banner. Every path returns false.
bool CMainFrame::setMode(qint32 mode)
{
    logLine(QString::asprintf("#main: setMode(): mode=%d; current mode=%d;", mode, eOperatoinMode));
    // The mode being left is kept before any case overwrites it. bannerAfter, the resume text and
    // the empty-pumps test all depend on it.
    const qint32 previous = eOperatoinMode;
    QString text;
    int seconds = -1;
    switch (mode) {
    case omNotConnected:
        eOperatoinMode = omNotConnected;
        // Only a loss during a sequence run, a sequence stop or an instrument flush opens the box.
        // Losing the link in any other mode falls through with empty text, so the banner is just
        // cleared.
        if (previous == omSequenceRun || previous == omSequenceStop || previous == omInstrumentFlush) {
            // The mode is 0 and the banner gone before the box opens: the ticks inside the box find the
            // link still down and open no second box, and a banner they show stays.
            Menu.setText(MenuId::StopReset, "Stop");
            banner().ClearBanner();
            logLine("#main: SetMode(): pop-up Connection Lost message");
            // The journal says that the work was stopped and why, as a banner would: it may stay up for
            // hours, and the next entry is the READY of the instrument's return.
            const QString text = "Lost connection with Instrument. Operation stopped.";
            journalLine(text);
            showOk(text, "Unrecoverable Error!");
            logLine("#main: SetMode(): pop-up Connection Lost message closed, Instrument Halted");
            // The early return skips the Stop/Reset update and the banner step below, which is why
            // the Stop text is set inside this branch.
            return false;
        }
        break;
    case omReady:
    case omStop:
        // Ready and stop share the completion banner of the mode left. For example, leaving
        // omRefillPumps gives "REFILL DONE". Leaving omNotConnected also calls engine.bShutdown
        // through bannerAfter.
        text = bannerAfter(previous);
        // A disable ends the work, it does not complete it: no completion banner then.
        if (enteringByDisable)
            text.clear();
        eOperatoinMode = mode;
        break;
    case omSequenceRun:
        // Coming from a suspend reads "SEQUENCE name RESUMED"; coming from any other mode reads
        // "STARTED". Either banner is given 60 seconds.
        text = QString::asprintf(previous == omSequenceSuspend ? "SEQUENCE %s RESUMED" : "SEQUENCE %s STARTED",
                                 qUtf8Printable(engine.CurrentSequence.SequenceName));
        seconds = 60;
        eOperatoinMode = mode;
        break;
    case omEmptyPumps:
        // The banner is set only when emptying starts from ready. From any other mode the text
        // stays empty and the current banner is cleared.
        if (previous == omReady)
            text = "EMPTY PUMP(S) STARTED";
        eOperatoinMode = mode;
        break;
    case omHplcError:
        text = "HPLC ERROR, INSTRUMENT DISABLED";
        eOperatoinMode = mode;
        break;
    case omEmergencyStop:
        text = "SYSTEM HALTED, INSTRUMENT STOPPED";
        eOperatoinMode = mode;
        break;
    case omPumpsOn:
        // Pumps on has no banner of its own, so entering it clears whatever was showing.
        eOperatoinMode = mode;
        break;
    case omSequenceSuspend:
    case omSequenceStop:
        text = "FINISHING CURRENT RUN";
        eOperatoinMode = mode;
        break;
    case omFlushPumps:
        text = "FLUSH PUMP(S) STARTED";
        seconds = 60;
        eOperatoinMode = mode;
        break;
    case omRefillPumps:
        text = "REFILL STARTED";
        seconds = 20;
        eOperatoinMode = mode;
        break;
    case omPrepareForStorage:
        text = "CLEANUP FLUSH STARTED";
        seconds = 60;
        eOperatoinMode = mode;
        break;
    case omPressureTest:
        text = "PRESSURE TEST STARTED";
        seconds = 60;
        eOperatoinMode = mode;
        break;
    case omSystemPressureTest:
        text = "SYSTEM PRESSURE TEST STARTED";
        seconds = 60;
        eOperatoinMode = mode;
        break;
    case omInstrumentFlush:
        text = "INSTRUMENT FLUSH STARTED";
        seconds = 60;
        eOperatoinMode = mode;
        break;
    case omSealChange:
        text = "PREPARING INSTRUMENT FOR SEAL CHANGE";
        seconds = 60;
        eOperatoinMode = mode;
        break;
    case omInstrumentDisabled:
        text = "Instrument Disabled. Heaters and Pumps are Off.";
        eOperatoinMode = mode;
        break;
    default:
        // 5, 10 and values outside the table are never entered.
        break;
    }
    // The Stop item reads "Reset" exactly while the mode is the emergency stop.
    Menu.setText(MenuId::StopReset, eOperatoinMode == omEmergencyStop ? "Reset" : "Stop");
    // Every non-empty banner text also goes to the journal, so the journal records each mode's
    // start and completion.
    if (!text.isEmpty()) {
        banner().ShowBanner(text, seconds);
        journalLine(text);
    } else {
        banner().ClearBanner();
    }
    return false;
}

// ---- Status panes ----

QString CMainFrame::paneTextFor(qint32 mode) const
{
    switch (mode) {
    case omNotConnected:
        return "NOT CONNECTED";
    case omReady:
        return "READY";
    case omStop:
        return "STOP";
    case omEmergencyStop:
        return "EMERGENCY STOP";
    case omPumpsOn: {
        // With pump 1 on, the text is "PUMPS ON" when pump 2 also runs, else "PUMP ON" or "PUMP 1
        // ON". With pump 1 off it names pump 2 without testing it: "PUMP ON" on a single-pump
        // instrument, "PUMP 2 ON" otherwise.
        const bool single = engine.bSinglePumpSystem();
        if (IsPumpOn(0))
            return IsPumpOn(1) ? "PUMPS ON" : (single ? "PUMP ON" : "PUMP 1 ON");
        return single ? "PUMP ON" : "PUMP 2 ON";
    }
    case omSequenceRun:
        // Status seconds become minutes with one decimal, so 90 seconds gives "RUN(1.5)". The pane
        // is refreshed every run tick because this value changes.
        return QString::asprintf("RUN(%3.1f)", double(float(double(engine.GetStatusSeconds()) / 60.0)));
    case omSequenceSuspend:
        return "SEQ SUSPENDED";
    case omSequenceStop:
        return "SEQ STOPPED";
    case omFlushPumps:
        return "FLUSH";
    case omRefillPumps:
        return "REFILL";
    case omPrepareForStorage:
        return "PREP FOR STORING";
    case omPressureTest:
        return "PRESSURE TEST";
    case omSystemPressureTest:
        return "SYS PRESS TEST";
    case omEmptyPumps:
        return "EMPTYING";
    case omInstrumentFlush:
        return "INSTR FLUSH";
    case omSealChange:
        return "SEAL CHANGE";
    case omInstrumentDisabled:
        return "INSTRUMENT DISABLED";
    default:
        return "UNKNOWN";
    }
}

void CMainFrame::menusFor(qint32 mode)
{
    switch (mode) {
    case omNotConnected:
        EnableControlMenu(false);
        EnableMaintenanceMenu(false);
        EnableStopMenu(false);
        break;
    case omReady:
        EnableControlMenu(true);
        EnableMaintenanceMenu(true);
        EnableInstrumentMenu(true);
        EnableMethodMenu(true);
        EnableSequenceMenu(true);
        EnableStopMenu(true);
        break;
    case omEmergencyStop:
        EnableControlMenu(false);
        EnableInstrumentMenu(false);
        EnableMethodMenu(false);
        EnableSequenceMenu(false);
        break;
    case omSequenceRun:
    case omSequenceSuspend:
        EnableControlMenu(false);
        EnableInstrumentMenu(false);
        break;
    case omPumpsOn:
    case omFlushPumps:
    case omPrepareForStorage:
    case omPressureTest:
    case omSystemPressureTest:
    case omEmptyPumps:
    case omInstrumentFlush:
    case omSealChange:
        EnableMaintenanceMenu(false);
        break;
    default:
        break;
    }
}

void CMainFrame::writeRunPanes()
{
    // Pane 1 shows methods started against total runs, for example "2 of 5". Pane 2 numbers the
    // sequence item from one, so iSequenceItem 0 reads "Method (1): name".
    StatusBar.setText(1, QString::asprintf("%d of %d", engine.iMethodsStarted, engine.CurrentSequence.TotalRuns()));
    StatusBar.setText(2, QString::asprintf("Method (%d): %s", engine.iSequenceItem + 1,
                                           qUtf8Printable(engine.CurrentMethod.MethodName)));
}

bool CMainFrame::UpdateStatusPane(qint32 mode)
{
    // A full refresh of text and menus happens when the mode differs from the one last shown, and
    // on every tick of a sequence run, whose minutes and counts move.
    if (mode != eShownMode || mode == omSequenceRun) {
        const QString text = paneTextFor(mode);
        menusFor(mode);
        if (mode == omSequenceRun)
            writeRunPanes();
        if (mode == omSequenceSuspend && !engine.EquilibrationTimeout.IsExpired())
            banner().ClearBanner();
        StatusBar.setText(0, text);
    } else if (mode == omPumpsOn) {
        // Pumps go on and off by hand without a change of mode: the text names the pumps running now.
        StatusBar.setText(0, paneTextFor(mode));
    }
    // While the engine ramps temperature, each run tick shows the ramping banner again with a
    // two-second duration. The method returns false on every path.
    if (mode == omSequenceRun && engine.bTempRamping)
        banner().ShowBanner("DOING TEMP RAMPING", 2);
    eShownMode = mode;
    return false;
}

// ---- The supervision tick ----

void CMainFrame::StartTickTimer()
{
    // The scheduler calls OnTimer with TickTimerId every TickPeriodMs (1000 ms). iTimerID keeps
    // that id so OnTimer can match it and StopTickTimer knows what to stop.
    services.scheduler->startTimer(this, TickTimerId, TickPeriodMs, [this] { OnTimer(TickTimerId); });
    iTimerID = TickTimerId;
}

bool CMainFrame::StopTickTimer()
{
    // Returns false when there is no scheduler, when no timer was started (iTimerID 0), or when
    // the timer is already inactive. It returns true only when it stopped one.
    if (!services.scheduler || iTimerID == 0 || !services.scheduler->isTimerActive(this, iTimerID))
        return false;
    services.scheduler->stopTimer(this, iTimerID);
    return true;
}

void CMainFrame::OnTimer(int id)
{
    // Ticks are ignored until the application reports it is running, and so are any other timer
    // ids.
    if (id == iTimerID && app.bRunning)
        SupervisionTick();
}

bool CMainFrame::SupervisionTick()
{
    // Configuration changes go first, so pressure units and single-pump menus are current before
    // the mode steps.
    CheckConfigurationChanges();
    if (api.checkConnection()) {
        // The step can change eOperatoinMode, for example to ready when a procedure ends, so the
        // pane is updated afterwards with the resulting mode.
        stepCurrentMode();
        UpdateStatusPane(eOperatoinMode);
        CheckPumpsAndErrors();
    } else {
        // The loss is counted here, before setMode can open the lost-connection box: the ticks inside
        // the box may find the link back and lose it again, and that new loss must be left for the next
        // tick to count, not cleared when the box closes.
        api.acknowledgeLinkLoss();
        ++linkLosses;
        // The pane shows NOT CONNECTED before setMode, which may open a modal box that keeps
        // running ticks.
        UpdateStatusPane(omNotConnected);
        logLine("#main: Connection lost");
        setMode(omNotConnected);
    }
    // The HPLC update, its diagnostics texts and the journal-failure box run on every tick,
    // whether or not the link is up.
    hplc.Update();
    UpdateHplcStatusTexts();
    showJournalFailure();
    return false;
}

void CMainFrame::showJournalFailure()
{
    // The journal owes the box from an entry written inside a step; the box's own event loop runs
    // further ticks, which find nothing owed, since the text is taken before the box opens.
    const QString notice = journal.takeFailureNotice();
    if (!notice.isEmpty())
        services.messageBoxes->show(notice, "Error", MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
}

bool CMainFrame::missing(const void* component, const char* what)
{
    // A null component logs one error naming it and returns true. In stepCurrentMode that ends the
    // mode, so the line is written once for each entry into the mode.
    if (component)
        return false;
    logLine(QString("ERROR: CMainFrame: no %1 in this program").arg(what));
    return true;
}

void CMainFrame::endProcedure()
{
    // Ending through omReady lets bannerAfter pick the completion text from the procedure just
    // left, for example "EMPTY PUMP(S) DONE".
    setMode(omReady);
}

void CMainFrame::stepCurrentMode()
{
    // The pump and procedure steps return false once they are finished. The sequence's bRun works
    // the other way: it returns true when the sequence has ended in the given run mode.
    switch (eOperatoinMode) {
    case omNotConnected:
    // Not connected and stop both move to ready on the next tick that finds the link up.
    // bannerAfter has no text for omStop, so the move from stop clears the banner.
    case omStop:
        setMode(omReady);
        break;
    case omPumpsOn:
        if (!engine.PumpsOnStep()) {
            // When the pumps-on step reports its end, the mode becomes stop and both pumps are
            // told to stop.
            setMode(omStop);
            api.pump1.Stop();
            api.pump2.Stop();
        }
        break;
    case omSequenceRun:
        if (engine.bRun(TInstrumentModule::RunModeRun))
            SequenceFinished();
        break;
    case omSequenceSuspend:
        if (engine.bRun(TInstrumentModule::RunModeSuspend))
            SequenceFinished();
        break;
    case omSequenceStop:
        if (engine.bRun(TInstrumentModule::RunModeStop))
            SequenceFinished();
        break;
    case omFlushPumps:
        if (!engine.FlushPumpsStep()) {
            setMode(omReady);
            // The journal gets "Flush Pumps done." in addition to the "FLUSH DONE" banner text
            // that setMode has just journaled.
            journalLine("Flush Pumps done.");
        }
        break;
    case omRefillPumps:
        if (!engine.RefillStep())
            endProcedure();
        break;
    case omPrepareForStorage:
        // The || short-circuits: a missing procedure ends the mode without calling Step, and
        // otherwise a false Step ends it.
        if (missing(prepareForShipping, "storage/shipping procedure") || !prepareForShipping->Step())
            endProcedure();
        break;
    case omPressureTest:
    case omSystemPressureTest:
        // Both pressure-test modes use the same runner. bannerAfter tells them apart by the mode
        // being left: "PRESSURE TEST DONE" or "SYSTEM PRESSURE TEST DONE".
        if (missing(pressureTest, "pressure test") || !pressureTest->PressureTestDialog())
            endProcedure();
        break;
    case omEmptyPumps:
        if (!engine.EmptyPumpsStep())
            endProcedure();
        break;
    case omInstrumentFlush:
        if (missing(flushInstrument, "Flush Instrument procedure") || !flushInstrument->Step())
            endProcedure();
        break;
    case omSealChange:
        if (missing(changeSeal, "Change Seal procedure") || !changeSeal->Step())
            endProcedure();
        break;
    default:
        break;
    }
}

bool CMainFrame::CheckConfigurationChanges()
{
    // Returns true only when the single-pump test changed and the menus were adapted on this call.
    bool adapted = false;
    const bool single = engine.bSinglePumpSystem();
    // bMenusSinglePump starts false, so a single-pump instrument is converted on the first tick. A
    // change back to two pumps only updates the flag, because ConvertMenusToSinglePump returns at
    // once when its argument is false.
    if (single != bMenusSinglePump) {
        // The schematic's layout follows the single-pump test: repaint it whole.
        if (window)
            window->invalidateAll();
        ConvertMenusToSinglePump(single);
        bMenusSinglePump = single;
        adapted = true;
    }
    if (api.bConfigurationChanged) {
        // Units are pushed to the device, and the user configuration read back, only when the
        // device's units differ from the configured ones. The change flag is cleared either way.
        if (api.DevicePressureUnits != configuration.bPressureInBar) {
            api.SetPressureUnits(configuration.bPressureInBar);
            api.GetUserConfiguration();
        }
        api.bConfigurationChanged = false;
    }
    return adapted;
}

bool CMainFrame::ConvertMenusToSinglePump(bool singlePump)
{
    namespace Id = MenuId;
    const MenuItem* first = Menu.itemAt({Id::ControlMenuPosition, 1});
    // Conversion is done, or not needed, when the instrument has two pumps or when Control's item
    // 1 is already the plain RefillPump1 command. A second call therefore changes nothing, and the
    // method always returns false.
    if (!singlePump || (first && first->kind == MenuItem::Command && first->id == Id::RefillPump1))
        return false;
    const struct {
        int ids[3];
        int position;
        const char* text;
    } popups[] = {
        {{Id::RefillPump1, Id::RefillPump2, Id::RefillBoth}, 1, "Refill Pump"},
        {{Id::FlushPump1, Id::FlushPump2, Id::FlushBoth}, 2, "Flush Pump"},
        {{Id::EmptyPump1, Id::EmptyPump2, Id::EmptyBoth}, 3, "Empty Pump"},
    };
    // Each popup at Control positions 1 to 3 loses its three commands and is replaced at the same
    // position by one command with the pump-1 id. For example, the Refill popup becomes "Refill
    // Pump", which carries RefillPump1.
    for (const auto& popup : popups) {
        for (int id : popup.ids)
            Menu.deleteCommand(id);
        Menu.deleteAt({Id::ControlMenuPosition, popup.position});
        Menu.insertCommand({Id::ControlMenuPosition}, popup.position, popup.ids[0], popup.text);
    }
    Menu.deleteCommand(Id::Pump2On);
    Menu.deleteCommand(Id::BothPumpsOn);
    Menu.deleteCommand(Id::BothPumpsOff);
    Menu.setText(Id::Pump1On, "Pump On");
    // Item 3 of the Maintenance submenu becomes a single pressure-test command with the pump-1 id.
    Menu.deleteAt({Id::InstrumentMenuPosition, Id::MaintenanceItemPosition, 3});
    Menu.insertCommand({Id::InstrumentMenuPosition, Id::MaintenanceItemPosition}, 3, Id::PressureTestPump1,
                       "Pump and Valve Seal Pressure Test");
    return false;
}

bool CMainFrame::CheckPumpsAndErrors()
{
    const bool single = engine.bSinglePumpSystem();
    // The position banners are shown only in ready, renewed every tick with -1 as the duration and
    // the instruction type.
    if (eOperatoinMode == omReady) {
        const bool pump1Known = api.pump1.bPositionKnown();
        // A single-pump instrument has no pump 2 to empty.
        const bool pump2Known = single || api.pump2.bPositionKnown();
        // If only pump 2 is unknown on a two-pump instrument, the banner asks to empty Pump2. On a
        // single-pump instrument pump2Known is forced true, so only the Pump1 message or none
        // appears.
        if (!pump1Known && !pump2Known)
            banner().ShowBannerTyped("Pumps position unknown. Please empty both pumps.", -1, ScreenBanner::TypeInstruction);
        else if (!pump1Known)
            banner().ShowBannerTyped("Pump1 position unknown. Please empty Pump1.", -1, ScreenBanner::TypeInstruction);
        else if (!pump2Known)
            banner().ShowBannerTyped("Pump2 position unknown. Please empty Pump2.", -1, ScreenBanner::TypeInstruction);
    }
    // A missing error check counts as no critical error. A critical error disables an enabled
    // instrument, which enters omStop through bEnableInstrument.
    const bool critical = errorCheck && errorCheck->CheckInstrumentErrors(single);
    if (critical && engine.bInstrumentEnabled)
        bEnableInstrument(false);
    return critical;
}

int CMainFrame::UpdateHplcStatusTexts()
{
    // The diagnostics are refreshed only while the run-engine dialog is visible. The method
    // returns 1 when it refreshed them and 0 when it did not; the HPLC connection is passed as 1
    // or 0.
    if (!dialogs.isDialogVisible(HiddenDialog::RunEngine))
        return 0;
    engine.UpdateDiagnosticsTexts(hplc.ChemStation.StatusText, hplc.ChemStation.Connected != 0 ? 1 : 0,
                                  api.RemoteInput, hplc.ChemStation.ServiceName, hplc.IsRun(), hplc.GetStateName(),
                                  hplc.State);
    dialogs.updateDialogControls(HiddenDialog::RunEngine);
    return 1;
}
