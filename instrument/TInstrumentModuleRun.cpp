// The sequence run of the run engine: bRun's states, one per call of the main frame's tick, and the
// steps during a run that follow the pump and column timetables.
#include "instrument/TInstrumentModule.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/RunTimetable.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"

#include <cmath>

namespace {
constexpr qint32 PowerCoolingPhase1Seconds = 300;
constexpr qint32 PowerCoolingPhase2Seconds = 120;
constexpr qint32 HplcWaitSeconds = 900;
constexpr qint32 ValveSettleSeconds = 5;
// Delivery starts when this much of the equilibration is left, and the cooling phases give way to it.
constexpr qint64 DeliveryLeadSeconds = 300;
constexpr qint64 CoolingLeadSeconds = 420;
// The column timetable is looked at once per ten-second step of the run.
constexpr qint32 ColumnStepSeconds = 10;
// The top-up between runs holds one run and a quarter of an hour more at the base flow.
constexpr float TopUpExtraMinutes = 15.0f;

// Run and equilibration times count whole minutes of the method's value.
qint32 wholeMinutesInSeconds(float minutes)
{
    return qint32(std::trunc(minutes)) * 60;
}
} // namespace

void TInstrumentModule::turnValves(int position)
{
    api.valve1.SetPosition(position);
    if (!bSinglePumpSystem())
        api.valve2.SetPosition(position);
    valveCommandMark = api.StatusRequestCount;
}

bool TInstrumentModule::valvesAt(int position) const
{
    // A status asked for before the valve command went out still shows the old position.
    if (!api.bStatusSince(valveCommandMark) || api.valve1.GetPosition() != position)
        return false;
    return bSinglePumpSystem() || api.valve2.GetPosition() == position;
}

void TInstrumentModule::startTopUps(float extraMinutes)
{
    Pump1Procedures.StartTopUp(GetRefillVolume(0, extraMinutes));
    if (!bSinglePumpSystem())
        Pump2Procedures.StartTopUp(GetRefillVolume(1, extraMinutes));
}

bool TInstrumentModule::topUpsDone()
{
    // Both are asked on every call: a finished top-up stops its pump as soon as it is seen.
    const bool first = Pump1Procedures.bTopUpDone();
    const bool second = bSinglePumpSystem() || Pump2Procedures.bTopUpDone();
    return first && second;
}

bool TInstrumentModule::reactorPathOpen()
{
    if (valvesAt(CPumpProcedures::REACTOR))
        return true;
    // Turned once; the delivery then waits for the valves as every step of the run does.
    if (!reactorTurnSent) {
        logLine("WARNING: #bRun(): the valves do not stand at REACTOR, turning them there before the delivery "
                "starts, " + CurrentMethod.MethodName);
        turnValves(CPumpProcedures::REACTOR);
        reactorTurnSent = true;
    }
    return false;
}

void TInstrumentModule::startDeliveries()
{
    iRunSeconds = wholeMinutesInSeconds(CurrentMethod.RuntimeValue);
    Pump1Procedures.StartDelivery(CurrentMethod.Pump1FlowValue);
    if (!bSinglePumpSystem())
        Pump2Procedures.StartDelivery(CurrentMethod.Pump2FlowValue);
    ++iRunsDone;
}

void TInstrumentModule::stopDeliveries()
{
    Pump1Procedures.StopDelivery();
    if (!bSinglePumpSystem())
        Pump2Procedures.StopDelivery();
}

qint64 TInstrumentModule::equilibrationRemaining()
{
    return EquilibrationTimeout.Remaining();
}

void TInstrumentModule::powerCoolingPhase1()
{
    logLine("#bRun(): Heater OFF, Cooling fan ON, Recirculation Fan OFF, Door open");
    api.column.bTemperatureControlOff();
    if (configuration.RecirculationFan != 0)
        api.column.RecirculationFanOff();
    api.column.CoolingFanOn();
    api.column.OpenDoor();
    PowerCoolingTimeout.Start(PowerCoolingPhase1Seconds);
    ovenCoolingActive = true;
}

void TInstrumentModule::powerCoolingPhase2()
{
    logLine("#bRun(): Recirculating Fan ON, Cooling Fan OFF, Cooling Door Closed");
    api.column.CoolingFanOff();
    api.column.RecirculationFanOn();
    api.column.CloseDoor();
    PowerCoolingTimeout.Start(PowerCoolingPhase2Seconds);
}

void TInstrumentModule::restoreOvenAfterCooling()
{
    if (!ovenCoolingActive)
        return;
    ovenCoolingActive = false;
    logLine("#bRun(): Power cooling stopped, Cooling Fan OFF, Cooling Door Closed, Column heater ON");
    api.column.CoolingFanOff();
    api.column.CloseDoor();
    // Phase 1 switched the recirculation fan off only where the setting asks for that.
    if (configuration.RecirculationFan != 0)
        api.column.RecirculationFanOn();
    setColumnSetpoint(CurrentMethod.ColumnTValue);
    if (bInstrumentEnabled)
        api.column.bTemperatureControlOn();
}

