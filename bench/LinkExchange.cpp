// CPU time of one exchange of the USB link against the simulated instrument: a status request written,
// the answer read, logged and decoded into the model. The exchange timer leaves it 50 ms.
#include "support/InstrumentRig.h"

#include <benchmark/benchmark.h>

namespace {

// One status exchange per iteration; `search` takes the link down first, so each exchange also lists
// and opens the device as after a lost answer.
void exchanges(benchmark::State& state, bool search)
{
    InstrumentRig rig(false);
    rig.model.sendGetStatus();
    rig.advance(InstrumentRig::SliceMs);
    if (!rig.model.link.IsConnected()) {
        state.SkipWithError("the simulator was not found");
        return;
    }
    qint64 iterations = 0;
    for (auto _ : state) {
        if (search)
            rig.model.link.MyDeviceDetected = false;
        rig.model.sendGetStatus();
        rig.model.link.USBCommunicationsTask();
        rig.env.clock.advanceMilliseconds(InstrumentRig::SliceMs);
        // The captured log would grow without bound.
        if (++iterations % 1024 == 0)
            rig.capture.lines.clear();
    }
    state.counters["connected"] = rig.model.link.IsConnected() ? 1 : 0;
    state.counters["queued at end"] = rig.model.link.CommandQueue.count();
}

} // namespace

static void BM_StatusExchange(benchmark::State& state)
{
    exchanges(state, false);
}
BENCHMARK(BM_StatusExchange)->Unit(benchmark::kMicrosecond);

static void BM_StatusExchangeWithSearch(benchmark::State& state)
{
    exchanges(state, true);
}
BENCHMARK(BM_StatusExchangeWithSearch)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
