// The Prepare for Storage/Shipping procedure, one case (or pair of cases) per row of its table.
#include "instrument/CPrepareForShippingProcedure.h"

#include "instrument/CPumpProcedures.h"
#include "instrument/CQuellantAPI.h"
#include "instrument/TInstrumentModule.h"

namespace {
constexpr float FullSyringeMl = 70.0f;
constexpr float ReactorFlushFillMl = 20.0f;
// The last emptying stops once both syringes hold less than this.
constexpr float ParkVolumeMl = 40.0f;
// Home is passed as a valve position, just as the CPumpProcedures positions are; the last two
// states turn the valves to it and wait.
constexpr int Home = 0;
} // namespace

CPrepareForShippingProcedure::CPrepareForShippingProcedure(const PlatformServices& services,
                                                           TInstrumentModule& engine, CQuellantAPI& api,
                                                           const CConfiguration& configuration,
                                                           CDataIntegrityJournal& journal)
    : actions(services, engine, api, configuration, journal)
{
}

bool CPrepareForShippingProcedure::Start()
{
    state = 0;
    actions.journal("Prepare for Shipping procedure started.");
    return true;
}

// While the modal box waits, state is BoxState, which only the default case handles by returning
// 1. OK goes to `next`; any other answer goes to FinalState.
void CPrepareForShippingProcedure::instructionBox(const QString& text, int next)
{
    state = BoxState;
    const MbAnswer answer = actions.ask(text, "Action Required", MbButtons::OkCancel, MbAnswer::Ok);
    state = answer == MbAnswer::Ok ? next : FinalState;
}

// Pump 1 must be under 40 ml, and pump 2 as well on two pumps. For example, with 35 and 45 ml this
// is false on two pumps but true on one.
bool CPrepareForShippingProcedure::belowParkVolume() const
{
    if (actions.api.pump1.GetPosition() >= ParkVolumeMl)
        return false;
    return actions.singlePump() || actions.api.pump2.GetPosition() < ParkVolumeMl;
}

