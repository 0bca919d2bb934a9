// The pump procedures: binding, the start operations, the top-up, the delivery operations and the
// commands and tests the step machines share.
#include "instrument/CPumpProcedures.h"

#include "instrument/CQuellantAPI.h"
#include "records/CConfiguration.h"

CPumpProcedures::CPumpProcedures(CQuellantAPI& api, const CConfiguration& settings, const Clock& clock,
                                 int pumpIndex)
    : pressurizeSettleTimeout(clock),
      fillSettleTimeout(clock),
      strokePauseTimeout(clock),
      pump(pumpIndex == 0 ? &api.pump1 : &api.pump2),
      api(api),
      settings(settings)
{
}

bool CPumpProcedures::Bind(cPump& boundPump, cValve& boundValve)
{
    pump = &boundPump;
    valve = &boundValve;
    return true;
}

bool CPumpProcedures::Park()
{
    fillState = 0;
    flushState = 0;
    deliverState = 0;
    emptyState = 0;
    pumpOnState = 0;
    strokeState = 0;
    pressurizeState = 10;
    return true;
}

bool CPumpProcedures::StartEmpty()
{
    emptyState = 1;
    return true;
}

bool CPumpProcedures::StartStrokes(int valvePosition)
{
    strokeState = 1;
    strokeCounter = 0;
    strokeValvePosition = valvePosition;
    // A pump still moving would have its valve turned under it.
    if (pump->GetSetRate() != 0.0f || !statusSinceStart())
        pump->Stop();
    return true;
}

bool CPumpProcedures::StartPrimeAndFill(float volume)
{
    fillState = 1;
    targetVolume = volume;
    // A syringe holding more than 5 ml has its valve turned to REAGENT at once: a pump still
    // dispensing (an emptying or a flush the refill replaced) would push its liquid into the bottle.
    if (pump->GetSetRate() != 0.0f || !statusSinceStart())
        pump->Stop();
    return true;
}

bool CPumpProcedures::StartFlush()
{
    flushState = 1;
    strokeCounter = 0;
    // A flush started during a refill would turn the valve to WASTE under the moving pump.
    if (pump->State != 0 || !statusSinceStart())
        pump->Stop();
    return true;
}

bool CPumpProcedures::StartTopUp(float volume)
{
    targetVolume = volume;
    if (volume > pump->GetPosition()) {
        refill();
        fillState = 1;
    } else {
        fillState = 42;
    }
    return true;
}

bool CPumpProcedures::bTopUpDone()
{
    if (fillState != 1)
        return true;
    const bool filling = !statusSinceStart()
        || (!pump->bStopped() && !pump->Sensor1State && pump->GetPosition() < targetVolume
            && targetVolume != 0.0f);
    if (filling)
        return false;
    pump->Stop();
    fillState = 42;
    return true;
}

bool CPumpProcedures::StartDeliver()
{
    deliverState = 1;
    return true;
}

bool CPumpProcedures::ArmPumpOn()
{
    pumpOnState = 1;
    return true;
}

bool CPumpProcedures::StartPressurize(float pressure)
{
    pressurizeState = 0;
    targetPressure = pressure;
    return true;
}

bool CPumpProcedures::StartDelivery(float rate)
{
    emptyAt(rate);
    lastAppliedRate = -1.0f;
    return true;
}

bool CPumpProcedures::ApplyFlow(float rate)
{
    if (rate == lastAppliedRate)
        return true;
    pump->Stop();
    if (rate > 0.0f)
        emptyAt(rate);
    lastAppliedRate = rate;
    return true;
}

bool CPumpProcedures::StopDelivery()
{
    pump->Stop();
    return true;
}

bool CPumpProcedures::bFlushSelected() const
{
    return valve && valve->FlushSelected;
}

bool CPumpProcedures::bValvePositionUnknown() const
{
    // An idle valve that lost its position reports 6; 7 stands until the first status.
    return valve && (valve->GetPosition() == 6 || valve->GetPosition() == 7);
}

void CPumpProcedures::turnValve(int position)
{
    if (valve)
        valve->SetPosition(position);
}

bool CPumpProcedures::valveAt(int position) const
{
    return valve && valve->GetPosition() == position;
}

void CPumpProcedures::emptyAt(float rate)
{
    pump->SetEmptyRate(rate);
    pump->Empty();
    startMark = api.StatusRequestCount;
}

void CPumpProcedures::moveToVolume(float volume)
{
    pump->SetRefillRate(settings.RefillSpeed);
    pump->FillToVolume(volume);
    startMark = api.StatusRequestCount;
}

void CPumpProcedures::refill()
{
    pump->SetRefillRate(settings.RefillSpeed);
    pump->Refill();
    startMark = api.StatusRequestCount;
}

bool CPumpProcedures::statusSinceStart() const
{
    return api.bStatusSince(startMark);
}

bool CPumpProcedures::bStatusSinceStart() const
{
    return statusSinceStart();
}

bool CPumpProcedures::holdsMoreThan(float volume) const
{
    return pump->GetPosition() > volume;
}

bool CPumpProcedures::emptyOrStopped() const
{
    return statusSinceStart() && (pump->Sensor2State || pump->bStopped());
}

bool CPumpProcedures::fullOrStopped() const
{
    return statusSinceStart() && (pump->Sensor1State || pump->bStopped());
}

bool CPumpProcedures::filledPast(float volume, bool orAt) const
{
    const float position = pump->GetPosition();
    return fullOrStopped() || (statusSinceStart() && (orAt ? position >= volume : position > volume));
}

bool CPumpProcedures::pressureReached(float pressure) const
{
    return emptyOrStopped() || (statusSinceStart() && pump->GetPressure() >= pressure);
}
