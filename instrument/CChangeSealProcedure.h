// Change Seal: flushes both pumps, empties them of liquid by drawing air through the flush line taken
// out of its bottle, and leaves them ready for the operator to change the seals. Stepped by the main
// frame's tick in operating mode 18.
#pragma once

#include "instrument/MaintenanceActions.h"
#include "instrument/MaintenanceProcedure.h"

class CChangeSealProcedure final : public MaintenanceProcedure {
public:
    // The state of every box: while a box is open the tick finds the procedure here.
    static constexpr qint32 BoxState = 10;
    static constexpr qint32 FinalState = 9;

    CChangeSealProcedure(const PlatformServices& services, TInstrumentModule& engine, CQuellantAPI& api,
                         const CConfiguration& configuration, CDataIntegrityJournal& journal);

    // The main frame has entered mode 18 already.
    bool Start() override;
    quint8 Step() override;

    qint32 state = 0;

private:
    MaintenanceActions actions;
};