void TInstrumentModule::finishSequence()
{
    restoreOvenAfterCooling();
    bTempRamping = false;
    // Both pumps, also on a one-pump instrument.
    stopIfMoving(api.pump1, Pump1Procedures);
    stopIfMoving(api.pump2, Pump2Procedures);
    logLine("#bRun(): Sequence finished, " + CurrentSequence.SequenceName);
    journal.JournalWriteLine(QString::asprintf("Sequence %s stopped.", qUtf8Printable(CurrentSequence.SequenceName)));
}

void TInstrumentModule::applyPumpTimetable(qint64 e)
{
    const int row = FindTimetableRowAtOrBefore(CurrentMethod.PumpTimeTT, e);
    if (row < 0)
        return;
    Pump1Procedures.ApplyFlow(CurrentMethod.Pump1FlowTT.values.value(row, 0.0f));
    if (!bSinglePumpSystem())
        Pump2Procedures.ApplyFlow(CurrentMethod.Pump2FlowTT.values.value(row, 0.0f));
}

void TInstrumentModule::applyColumnTimetable(qint64 e)
{
    // Once per ten-second step, also when a late tick skipped the step's first second.
    const qint64 step = e / ColumnStepSeconds;
    if (step == lastColumnStep)
        return;
    lastColumnStep = step;
    const float setpoint = GetColumnSetpointAt(e);
    if (api.column.GetSetpoint() != setpoint)
        setColumnSetpoint(setpoint);
}

bool TInstrumentModule::flushPumpsStillMoving() const
{
    // A status asked for before a delivery started cannot tell that the pump has stopped.
    auto moving = [](const cPump& pump, const CPumpProcedures& procedures) {
        return pump.GetSetRate() * pump.GetPosition() > 0.0f || !procedures.bStatusSinceStart();
    };
    if (moving(api.pump1, Pump1Procedures))
        return true;
    return !bSinglePumpSystem() && moving(api.pump2, Pump2Procedures);
}

void TInstrumentModule::runStep()
{
    if (RunStopwatch.IsExpired()) {
        eRunState = 36;
        // A flush run goes on until the pumps have stopped or are empty.
        if (flushRun && flushPumpsStillMoving())
            eRunState = 35;
        return;
    }
    const qint64 e = RunStopwatch.Elapsed();
    applyPumpTimetable(e);
    applyColumnTimetable(e);
}

int TInstrumentModule::bRun(int mode)
{
    if (mode == RunModeStop && eRunState != 35 && eRunState != 36)
        eRunState = 38;
    return runState(mode);
}

