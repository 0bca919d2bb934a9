// The step machines of the pump procedures, one case per state in the order of the machine's table.
#include "instrument/CPumpProcedures.h"

#include "instrument/CQuellantAPI.h"
#include "records/CConfiguration.h"

// Each step of the emptying sends at most one command. Step 1 only moves the machine on, without
// sending anything. Then the valve is turned to WASTE, the machine waits for it to report WASTE,
// empties at `rate`, and ends with a Stop. After that it is back in 0, so later steps return false
// without sending anything.
bool CPumpProcedures::EmptyStep(float rate)
{
    switch (emptyState) {
    case 1:
        emptyState = 6;
        return true;
    case 6:
        turnValve(WASTE);
        emptyState = 7;
        return true;
    case 7:
        if (valveAt(WASTE))
            emptyState = 10;
        return true;
    case 10:
        emptyAt(rate);
        emptyState = 11;
        return true;
    case 11:
        // emptyOrStopped also needs a status asked for after the emptyAt start, so a report from
        // before the start cannot end this wait.
        if (emptyOrStopped())
            emptyState = 12;
        return true;
    case 12:
        pump->Stop();
        emptyState = 0;
        return false;
    default:
        return false;
    }
}

// The sequence is an optional discard to waste (2–5), one 3 ml stroke (6–15), then the 1 ml stroke
// loop (17–26). Every emptying runs at the configured refill speed. The counter set in state 1 is
// set again in state 16 before the loop uses it.
bool CPumpProcedures::StrokesStep()
{
    const float refillSpeed = settings.RefillSpeed;
    switch (strokeState) {
    case 1:
        strokeCounter = 3;
        // An empty syringe has nothing to discard before the first stroke.
        strokeState = pump->GetPosition() == 0.0f ? 6 : 2;
        return true;
    case 2:
        turnValve(WASTE);
        strokeState = 3;
        return true;
    case 3:
        if (valveAt(WASTE))
            strokeState = 4;
        return true;
    case 4:
        emptyAt(refillSpeed);
        strokeState = 5;
        return true;
    case 5:
        if (emptyOrStopped()) {
            pump->Stop();
            strokeState = 6;
        }
        return true;
    case 6:
        turnValve(strokeValvePosition);
        strokeState = 7;
        return true;
    case 7:
        if (valveAt(strokeValvePosition))
            strokeState = 8;
        return true;
    case 8:
        strokeVolume = 3.0f;
        // Only a syringe holding strictly more than 3 ml skips the draw; one holding exactly 3 ml
        // still gets a move to 3 ml.
        if (holdsMoreThan(3.0f)) {
            // The emptying stopped early: the stroke is drawn already.
            strokeState = 10;
            return true;
        }
        moveToVolume(3.0f);
        strokeState = 9;
        return true;
    case 9:
        // With `orAt` false the stroke ends only once the position passes 3 ml, or the syringe is
        // full, or the pump stopped. The Stop goes out in every one of these cases.
        if (filledPast(3.0f, false)) {
            pump->Stop();
            strokeState = 10;
        }
        return true;
    case 10:
        // The expiry is checked only on the next step, so at least one step always passes between
        // the Stop and the turn of the valve.
        strokePauseTimeout.Start(0);
        strokeState = 11;
        return true;
    case 11:
        if (strokePauseTimeout.IsExpired())
            strokeState = 12;
        return true;
    case 12:
        turnValve(WASTE);
        strokeState = 13;
        return true;
    case 13:
        if (valveAt(WASTE))
            strokeState = 14;
        return true;
    case 14:
        emptyAt(refillSpeed);
        strokeState = 15;
        return true;
    case 15:
        if (emptyOrStopped()) {
            pump->Stop();
            strokeState = 16;
        }
        return true;
    case 16:
        strokeCounter = 3;
        strokeState = 17;
        // State 16 runs straight on into the first valve turn of the loop. Later rounds jump back
        // to 17, so the counter is not reset there.
        [[fallthrough]];
    case 17:
        turnValve(strokeValvePosition);
        strokeState = 18;
        return true;
    case 18:
        if (valveAt(strokeValvePosition))
            strokeState = 19;
        return true;
    case 19:
        strokeVolume = 1.0f;
        if (holdsMoreThan(1.0f)) {
            strokeState = 21;
            return true;
        }
        moveToVolume(1.0f);
        strokeState = 20;
        return true;
    case 20:
        if (filledPast(1.0f, false)) {
            pump->Stop();
            strokeState = 21;
        }
        return true;
    case 21:
        strokePauseTimeout.Start(0);
        strokeState = 22;
        return true;
    case 22:
        if (strokePauseTimeout.IsExpired())
            strokeState = 23;
        return true;
    case 23:
        turnValve(WASTE);
        strokeState = 24;
        return true;
    case 24:
        if (valveAt(WASTE))
            strokeState = 25;
        return true;
    case 25:
        emptyAt(refillSpeed);
        strokeState = 26;
        return true;
    case 26:
        if (emptyOrStopped()) {
            pump->Stop();
            --strokeCounter;
            // The counter goes 3→2→1→0, so states 17–26 run three times before 27 ends the
            // machine.
            strokeState = strokeCounter == 0 ? 27 : 17;
        }
        return true;
    case 27:
        strokeState = 0;
        return false;
    default:
        return false;
    }
}

