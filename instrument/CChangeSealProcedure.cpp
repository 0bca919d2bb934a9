// The Change Seal procedure, one case per state in the order of its table.
#include "instrument/CChangeSealProcedure.h"

#include "instrument/CPumpProcedures.h"
#include "instrument/TInstrumentModule.h"

namespace {
// Air drawn into each syringe once the flush line is out of its bottle.
constexpr float AirFillMl = 65.0f;
} // namespace

CChangeSealProcedure::CChangeSealProcedure(const PlatformServices& services, TInstrumentModule& engine,
                                           CQuellantAPI& api, const CConfiguration& configuration,
                                           CDataIntegrityJournal& journal)
    : actions(services, engine, api, configuration, journal)
{
}

bool CChangeSealProcedure::Start()
{
    // Each run starts at the confirmation box and reports success.
    state = 0;
    return true;
}

quint8 CChangeSealProcedure::Step()
{
    switch (state) {
    case 0: {
        // While the modal box is open, a tick finds BoxState and falls to default, which does
        // nothing.
        state = BoxState;
        const MbAnswer answer = actions.ask(
            "You requested Change Seal Procedure.\n\nThis procedure requires special training. Please, follow "
            "step-by-step instructions.\n\nDo you want to continue?",
            "Please, confirm", MbButtons::YesNo, MbAnswer::No);
        // Any answer but Yes goes to FinalState, which journals the finish on the next step
        // without touching the pumps.
        state = answer == MbAnswer::Yes ? 1 : FinalState;
        return 1;
    }
    case 1:
        actions.engine.StartFlushBothPumps();
        actions.journal("Seal Change procedure started.");
        state = 2;
        return 1;
    case 2:
        // The state stays 2 while FlushPumpsStep returns true; the flush is stepped once a tick
        // until it reports false.
        if (!actions.engine.FlushPumpsStep())
            state = 4;
        return 1;
    case 4:
        actions.turnValves(CPumpProcedures::FLUSH);
        state = 5;
        return 1;
    case 5:
        // Polled each tick until the valves reach FLUSH, then on to the instruction box in state
        // 3.
        if (actions.valvesAt(CPumpProcedures::FLUSH))
            state = 3;
        return 1;
    case 3: {
        state = BoxState;
        const MbAnswer answer = actions.ask("The pump needs to dispense all the liquid from the syringe.\nPlease "
                                            "remove the flush line from the bottle. Click OK when ready.",
                                            "Instructions", MbButtons::OkCancel, MbAnswer::Ok);
        // Cancel skips the air fill and goes straight to FinalState.
        state = answer == MbAnswer::Ok ? 6 : FinalState;
        return 1;
    }
    case 6:
        // Draws 65 ml of air into each syringe; state 7 then polls fillDone each tick.
        actions.startFill(AirFillMl);
        state = 7;
        return 1;
    case 7:
        if (actions.fillDone())
            state = 8;
        return 1;
    case 8:
        state = BoxState;
        actions.ask("The pumps are now ready for seal change.\nPlease follow procedure in the operating manual.",
                    "Instructions", MbButtons::Ok, MbAnswer::Ok);
        // This box's answer is not used; the procedure ends either way.
        state = FinalState;
        return 1;
    case FinalState:
        actions.journal("Change Seal procedure finished.");
        // This is the only state that returns 0, which tells the caller the procedure is over;
        // every other state returns 1.
        return 0;
    default:
        // The box state, and any state a box may leave behind.
        return 1;
    }
}
