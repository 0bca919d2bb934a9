// The run engine's operations: enable, disable and shutdown, the record loads, the reagent checks, the
// pump procedure wrappers, the status poll and the diagnostics texts. The sequence run is in
// TInstrumentModuleRun.cpp.
#include "instrument/TInstrumentModule.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/HplcRunSignal.h"
#include "instrument/RunTimetable.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/CMethodRegistry.h"
#include "records/CSequenceRegistry.h"
#include "records/MethodLimits.h"

#include <memory>

// Each timeout, the stopwatch and both pump procedure sets run on the injected clock, and the
// procedures get index 0 for pump 1 and 1 for pump 2. The API keeps the address of
// bInstrumentEnabled until the destructor hands it nullptr.
TInstrumentModule::TInstrumentModule(const PlatformServices& services, CQuellantAPI& api,
                                     const CConfiguration& configuration, CLogFile& log,
                                     CDataIntegrityJournal& journal, const HplcRunSignal& hplc)
    : Pump1Procedures(api, configuration, *services.clock, 0),
      Pump2Procedures(api, configuration, *services.clock, 1),
      PowerCoolingTimeout(*services.clock),
      HplcWaitTimeout(*services.clock),
      RunStopwatch(*services.clock),
      EquilibrationTimeout(*services.clock),
      ValveSettleTimeout(*services.clock),
      services(services),
      api(api),
      configuration(configuration),
      log(log),
      journal(journal),
      hplc(hplc)
{
    // The heater commands tell the instrument whether it is enabled.
    api.setInstrumentEnabledFlag(&bInstrumentEnabled);
}

TInstrumentModule::~TInstrumentModule()
{
    // The scheduler's callback captures this, so the timer is stopped before the engine goes away.
    StopModuleTimer();
    // The API's pointer is withdrawn before bInstrumentEnabled, the member it points to, is
    // destroyed.
    api.setInstrumentEnabledFlag(nullptr);
}

int TInstrumentModule::OnCreate()
{
    // Binding follows initInstrumentAPI, and both procedure sets stay unbound until OnCreate runs.
    api.initInstrumentAPI();
    Pump1Procedures.Bind(api.pump1, api.valve1);
    Pump2Procedures.Bind(api.pump2, api.valve2);
    return 0;
}

void TInstrumentModule::StartModuleTimer()
{
    // The callback always reports ModuleTimerId. Because iTimerID is stored only after startTimer,
    // OnTimer's check passes only once the id is recorded.
    services.scheduler->startTimer(this, ModuleTimerId, ModuleTimerPeriodMs, [this] { OnTimer(ModuleTimerId); });
    iTimerID = ModuleTimerId;
}

void TInstrumentModule::StopModuleTimer()
{
    // Calling this twice, or before StartModuleTimer, does nothing: iTimerID 0 means no timer, and
    // a missing scheduler is skipped.
    if (services.scheduler && iTimerID != 0)
        services.scheduler->stopTimer(this, iTimerID);
    iTimerID = 0;
}

void TInstrumentModule::OnTimer(int id)
{
    // The poll goes out whatever the state of the link: the link drops a long queue when it reconnects.
    if (id == iTimerID && iTimerID != 0)
        api.pollInstrument();
}

void TInstrumentModule::OnPressureTestDialogButton()
{
    // Without an opener handed in, the button does nothing.
    if (pressureTestDialogOpener)
        pressureTestDialogOpener();
}

void TInstrumentModule::logLine(const QString& text)
{
    log.Log(text);
}

bool TInstrumentModule::bEnable()
{
    // Both loads run before the check, so a failed sequence still attempts the method load. That
    // attempt logs its reason and clears MethodRefusal.
    const bool sequenceLoaded = GetSequenceParams();
    const bool methodLoaded = GetMethodParams();
    if (!sequenceLoaded || !methodLoaded) {
        // MethodRefusal is filled only when a method was refused for a set point beyond the
        // limits. A missing sequence, an empty sequence or a missing method all give the default
        // text.
        LastError = MethodRefusal.isEmpty() ? QStringLiteral("Default Method Not Specified or Incorrect!") : MethodRefusal;
        bInstrumentEnabled = false;
        return false;
    }
    // The set points go out before the enabled flag is set, then control is switched on.
    setColumnSetpoint(CurrentMethod.ColumnTValue);
    api.column.bTemperatureControlOn();
    setReactorSetpoint(CurrentMethod.ReactorTValue);
    api.reactor.bTemperatureControlOn();
    bInstrumentEnabled = true;
    return true;
}

void TInstrumentModule::setColumnSetpoint(float degrees)
{
    setMethodSetpoint(api.column, "column", ColumnTemperatureInRange(degrees), degrees);
}