// A syringe holding more than 5 ml skips priming. Otherwise priming is a discard to waste, one 3
// ml stroke from REAGENT, and three 1 ml strokes from REAGENT, each emptied to waste. Then the
// fill to `targetVolume` and a settle wait follow. The states run out of numeric order. State 42
// is not reset to 0: bTopUpDone and StartTopUp use it as the finished state too, and each step in
// it sends a Stop and returns false.
bool CPumpProcedures::PrimeAndFillStep()
{
    const float refillSpeed = settings.RefillSpeed;
    switch (fillState) {
    case 1:
        strokeCounter = 0;
        if (pump->GetPosition() > 5.0f)
            // Enough liquid to skip priming. A syringe that already holds the target needs no fill
            // either: a move to the target would draw the piston back down, out through REAGENT.
            fillState = targetVolume > pump->GetPosition() ? 36 : 42;
        else
            fillState = 2;
        return true;
    case 2:
        turnValve(WASTE);
        fillState = 3;
        return true;
    case 3:
        if (valveAt(WASTE))
            fillState = 4;
        return true;
    case 4:
        emptyAt(refillSpeed);
        fillState = 5;
        return true;
    case 5:
        if (emptyOrStopped()) {
            pump->Stop();
            fillState = 16;
        }
        return true;
    case 16:
        turnValve(REAGENT);
        fillState = 17;
        return true;
    case 17:
        if (valveAt(REAGENT))
            fillState = 18;
        return true;
    case 18:
        strokeVolume = 3.0f;
        if (holdsMoreThan(3.0f)) {
            // The emptying stopped early: the stroke is drawn already.
            fillState = 12;
            return true;
        }
        moveToVolume(3.0f);
        fillState = 19;
        return true;
    case 19:
        if (filledPast(3.0f, false)) {
            pump->Stop();
            fillState = 12;
        }
        return true;
    case 12:
        strokePauseTimeout.Start(0);
        fillState = 13;
        return true;
    case 13:
        if (strokePauseTimeout.IsExpired())
            fillState = 10;
        return true;
    case 10:
        turnValve(WASTE);
        fillState = 11;
        return true;
    case 11:
        if (valveAt(WASTE))
            fillState = 14;
        return true;
    case 14:
        emptyAt(refillSpeed);
        fillState = 15;
        return true;
    case 15:
        if (emptyOrStopped()) {
            pump->Stop();
            fillState = 26;
        }
        return true;
    case 26:
        turnValve(REAGENT);
        fillState = 27;
        return true;
    case 27:
        if (valveAt(REAGENT))
            fillState = 28;
        return true;
    case 28:
        strokeVolume = 1.0f;
        if (holdsMoreThan(1.0f)) {
            fillState = 22;
            return true;
        }
        moveToVolume(1.0f);
        fillState = 29;
        return true;
    case 29:
        // The 1 ml strokes here end as soon as the position reaches 1 ml. The 3 ml stroke above
        // has to pass 3 ml.
        if (filledPast(1.0f, true)) {
            pump->Stop();
            fillState = 22;
        }
        return true;
    case 22:
        strokePauseTimeout.Start(0);
        fillState = 23;
        return true;
    case 23:
        if (strokePauseTimeout.IsExpired())
            fillState = 20;
        return true;
    case 20:
        turnValve(WASTE);
        fillState = 21;
        return true;
    case 21:
        if (valveAt(WASTE))
            fillState = 24;
        return true;
    case 24:
        emptyAt(refillSpeed);
        fillState = 25;
        return true;
    case 25:
        if (emptyOrStopped()) {
            pump->Stop();
            // strokeCounter starts at 0 in state 1. Here it goes 0→1 and 1→2, each time looping
            // back to 26. At 2 it moves on to 36, so three 1 ml strokes are drawn.
            if (strokeCounter > 1) {
                fillState = 36;
            } else {
                ++strokeCounter;
                fillState = 26;
            }
        }
        return true;
    case 36:
        turnValve(REAGENT);
        fillState = 37;
        return true;
    case 37:
        if (valveAt(REAGENT))
            fillState = 38;
        return true;
    case 38:
        // A syringe holding exactly the target still gets a move to `targetVolume`. The filledPast
        // check below then ends that move at once, since it accepts a position equal to the
        // target.
        if (holdsMoreThan(targetVolume)) {
            // Nothing to draw: the syringe holds the target already.
            fillState = 40;
            return true;
        }
        moveToVolume(targetVolume);
        fillState = 39;
        return true;
    case 39:
        if (filledPast(targetVolume, true)) {
            pump->Stop();
            fillState = 40;
        }
        return true;
    case 40:
        // The settle wait starts only after the Stop. State 41 checks it on each later step.
        fillSettleTimeout.Start(5);
        fillState = 41;
        return true;
    case 41:
        if (fillSettleTimeout.IsExpired())
            fillState = 42;
        return true;
    case 42:
        pump->Stop();
        return false;
    default:
        return false;
    }
}

