// A guided maintenance procedure (Change Seal, Storage/Shipping, Flush Instrument) as the main frame
// drives it: started by its menu command, stepped once a tick in its own operating mode.
#pragma once

#include <QtGlobal>

class MaintenanceProcedure {
public:
    virtual ~MaintenanceProcedure() = default;
    // Resets the procedure to its first state; true when it may run.
    virtual bool Start() = 0;
    // One step; 0 when the procedure is over, nonzero while it runs.
    virtual quint8 Step() = 0;
};