void TInstrumentModule::setReactorSetpoint(float degrees)
{
    setMethodSetpoint(api.reactor, "reactor", ReactorTemperatureInRange(degrees), degrees);
}

void TInstrumentModule::setMethodSetpoint(cHeater& heater, const char* name, bool withinLimits, float degrees)
{
    // A set point beyond the limits leaves the heater at its previous set point, and only the log
    // line records it.
    if (withinLimits)
        heater.SetTemperature(degrees);
    else
        logLine(QString::asprintf("WARNING: TInstrumentModule: %s set point %.1f not sent: beyond the method limits",
                                  name, double(degrees)));
}

bool TInstrumentModule::pumpMayBeMoving(const cPump& pump, const CPumpProcedures& procedures)
{
    // A status asked for before the pump's last start still shows it as it was before the start.
    return pump.GetSetRate() > 0.0f || !procedures.bStatusSinceStart();
}

void TInstrumentModule::stopIfMoving(cPump& pump, const CPumpProcedures& procedures)
{
    // Stop goes only to a pump that may be moving. A pump reporting rate 0 whose status predates
    // its last start still counts as moving.
    if (pumpMayBeMoving(pump, procedures))
        pump.Stop();
}

bool TInstrumentModule::bDisable()
{
    // The flag is cleared first, so the heater commands that follow already see the instrument
    // disabled through the API's pointer.
    bInstrumentEnabled = false;
    api.column.bTemperatureControlOff();
    api.reactor.bTemperatureControlOff();
    stopIfMoving(api.pump1, Pump1Procedures);
    stopIfMoving(api.pump2, Pump2Procedures);
    // The door is closed only together with switching off a fan that is running.
    if (api.column.bCoolingFanOn) {
        api.column.CoolingFanOff();
        api.column.CloseDoor();
    }
    return true;
}

bool TInstrumentModule::bShutdown()
{
    bDisable();
    api.column.SetTemperature(0.0f);
    api.reactor.SetTemperature(0.0f);
    // Returns false in every case, unlike bDisable; the set points of 0 follow the disable.
    return false;
}

bool TInstrumentModule::ResetRun()
{
    // Only the run counters and flags are cleared. CurrentMethod, CurrentSequence, iRunSeconds,
    // bPowerCooling, HplcWaitTimeout, ValveSettleTimeout and valveCommandMark keep their values.
    iSequenceItem = 0;
    iRepeatCount = 0;
    iMethodsStarted = 0;
    eRunState = 0;
    RunStopwatch.Start(0);
    iRunsDone = 0;
    bTempRamping = false;
    EquilibrationTimeout.Clear();
    PowerCoolingTimeout.Clear();
    // The reason becomes End, not None: None marks only the state before the first sequence.
    iStopReason = StopReasonEnd;
    stopError.clear();
    ovenCoolingActive = false;
    flushRun = false;
    reactorTurnSent = false;
    lastColumnStep = -1;
    return true;
}

bool TInstrumentModule::GetSequenceParams()
{
    return loadSequence(CurrentSequence);
}

bool TInstrumentModule::GetMethodParams()
{
    // iSequenceItem is passed by reference, so an out-of-range item is clamped in place.
    return loadMethod(CurrentSequence, iSequenceItem, CurrentMethod);
}

bool TInstrumentModule::loadSequence(CSequence& sequence)
{
    auto store = std::make_unique<CSequenceRegistry>(services, configuration, journal);
    const bool loaded = store->LoadSequenceRecord(sequence);
    store.reset();
    // The name is logged whether or not the load succeeded.
    logLine("#GetSequenceParams(): " + sequence.SequenceName);
    return loaded;
}