// The flush first empties to waste and then runs the whole strokes machine from FLUSH. Next it
// refills from FLUSH until full, pauses, and empties to waste again. It ends in 38 and stays
// there, sending a Stop on each step.
bool CPumpProcedures::FlushStep()
{
    const float refillSpeed = settings.RefillSpeed;
    switch (flushState) {
    case 1:
        strokeVolume = 3.0f;
        flushState = 2;
        return true;
    case 2:
        turnValve(WASTE);
        flushState = 3;
        return true;
    case 3:
        if (valveAt(WASTE))
            flushState = 4;
        return true;
    case 4:
        emptyAt(refillSpeed);
        flushState = 5;
        return true;
    case 5:
        if (emptyOrStopped()) {
            pump->Stop();
            flushState = 6;
        }
        return true;
    case 6:
        // This arms the strokes machine. State 7 then moves it on by one StrokesStep per
        // FlushStep, until it returns false after its state 27.
        StartStrokes(FLUSH);
        flushState = 7;
        return true;
    case 7:
        if (!StrokesStep())
            flushState = 28;
        return true;
    case 28:
        turnValve(FLUSH);
        flushState = 29;
        return true;
    case 29:
        if (valveAt(FLUSH))
            flushState = 30;
        return true;
    case 30:
        refill();
        flushState = 31;
        return true;
    case 31:
        // This refill has no target volume. It lasts until the full sensor reports or the pump
        // stops.
        if (fullOrStopped()) {
            pump->Stop();
            flushState = 34;
        }
        return true;
    case 34:
        strokePauseTimeout.Start(0);
        flushState = 35;
        return true;
    case 35:
        if (strokePauseTimeout.IsExpired())
            flushState = 32;
        return true;
    case 32:
        turnValve(WASTE);
        flushState = 33;
        return true;
    case 33:
        if (valveAt(WASTE))
            flushState = 36;
        return true;
    case 36:
        emptyAt(refillSpeed);
        flushState = 37;
        return true;
    case 37:
        // Unlike the other waits, this one sends no Stop here; state 38 sends it on the next step.
        if (emptyOrStopped())
            flushState = 38;
        return true;
    case 38:
        pump->Stop();
        return false;
    default:
        return false;
    }
}

