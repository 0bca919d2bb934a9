// Choosing between hidapi and the simulated instrument.
#include "sim/HidBackendChoice.h"

#include "platform/HidApiBackend.h"
#include "sim/SimulatedHidBackend.h"

std::unique_ptr<HidBackend> chooseHidBackend(const Clock& clock)
{
    if (SimulatedHidBackend::requestedByEnvironment())
        return SimulatedHidBackend::createStandalone(clock);
    return std::make_unique<HidApiBackend>();
}