bool TInstrumentModule::loadMethod(const CSequence& sequence, qint32& item, CMethod& method)
{
    MethodRefusal.clear();
    // An unnamed sequence fails before any store is opened.
    if (sequence.SequenceName.isEmpty()) {
        logLine("#GetMethodParams(): no default sequence");
        return false;
    }
    const int lines = int(sequence.MethodNames.size());
    if (item >= lines || item < 0) {
        logLine(QString::asprintf("#GetMethodParams(): error: iSequenceItem out of bound: %d; Sequence: %s; Methods: %d",
                                  item, qUtf8Printable(sequence.SequenceName), lines));
        // With 3 lines, item 5 or item -1 both become 2, and the last method is loaded. With 0
        // lines the item becomes 0 and the load fails.
        item = lines > 0 ? lines - 1 : 0;
        // A sequence without lines names no method at all.
        if (lines == 0)
            return false;
    }
    method.MethodName = sequence.MethodNames.at(item);
    auto store = std::make_unique<CMethodRegistry>(services, configuration, journal);
    const bool loaded = store->LoadMethodRecord(method);
    store.reset();
    // Logged before the result is checked, so a failed load also shows the name.
    logLine("#GetMethodParams(): " + method.MethodName);
    // A method that is gone leaves an emptied record with -100 degree set points: never send those.
    if (!loaded) {
        logLine("ERROR: #GetMethodParams(): can't load Method " + method.MethodName);
        return false;
    }
    // The store keeps whatever an import or another program wrote; the instrument must only ever get
    // what the method editor would have let the operator save.
    const QString beyondLimits = FirstSetpointBeyondLimits(method, configuration.DecimalSeparator);
    if (!beyondLimits.isEmpty()) {
        logLine("ERROR: #GetMethodParams(): Method " + method.MethodName + " refused: " + beyondLimits);
        MethodRefusal = "Method \"" + method.MethodName + "\" can't be run: " + beyondLimits
                        + "\n\nPlease, correct the method in the method editor (Method -> Edit/Delete).";
        // Nothing of it stays for the pump commands and the run to use.
        method.Reset();
        return false;
    }
    // Set points go out only after the limits check passes. They go out for any record loaded, not
    // only CurrentMethod.
    setColumnSetpoint(method.ColumnTValue);
    setReactorSetpoint(method.ReactorTValue);
    // The log reads the heaters' set points back and truncates them to whole degrees.
    logLine(QString::asprintf("#GetMethodParams(): ColumnTSet: %d; ReactorTSet: %d",
                              int(api.column.GetSetpoint()), int(api.reactor.GetSetpoint())));
    return true;
}

float TInstrumentModule::GetRefillVolume(int pump, float extraMinutes)
{
    const float volume = RefillVolume(CurrentMethod, pump, extraMinutes);
    // A pump index other than 0 or 1 yields 70 and is not logged.
    if (pump == 0 || pump == 1)
        logLine(QString::asprintf("#Calculated Refill Volume for Pump%d: %f", pump + 1, double(volume)));
    return volume;
}

namespace {
// A position above 100 ml means the pump has lost it: such a syringe cannot be counted on.
bool holdsAtLeast(const cPump& pump, float volume)
{
    // A position of 100.5 fails whatever the volume. A position of 30 holds a volume of 25.5.
    const float position = pump.GetPosition();
    return position <= 100.0f && position >= volume;
}
} // namespace

bool TInstrumentModule::bEnoughVolume()
{
    // A flush method needs no volume check.
    if (CurrentMethod.IsFlushMethod())
        return true;
    // extraMinutes 0 asks for one run's volume only. If pump 1 falls short, pump 2 is neither
    // checked nor logged.
    if (!holdsAtLeast(api.pump1, GetRefillVolume(0, 0.0f)))
        return false;
    return bSinglePumpSystem() || holdsAtLeast(api.pump2, GetRefillVolume(1, 0.0f));
}

bool TInstrumentModule::bSinglePumpSystem() const
{
    // Either the instrument reports one pump or the configuration forces it.
    return api.bOnePumpSystem || configuration.ForceOnePumpSystem;
}

bool TInstrumentModule::bPowerCoolingNeeded()
{
    // With a set point of 40, a reading of 40.5 needs cooling because 40 < 40.1, while a reading
    // of 40.3 does not. Cooling is needed only until equilibration expires.
    return CurrentMethod.ColumnTValue < api.column.GetTemperature() - 0.4f && !EquilibrationTimeout.IsExpired();
}

bool TInstrumentModule::bHplcRunSignal() const
{
    return hplc.IsRun();
}

qint32 TInstrumentModule::GetStatusSeconds()
{
    // In the equilibration states the time left is returned negated: 90 left gives -90, and 0 once
    // expired. State 35 gives the run's elapsed time, and any other state gives 0.
    switch (eRunState) {
    case 4: case 5: case 6:
    case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20:
    case 32: case 33:
        return EquilibrationTimeout.IsExpired() ? 0 : qint32(-EquilibrationTimeout.Remaining());
    case 35:
        return qint32(RunStopwatch.Elapsed());
    default:
        return 0;
    }
}

bool TInstrumentModule::StartFlushPump(int pump)
{
    // Flushing one pump parks the other. Any other index starts nothing and still returns true.
    if (pump == 0) {
        Pump1Procedures.StartFlush();
        Pump2Procedures.Park();
    } else if (pump == 1) {
        Pump1Procedures.Park();
        Pump2Procedures.StartFlush();
    }
    return true;
}

bool TInstrumentModule::StartFlushBothPumps()
{
    Pump1Procedures.StartFlush();
    if (bSinglePumpSystem())
        Pump2Procedures.Park();
    else
        Pump2Procedures.StartFlush();
    return true;
}

