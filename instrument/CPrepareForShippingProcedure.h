// Prepare for Storage/Shipping: rinses the instrument with water-methanol and flush solvent, pumps flush
// solvent through the reactor, then blows the lines with air and parks the syringes below 40 ml with
// the valves at HOME. Stepped by the main frame's tick in operating mode 13.
#pragma once

#include "instrument/MaintenanceActions.h"
#include "instrument/MaintenanceProcedure.h"

class CPrepareForShippingProcedure final : public MaintenanceProcedure {
public:
    static constexpr qint32 BoxState = 54;
    static constexpr qint32 FinalState = 55;

    CPrepareForShippingProcedure(const PlatformServices& services, TInstrumentModule& engine, CQuellantAPI& api,
                                 const CConfiguration& configuration, CDataIntegrityJournal& journal);

    // Journals the start; the main frame enters mode 13 afterwards.
    bool Start() override;
    quint8 Step() override;

    qint32 state = 0;
    qint32 reactorFlushSteps = 0;

private:
    // A box with OK and Cancel: OK goes on with `next`, Cancel ends the procedure.
    void instructionBox(const QString& text, int next);
    bool belowParkVolume() const;

    MaintenanceActions actions;
};