// The delivery does not turn the valve: it empties through wherever the valve already stands, then
// stops and returns to 0.
bool CPumpProcedures::DeliverStep(float rate)
{
    switch (deliverState) {
    case 1:
        emptyAt(rate);
        deliverState = 2;
        return true;
    case 2:
        if (emptyOrStopped())
            deliverState = 3;
        return true;
    case 3:
        pump->Stop();
        deliverState = 0;
        return false;
    default:
        return false;
    }
}

// Step 1 sends nothing. Then the valve is turned to REACTOR, and the syringe empties at `rate`
// once the valve reports REACTOR. The machine stops the pump and returns to 0 when the syringe is
// empty or the pump stopped.
bool CPumpProcedures::PumpOnStep(float rate)
{
    switch (pumpOnState) {
    case 1:
        pumpOnState = 2;
        return true;
    case 2:
        turnValve(REACTOR);
        pumpOnState = 3;
        return true;
    case 3:
        if (valveAt(REACTOR))
            pumpOnState = 6;
        return true;
    case 6:
        emptyAt(rate);
        pumpOnState = 7;
        return true;
    case 7:
        if (emptyOrStopped())
            pumpOnState = 9;
        return true;
    case 9:
        pump->Stop();
        pumpOnState = 0;
        return false;
    default:
        return false;
    }
}

// The pressure is approached in three stages of falling rate. For a target of 1500 the stages are:
// rate 1.0 until 1400, rate 0.1 until 1450, a settle wait, then rate 0.05 until 1500. An empty
// sensor or a stopped pump also ends each stage, through pressureReached.
bool CPumpProcedures::PressurizeStep()
{
    switch (pressurizeState) {
    case 0:
        pressurizeState = 1;
        return true;
    case 1:
        emptyAt(1.0f);
        pressurizeState = 2;
        return true;
    case 2:
        if (pressureReached(targetPressure - 100.0f)) {
            pump->Stop();
            pressurizeState = 3;
        }
        return true;
    case 3:
        emptyAt(0.1f);
        pressurizeState = 4;
        return true;
    case 4:
        if (pressureReached(targetPressure - 50.0f)) {
            pump->Stop();
            pressurizeState = 5;
        }
        return true;
    case 5:
        // The settle wait runs with the pump stopped, before the last and slowest stage.
        pressurizeSettleTimeout.Start(3);
        pressurizeState = 6;
        return true;
    case 6:
        if (pressurizeSettleTimeout.IsExpired())
            pressurizeState = 7;
        return true;
    case 7:
        emptyAt(0.05f);
        pressurizeState = 8;
        return true;
    case 8:
        if (pressureReached(targetPressure)) {
            pump->Stop();
            pressurizeState = 9;
        }
        return true;
    case 9:
        // State 9 returns false once as the finish. State 10 is the parked state that Park also
        // sets, so stepping it again sends nothing.
        pressurizeState = 10;
        return false;
    case 10:
        return false;
    default:
        return false;
    }
}
