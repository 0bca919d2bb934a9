// The step machines of one syringe pump and the valve in front of it (empty, strokes, prime and fill,
// flush, top-up, deliver, pump on, pressurize) and the delivery operations of a run.
#pragma once

#include "records/CTimeout.h"

class CConfiguration;
class CQuellantAPI;
class cPump;
class cValve;

// Each machine is armed by its start operation and stepped once a second by its caller. A step sends at
// most one command group and returns true while the machine works, false when it is idle or has just
// finished. Waits for the valve or the pump have no time limit of their own: the caller ends them by
// no longer stepping (Stop/Reset, a mode change, the loss of the link).
class CPumpProcedures {
public:
    // Valve positions the machines use.
    enum Port { REAGENT = 1, FLUSH = 2, WASTE = 4, REACTOR = 5 };

    // `pumpIndex` 0 binds pump 1 of the model, 1 pump 2; the valve is attached by Bind.
    CPumpProcedures(CQuellantAPI& api, const CConfiguration& settings, const Clock& clock, int pumpIndex);
    CPumpProcedures(const CPumpProcedures&) = delete;
    CPumpProcedures& operator=(const CPumpProcedures&) = delete;

    bool Bind(cPump& pump, cValve& valve);
    // Every machine idle; the pressurize machine in its final state.
    bool Park();

    bool StartEmpty();
    bool EmptyStep(float rate);
    // One 3 ml and three 1 ml strokes drawn from `valvePosition`, each emptied to waste.
    bool StartStrokes(int valvePosition);
    bool StrokesStep();
    bool StartPrimeAndFill(float volume);
    bool PrimeAndFillStep();
    bool StartFlush();
    bool FlushStep();
    // Refills from wherever the valve stands up to `volume`; the caller turns the valve first.
    bool StartTopUp(float volume);
    bool bTopUpDone();
    bool StartDeliver();
    bool DeliverStep(float rate);
    bool ArmPumpOn();
    bool PumpOnStep(float rate);
    bool StartPressurize(float pressure);
    bool PressurizeStep();

    // Delivery during a run: start at a rate, follow the pump timetable, stop.
    bool StartDelivery(float rate);
    bool ApplyFlow(float rate);
    bool StopDelivery();

    // Whether the pump's status was asked for after this pump's last start went out; until then the
    // status may show the pump as it was before the start.
    bool bStatusSinceStart() const;

    bool bFlushSelected() const;
    // The valve is idle and reports no position: 6 is the instrument's "valve lost", 7 the model's
    // "not reported yet".
    bool bValvePositionUnknown() const;

    // Machine states, read by the main frame (the pump-on state) and by tests.
    qint32 fillState = 0;           // prime and fill; also the top-up
    qint32 flushState = 0;
    qint32 deliverState = 0;
    qint32 emptyState = 0;
    qint32 pumpOnState = 0;         // the pump counts as on in 1, 2, 3, 6 and 7
    qint32 pressurizeState = 10;    // idle in its final state 10
    qint32 strokeState = 0;
    qint32 strokeCounter = 0;
    float targetVolume = 0.0f;      // ml, fill and top-up target
    qint32 strokeValvePosition = 0;
    CTimeout pressurizeSettleTimeout;
    CTimeout fillSettleTimeout;
    CTimeout strokePauseTimeout;
    cPump* pump;
    cValve* valve = nullptr;
    float strokeVolume = 0.0f;      // ml
    float lastAppliedRate = 0.0f;   // ml/min; -1 after StartDelivery
    float targetPressure = 0.0f;    // psi

private:
    void turnValve(int position);
    bool valveAt(int position) const;
    void emptyAt(float rate);
    void moveToVolume(float volume);
    void refill();
    // A draw to `volume` from a bottle would dispense when the syringe already holds more: the draw is
    // then left out, so nothing ever goes back into a reagent or flush bottle.
    bool holdsMoreThan(float volume) const;

    // Whether the status the model holds was asked for after the last start command was queued, so
    // that a report read before the start went out cannot end the movement's wait.
    bool statusSinceStart() const;
    bool emptyOrStopped() const;
    bool fullOrStopped() const;
    // The syringe passed `volume` (`orAt`: reached it), is full or the pump stopped.
    bool filledPast(float volume, bool orAt) const;
    bool pressureReached(float pressure) const;

    CQuellantAPI& api;
    const CConfiguration& settings;
    qint64 startMark = 0;
};
