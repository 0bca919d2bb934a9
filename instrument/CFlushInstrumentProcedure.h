// Flush Instrument: rinses both pumps with flush solvent and pumps flush solvent through the reactor,
// then empties the rest to waste. Stepped by the main frame's tick in operating mode 17.
#pragma once

#include "instrument/MaintenanceActions.h"
#include "instrument/MaintenanceProcedure.h"

class CFlushInstrumentProcedure final : public MaintenanceProcedure {
public:
    static constexpr qint32 FinalState = 26;

    CFlushInstrumentProcedure(const PlatformServices& services, TInstrumentModule& engine, CQuellantAPI& api,
                              const CConfiguration& configuration, CDataIntegrityJournal& journal);

    // Journals the start; the main frame enters mode 17 afterwards.
    bool Start() override;
    quint8 Step() override;

    qint32 state = 0;
    qint32 reactorFlushSteps = 0;

private:
    MaintenanceActions actions;
};