quint8 CPrepareForShippingProcedure::Step()
{
    TInstrumentModule& engine = actions.engine;
    const bool twoPumps = !actions.singlePump();
    switch (state) {
    // The first box comes before any pump moves: 0 goes to 3, and OK there sends the procedure to
    // 1.
    case 0:
        state = 3;
        return 1;
    case 3:
        instructionBox("Please replace your reagent with mixture of water-methanol (80/20).\nRemove the analytical "
                       "column from the instrument. Remove the tubing connecting column outlet to the mixing "
                       "manifold and place a plug into the open port of the mixing manifold.\nClick OK when "
                       "finished.",
                       1);
        return 1;
    case 1:
        // Both stroke machines are armed, also on a single-pump system; pump 2's is stepped only on two.
        engine.Pump1Procedures.StartStrokes(CPumpProcedures::REAGENT);
        engine.Pump2Procedures.StartStrokes(CPumpProcedures::REAGENT);
        state = 2;
        return 1;
    case 2: {
        // Each StrokesStep result is read as "still stroking". With one pump, && skips pump 2's
        // step and second stays false, so state 4 follows as soon as pump 1 is done.
        const bool first = engine.Pump1Procedures.StrokesStep();
        const bool second = twoPumps && engine.Pump2Procedures.StrokesStep();
        if (!first && !second)
            state = 4;
        return 1;
    }
    case 4:
        // The fall-through checks the valves in the same tick the turn is ordered; state stays at
        // 5 until they report REAGENT.
        actions.turnValves(CPumpProcedures::REAGENT);
        state = 5;
        [[fallthrough]];
    case 5:
        if (actions.valvesAt(CPumpProcedures::REAGENT))
            state = 6;
        return 1;
    case 6: case 7:
        actions.fillRow(state, 6, FullSyringeMl, 8);
        return 1;
    case 8: case 9:
        actions.valvesRow(state, 8, CPumpProcedures::WASTE, 10);
        return 1;
    case 10: case 11:
        actions.emptyRow(state, 10, actions.refillSpeed(), 12);
        return 1;
    case 12:
        engine.StartFlushBothPumps();
        state = 13;
        return 1;
    // The pumps' flush goes on while FlushPumpsStep returns true.
    case 13:
        if (!engine.FlushPumpsStep())
            state = 14;
        return 1;
    case 14: case 15:
        actions.valvesRow(state, 14, CPumpProcedures::FLUSH, 16);
        return 1;
    case 16: case 17:
        actions.fillRow(state, 16, ReactorFlushFillMl, 18);
        return 1;
    case 18:
        actions.turnValves(CPumpProcedures::REACTOR);
        state = 19;
        [[fallthrough]];
    case 19:
        if (actions.valvesAt(CPumpProcedures::REACTOR))
            state = 20;
        return 1;
    // This is the same reactor flush as the Flush Instrument procedure, with only 20 ml drawn
    // before it.
    case 20:
        actions.startReactorFlush(reactorFlushSteps);
        state = 21;
        return 1;
    case 21:
        if (actions.reactorFlushOver(reactorFlushSteps))
            state = 22;
        return 1;
    case 22: case 23:
        actions.valvesRow(state, 22, CPumpProcedures::WASTE, 24);
        return 1;
    case 24: case 25:
        // This row leads to 27, skipping 26, so 26 is never entered and would only reach the
        // default case.
        actions.emptyRow(state, 24, actions.refillSpeed(), 27);
        return 1;
    case 27:
        instructionBox("Please remove the reagent and flush lines from their bottles. Place the piston wash line "
                       "into an empty beaker. The pumps will now fill with air.\nClick OK when finished.",
                       28);
        return 1;
    // From here the lines are out of their bottles, so each fill and empty cycle moves air: flush,
    // then reagent, then flush again.
    case 28: case 29:
        actions.valvesRow(state, 28, CPumpProcedures::FLUSH, 30);
        return 1;
    case 30: case 31:
        actions.fillRow(state, 30, FullSyringeMl, 32);
        return 1;
    case 32: case 33:
        actions.valvesRow(state, 32, CPumpProcedures::WASTE, 34);
        return 1;
    case 34: case 35:
        actions.emptyRow(state, 34, actions.refillSpeed(), 36);
        return 1;
    case 36: case 37:
        actions.valvesRow(state, 36, CPumpProcedures::REAGENT, 38);
        return 1;
    case 38: case 39:
        actions.fillRow(state, 38, FullSyringeMl, 40);
        return 1;
    case 40: case 41:
        actions.valvesRow(state, 40, CPumpProcedures::WASTE, 42);
        return 1;
    case 42: case 43:
        actions.emptyRow(state, 42, actions.refillSpeed(), 44);
        return 1;
    case 44: case 45:
        actions.valvesRow(state, 44, CPumpProcedures::FLUSH, 46);
        return 1;
    case 46: case 47:
        actions.fillRow(state, 46, FullSyringeMl, 48);
        return 1;
    case 48: case 49:
        actions.valvesRow(state, 48, CPumpProcedures::WASTE, 50);
        return 1;
    case 50:
        actions.startEmptying();
        state = 51;
        return 1;
    // Emptying ends when emptyingStep reports it is over, or earlier once belowParkVolume holds.
    // In that case stopPumps halts it, leaving each syringe with some volume under 40 ml.
    case 51:
        if (!actions.emptyingStep(actions.refillSpeed())) {
            state = 52;
        } else if (belowParkVolume()) {
            actions.stopPumps();
            state = 52;
        }
        return 1;
    case 52:
        actions.turnValves(Home);
        state = 53;
        return 1;
    case 53:
        if (actions.valvesAt(Home))
            state = FinalState;
        return 1;
    // FinalState is also reached when either box is cancelled, and it journals the same finished
    // line and returns 0 each time it is stepped.
    case FinalState:
        actions.journal("Prepare for Shipping procedure finished.");
        return 0;
    default:
        // 26, the box state and anything above the final state.
        return 1;
    }
}
