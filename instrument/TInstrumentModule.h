// The run engine: the current method and sequence, the run counters and flags the rest of the program
// reads, enable/disable/shutdown of the instrument, the pump procedure wrappers, the 500 ms status poll
// and the sequence run `bRun`, one state per step of the main frame's tick.
#pragma once

#include "instrument/CPumpProcedures.h"
#include "records/CMethod.h"
#include "records/CSequence.h"
#include "records/CStopwatch.h"
#include "records/CTimeout.h"

#include <QString>
#include <functional>

class CConfiguration;
class CDataIntegrityJournal;
class CLogFile;
class CQuellantAPI;
class cHeater;
class cPump;
class HplcRunSignal;
struct PlatformServices;

class TInstrumentModule {
public:
    // Values of iStopReason: before the first sequence, end of sequence (also after ResetRun), no run
    // signal from the HPLC, and a sequence that had to stop because its method could not be loaded.
    enum StopReason { StopReasonNone = 0, StopReasonEnd = 1, StopReasonNoRunSignal = 2, StopReasonError = 3 };
    // The argument of bRun.
    enum RunMode { RunModeRun = 0, RunModeSuspend = 1, RunModeStop = 2 };
    static constexpr int ModuleTimerId = 1;
    static constexpr int ModuleTimerPeriodMs = 500;

    TInstrumentModule(const PlatformServices& services, CQuellantAPI& api, const CConfiguration& configuration,
                      CLogFile& log, CDataIntegrityJournal& journal, const HplcRunSignal& hplc);
    TInstrumentModule(const TInstrumentModule&) = delete;
    TInstrumentModule& operator=(const TInstrumentModule&) = delete;
    ~TInstrumentModule();

    // The engine's creation at start-up: starts the instrument API (its USB link) and binds the pump
    // procedures to pump 1 / valve 1 and pump 2 / valve 2. Returns 0.
    int OnCreate();
    // The 500 ms status poll on the injected scheduler.
    void StartModuleTimer();
    void StopModuleTimer();
    void OnTimer(int id);
    // The diagnostics dialog's button; the application hands in what opens the pressure-test dialog.
    void setPressureTestDialogOpener(std::function<void()> opener) { pressureTestDialogOpener = std::move(opener); }
    void OnPressureTestDialogButton();

    bool bEnable();
    bool bDisable();
    bool bShutdown();
    bool ResetRun();
    bool GetSequenceParams();
    bool GetMethodParams();
    // What the two above do, into records the caller holds: the sequence named in `sequence` from the
    // store; the method of line `item` of `sequence` (an item out of range is logged and clamped), whose
    // heater set points go out when it loaded. The current records are not touched. A method with a set
    // point beyond the method editor's limits fails to load like a missing one: it is emptied, nothing
    // of it goes out, and MethodRefusal tells the operator why.
    bool loadSequence(CSequence& sequence);
    bool loadMethod(const CSequence& sequence, qint32& item, CMethod& method);
    bool bEnoughVolume();
    bool bSinglePumpSystem() const;
    float GetRefillVolume(int pump, float extraMinutes);
    bool bPowerCoolingNeeded();
    bool bHplcRunSignal() const;
    qint32 GetStatusSeconds();

    bool StartFlushPump(int pump);
    bool StartFlushBothPumps();
    bool FlushPumpsStep();
    bool StartRefillPump(int pump);
    bool StartRefillBothPumps();
    bool RefillStep();
    bool StartEmptyPump(int pump);
    bool StartEmptyBothPumps();
    bool EmptyPumpsStep();
    bool StartPumpOn(int pump);
    bool PumpsOnStep();

    // One step of the sequence run (mode 0 run, 1 suspend, 2 stop); 1 when the sequence is over.
    int bRun(int mode);
    // The column set point at second e of the run; sets bTempRamping while it is interpolated.
    float GetColumnSetpointAt(qint64 e);

    // The six texts of the diagnostics dialog, formatted from the HPLC synchronization's values; the
    // main frame's tick calls this once a second while the dialog is shown.
    void UpdateDiagnosticsTexts(const QString& ddeStatus, int ddeConnectionState, bool relayInput,
                                const QString& ddeServiceName, bool runSignal, const QString& stateName, int state);