bool TInstrumentModule::FlushPumpsStep()
{
    // Pump 1 steps every tick. Pump 2 is stepped only on a two-pump system. The result is true
    // while either step returns true.
    const bool first = Pump1Procedures.FlushStep();
    const bool second = !bSinglePumpSystem() && Pump2Procedures.FlushStep();
    return first || second;
}

bool TInstrumentModule::StartRefillPump(int pump)
{
    if (pump == 0) {
        // The volume includes 15 extra minutes at base flow. For example, 1 ml/min over a
        // 30-minute run with no timetable gives 15 + 30 = 45.
        Pump1Procedures.StartPrimeAndFill(GetRefillVolume(0, 15.0f));
        Pump2Procedures.Park();
    } else if (pump == 1) {
        Pump1Procedures.Park();
        Pump2Procedures.StartPrimeAndFill(GetRefillVolume(1, 15.0f));
    }
    return true;
}

bool TInstrumentModule::StartRefillBothPumps()
{
    // The reload's result is not checked, and the volumes come from CurrentMethod as the reload
    // leaves it.
    iRepeatCount = 0;
    GetMethodParams();
    Pump1Procedures.StartPrimeAndFill(GetRefillVolume(0, 15.0f));
    if (!bSinglePumpSystem())
        Pump2Procedures.StartPrimeAndFill(GetRefillVolume(1, 15.0f));
    return true;
}

bool TInstrumentModule::RefillStep()
{
    const bool first = Pump1Procedures.PrimeAndFillStep();
    const bool second = !bSinglePumpSystem() && Pump2Procedures.PrimeAndFillStep();
    return first || second;
}

bool TInstrumentModule::StartEmptyPump(int pump)
{
    if (pump == 0) {
        Pump1Procedures.StartEmpty();
        Pump2Procedures.Park();
    } else if (pump == 1) {
        Pump1Procedures.Park();
        Pump2Procedures.StartEmpty();
    }
    return true;
}

bool TInstrumentModule::StartEmptyBothPumps()
{
    // On a one-pump instrument pump 2's machine would wait for ever for the absent valve 2.
    Pump1Procedures.StartEmpty();
    if (bSinglePumpSystem())
        Pump2Procedures.Park();
    else
        Pump2Procedures.StartEmpty();
    return true;
}

bool TInstrumentModule::EmptyPumpsStep()
{
    // Both pumps empty at the configured refill speed.
    const bool first = Pump1Procedures.EmptyStep(configuration.RefillSpeed);
    const bool second = !bSinglePumpSystem() && Pump2Procedures.EmptyStep(configuration.RefillSpeed);
    return first || second;
}

bool TInstrumentModule::StartPumpOn(int pump)
{
    // This only arms the pump; PumpsOnStep hands it the method's flow each tick. Any other index
    // arms nothing.
    if (pump == 0)
        Pump1Procedures.ArmPumpOn();
    else if (pump == 1)
        Pump2Procedures.ArmPumpOn();
    return true;
}

bool TInstrumentModule::PumpsOnStep()
{
    // Unlike the other step wrappers, pump 2 is stepped even on a one-pump system.
    const bool first = Pump1Procedures.PumpOnStep(CurrentMethod.Pump1FlowValue);
    const bool second = Pump2Procedures.PumpOnStep(CurrentMethod.Pump2FlowValue);
    return first || second;
}

float TInstrumentModule::GetColumnSetpointAt(qint64 e)
{
    // bTempRamping is passed by reference, so every call overwrites it.
    return ::GetColumnSetpointAt(CurrentMethod, e, bTempRamping);
}

void TInstrumentModule::UpdateDiagnosticsTexts(const QString& ddeStatus, int ddeConnectionState, bool relayInput,
                                               const QString& ddeServiceName, bool runSignal,
                                               const QString& stateName, int state)
{
    // All six texts are rebuilt on every call. For example, relayInput true gives "Relay state
    // reported: Closed (1)".
    DdeStatusText = "ChemStation DDE Status: " + ddeStatus;
    DdeConnectionStateText = QString::asprintf("ChemStation Connection State: %d", ddeConnectionState);
    RelayStateText = QString::asprintf("Relay state reported: %s (%d)", relayInput ? "Closed" : "Open",
                                       relayInput ? 1 : 0);
    RunSignalText = QString::asprintf("HPLC Run Signal: %d", runSignal ? 1 : 0);
    StateEnumText = QString::asprintf("HPLC State Enum: %s (%d)", qUtf8Printable(stateName), state);
    DdeNameText = "ChemStation DDE Name: " + ddeServiceName;
}
