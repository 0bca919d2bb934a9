// The Flush Instrument procedure, one case (or pair of cases) per row of its table.
#include "instrument/CFlushInstrumentProcedure.h"

#include "instrument/CPumpProcedures.h"

namespace {
// The first refill takes 10 ml to rinse the pumps; the second, at state 15, takes the full 70 ml
// syringe volume.
constexpr float RinseFillMl = 10.0f;
constexpr float FullSyringeMl = 70.0f;
} // namespace

CFlushInstrumentProcedure::CFlushInstrumentProcedure(const PlatformServices& services, TInstrumentModule& engine,
                                                     CQuellantAPI& api, const CConfiguration& configuration,
                                                     CDataIntegrityJournal& journal)
    : actions(services, engine, api, configuration, journal)
{
}

bool CFlushInstrumentProcedure::Start()
{
    state = 0;
    actions.journal("Instrument Flush procedure started.");
    return true;
}

quint8 CFlushInstrumentProcedure::Step()
{
    // Step returns 1 while the procedure runs and 0 once it ends; state 0 only moves to 1, so the
    // first tick does nothing else.
    switch (state) {
    case 0:
        state = 1;
        return 1;
    // Each row spans two states sharing one call, which gets the current state, the row's first
    // state (1) and the state after the row (3); this case leaves state unchanged, so any move on
    // to 3 comes from valvesRow.
    case 1: case 2:
        actions.valvesRow(state, 1, CPumpProcedures::WASTE, 3);
        return 1;
    case 3: case 4:
        actions.emptyRow(state, 3, actions.refillSpeed(), 5);
        return 1;
    case 5: case 6:
        actions.valvesRow(state, 5, CPumpProcedures::FLUSH, 7);
        return 1;
    case 7: case 8:
        actions.fillRow(state, 7, RinseFillMl, 9);
        return 1;
    case 9: case 10:
        actions.valvesRow(state, 9, CPumpProcedures::WASTE, 11);
        return 1;
    case 11: case 12:
        actions.emptyRow(state, 11, actions.refillSpeed(), 13);
        return 1;
    case 13: case 14:
        actions.valvesRow(state, 13, CPumpProcedures::FLUSH, 15);
        return 1;
    case 15: case 16:
        actions.fillRow(state, 15, FullSyringeMl, 17);
        return 1;
    case 17: case 18:
        actions.valvesRow(state, 17, CPumpProcedures::REACTOR, 19);
        return 1;
    // reactorFlushSteps is a member because it must survive between ticks; the same field goes to
    // the start and to each reactorFlushOver check.
    case 19:
        actions.startReactorFlush(reactorFlushSteps);
        state = 20;
        return 1;
    case 20:
        if (actions.reactorFlushOver(reactorFlushSteps))
            state = 21;
        return 1;
    case 21: case 22:
        actions.valvesRow(state, 21, CPumpProcedures::WASTE, 23);
        return 1;
    case 23: case 24:
        actions.emptyRow(state, 23, actions.refillSpeed(), 25);
        return 1;
    // 25 is the last row's follow-up state, so it journals success, parks at FinalState and
    // returns 0.
    case 25:
        state = FinalState;
        actions.journal("Flush Instrument procedure was finished successfully.");
        return 0;
    case FinalState:
        // Only a step after the end gets here: the main frame leaves mode 17 on the first 0.
        actions.journal("Flush Instrument procedure was stopped.");
        return 0;
    // Any state not listed keeps the procedure running without changing state.
    default:
        return 1;
    }
}