    CMethod CurrentMethod;
    CSequence CurrentSequence;
    CPumpProcedures Pump1Procedures;
    CPumpProcedures Pump2Procedures;
    qint32 iSequenceItem = 0;
    qint32 iRepeatCount = 0;
    qint32 iMethodsStarted = 0;
    qint32 iRunsDone = 0;
    qint32 iRunSeconds = 0;
    bool bPowerCooling = false;
    bool bInstrumentEnabled = false;
    bool bTempRamping = false;
    // Why the last enable failed.
    QString LastError;
    // Why the sequence in progress stopped on error (its method could not be run), for the main frame
    // to tell once when the sequence is over; empty when there is nothing to tell.
    QString stopError;
    // Set by every method load: the box text naming the method and its first set point beyond the
    // limits when the load refused it for that, else empty.
    QString MethodRefusal;
    qint32 eRunState = 0;
    qint32 iStopReason = StopReasonNone;
    CTimeout PowerCoolingTimeout;
    CTimeout HplcWaitTimeout;
    CStopwatch RunStopwatch;
    CTimeout EquilibrationTimeout;
    CTimeout ValveSettleTimeout;
    QString DdeStatusText = "ChemStation DDE Status: N/A";
    QString DdeConnectionStateText = "ChemStation Connection State: N/A";
    QString RelayStateText = "Relay state: N/A";
    QString RunSignalText = "HPLC Run Signal: N/A";
    QString StateEnumText = "HPLC State Enum: N/A";
    QString DdeNameText = "ChemStation DDE Name: N/A";
    int iTimerID = 0;

private:
    // Every heater set point taken from a method goes out through these. One beyond the method limits
    // is not sent and is logged: a loaded method holds none, but Stop clears the current method (its
    // temperatures become -100) and leaves the engine where it stood, so that a later Stop Sequence
    // finishes the run with the cleared record.
    void setColumnSetpoint(float degrees);
    void setReactorSetpoint(float degrees);
    void setMethodSetpoint(cHeater& heater, const char* name, bool withinLimits, float degrees);
    // The valves to a position, and whether they are there (valve 2 only on a two-pump system).
    void turnValves(int position);
    bool valvesAt(int position) const;
    // Whether the valves stand at REACTOR, so that a delivery started now goes through the reactor;
    // when they do not, they are turned there (once) and the delivery has to wait for them.
    bool reactorPathOpen();
    void startTopUps(float extraMinutes);
    bool topUpsDone();
    void startDeliveries();
    void stopDeliveries();
    // Whether the instrument may be moving `pump`: it reports a rate, or its status was asked for before
    // the procedures last started it.
    static bool pumpMayBeMoving(const cPump& pump, const CPumpProcedures& procedures);
    // Stops a pump that may be moving.
    static void stopIfMoving(cPump& pump, const CPumpProcedures& procedures);
    // The steps during a run (state 35).
    void runStep();
    void applyPumpTimetable(qint64 e);
    void applyColumnTimetable(qint64 e);
    bool flushPumpsStillMoving() const;
    // The part of bRun that moves from state to state; returns what bRun returns.
    int runState(int mode);
    void powerCoolingPhase1();
    void powerCoolingPhase2();
    // After a stop in the middle of power cooling: door closed, fans back, column heater under control.
    void restoreOvenAfterCooling();
    void finishSequence();
    qint64 equilibrationRemaining();
    void logLine(const QString& text);

    const PlatformServices& services;
    CQuellantAPI& api;
    const CConfiguration& configuration;
    CLogFile& log;
    CDataIntegrityJournal& journal;
    const HplcRunSignal& hplc;
    std::function<void()> pressureTestDialogOpener;
    // Power cooling has changed the oven (heater off, door, fans) and not yet handed it back.
    bool ovenCoolingActive = false;
    // The run in progress follows the flush path: decided when the run starts, from its method.
    bool flushRun = false;
    // The delivery found the valves away from REACTOR and has turned them there.
    bool reactorTurnSent = false;
    // The status request count when the valves were last commanded.
    qint64 valveCommandMark = 0;
    // The ten-second step of the run whose column set point was last looked at; -1 before the first.
    qint64 lastColumnStep = -1;
};