int TInstrumentModule::runState(int mode)
{
    switch (eRunState) {
    case 0:
        eRunState = 1;
        return 0;
    case 1:
        GetSequenceParams();
        logLine("#bRun(): Sequence started, erunGetSequenceParams, " + CurrentSequence.SequenceName);
        journal.JournalWriteSequence("Sequence started: " + CurrentSequence.SequenceName, CurrentSequence);
        eRunState = 2;
        return 0;
    case 2:
        bTempRamping = false;
        if (!GetMethodParams()) {
            // The method is gone from the store, holds a set point beyond the limits, or the sequence
            // has no lines: nothing to run.
            logLine("#bRun(): Method can't be loaded, stopping Sequence, current Method " + CurrentMethod.MethodName);
            iStopReason = StopReasonError;
            stopError = MethodRefusal;
            eRunState = 38;
            return 0;
        }
        eRunState = 3;
        return 0;
    case 3: {
        journal.JournalWriteMethod("Method started: " + CurrentMethod.MethodName, CurrentMethod);
        ++iMethodsStarted;
        setColumnSetpoint(CurrentMethod.ColumnTValue);
        setReactorSetpoint(CurrentMethod.ReactorTValue);
        if (iRunsDone > 0)
            EquilibrationTimeout.Start(wholeMinutesInSeconds(CurrentMethod.EquilTimeValue));
        else
            EquilibrationTimeout.Clear();
        bPowerCooling = api.column.GetTemperature() - 0.4f > CurrentMethod.ColumnTValue
                        && !EquilibrationTimeout.IsExpired();
        // The run keeps the path of the method it started with: a sequence loaded while it runs brings
        // new set points and flows, but a run half way through one path must not go on along the other.
        flushRun = CurrentMethod.IsFlushMethod();
        reactorTurnSent = false;
        if (flushRun)
            eRunState = 18;
        else if (bPowerCoolingNeeded())
            eRunState = 13;
        else
            eRunState = 4;
        return 0;
    }
    case 4:
        // The first run of a sequence has no top-up.
        if (iRunsDone == 0) {
            eRunState = 8;
        } else {
            turnValves(CPumpProcedures::REAGENT);
            eRunState = 5;
        }
        return 0;
    case 5:
        if (valvesAt(CPumpProcedures::REAGENT))
            eRunState = 6;
        return 0;
    case 6:
        startTopUps(TopUpExtraMinutes);
        eRunState = 12;
        return 0;
    case 12:
        if (topUpsDone())
            eRunState = 10;
        return 0;
    case 10:
        ValveSettleTimeout.Start(ValveSettleSeconds);
        eRunState = 11;
        return 0;
    case 11:
        if (ValveSettleTimeout.IsExpired())
            eRunState = 8;
        return 0;
    case 8:
        turnValves(CPumpProcedures::REACTOR);
        eRunState = 9;
        return 0;
    case 9:
        if (valvesAt(CPumpProcedures::REACTOR))
            eRunState = bPowerCooling ? 14 : 18;
        return 0;
    case 13:
        powerCoolingPhase1();
        eRunState = 4;
        return 0;
    case 14:
        if (PowerCoolingTimeout.IsExpired() || equilibrationRemaining() < CoolingLeadSeconds)
            eRunState = 15;
        return 0;
    case 15:
        if (equilibrationRemaining() < CoolingLeadSeconds || CurrentMethod.ColumnTValue > api.column.GetTemperature())
            eRunState = 16;
        return 0;
    case 16:
        powerCoolingPhase2();
        eRunState = 17;
        return 0;
    case 17:
        if (PowerCoolingTimeout.IsExpired() || equilibrationRemaining() < DeliveryLeadSeconds) {
            setColumnSetpoint(CurrentMethod.ColumnTValue);
            api.column.bTemperatureControlOn();
            ovenCoolingActive = false;
            eRunState = 18;
        }
        return 0;
    case 18:
        if (equilibrationRemaining() < DeliveryLeadSeconds && mode != RunModeSuspend)
            eRunState = 32;
        return 0;
    case 32:
        eRunState = flushRun ? 20 : 33;
        return 0;
    case 33:
        if (!reactorPathOpen())
            return 0;
        startDeliveries();
        eRunState = 20;
        return 0;
    case 20:
        HplcWaitTimeout.Start(HplcWaitSeconds);
        eRunState = 19;
        return 0;
    case 19:
        if (bHplcRunSignal() && EquilibrationTimeout.IsExpired()) {
            logLine("#bRun(): HPLC Run signal received, starting Run " + CurrentMethod.MethodName);
            eRunState = flushRun ? 21 : 34;
        } else if (HplcWaitTimeout.IsExpired()) {
            bDisable();
            iStopReason = StopReasonNoRunSignal;
            logLine("#bRun(): HPLC timeout, stopping Sequence, current Method " + CurrentMethod.MethodName);
            eRunState = 38;
        }
        return 0;
    case 21:
        StartFlushBothPumps();
        eRunState = 22;
        return 0;
    case 22:
        if (!FlushPumpsStep())
            eRunState = 23;
        return 0;
    case 23:
        turnValves(CPumpProcedures::FLUSH);
        eRunState = 24;
        return 0;
    case 24:
        if (valvesAt(CPumpProcedures::FLUSH))
            eRunState = 25;
        return 0;
    case 25:
        // A flush run refills exactly one run's volume of flush solvent.
        startTopUps(0.0f);
        eRunState = 26;
        return 0;
    case 26:
        if (topUpsDone())
            eRunState = 29;
        return 0;
    case 29:
        ValveSettleTimeout.Start(ValveSettleSeconds);
        eRunState = 30;
        return 0;
    case 30:
        if (ValveSettleTimeout.IsExpired())
            eRunState = 27;
        return 0;
    case 27:
        turnValves(CPumpProcedures::REACTOR);
        eRunState = 28;
        return 0;
    case 28:
        if (valvesAt(CPumpProcedures::REACTOR))
            eRunState = 31;
        return 0;
    case 31:
        if (!reactorPathOpen())
            return 0;
        startDeliveries();
        logLine("#bRun(): Flush Pumping for Run started, " + CurrentMethod.MethodName);
        eRunState = 34;
        return 0;
    case 34:
        RunStopwatch.Start(iRunSeconds);
        lastColumnStep = -1;
        eRunState = 35;
        runStep();
        return 0;
    case 35:
        runStep();
        return 0;
    case 36:
        stopDeliveries();
        logLine("#bRun(): Run finished, " + CurrentMethod.MethodName);
        // The ramp belongs to the run that just ended.
        bTempRamping = false;
        eRunState = mode == RunModeStop ? 38 : 37;
        return 0;
    case 37: {
        ++iRepeatCount;
        EquilibrationTimeout.Clear();
        const int lines = int(CurrentSequence.MethodNames.size());
        if (iRepeatCount >= CurrentSequence.RepeatCounts.value(iSequenceItem, 0)) {
            iRepeatCount = 0;
            ++iSequenceItem;
            if (iSequenceItem >= lines) {
                iSequenceItem = 0;
                eRunState = 38;
            } else {
                eRunState = 2;
            }
        } else {
            eRunState = 3;
        }
        return 0;
    }
    case 38:
        finishSequence();
        return 1;
    default:
        return 1;
    }
}
