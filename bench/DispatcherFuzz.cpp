// The long fuzz of the response dispatcher: a million random 65-byte reports and more, each on the heap
// by itself. Build with -DVEXA_SANITIZE=ON -DVEXA_BENCHMARKS=ON and run by hand; any read past a report
// or undefined behaviour stops it.
#include "instrument/RandomReports.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

namespace {
// The log and the settings refer to each other; both only keep the reference at construction.
struct Instrument {
    TestEnvironment env;
    CLogFile log {env.services, configuration};
    CConfiguration configuration {env.services, log};
    CQuellantAPI model {env.services, log, configuration};
};
} // namespace

static void BM_DispatchRandomReports(benchmark::State& state)
{
    Instrument instrument;
    CQuellantAPI& model = instrument.model;
    model.initInstrumentAPI();
    RandomReports reports(20260615);
    qint64 lines = 0;
    instrument.log.addLineObserver([&lines](const QString&) { ++lines; });

    for (auto _ : state)
        reports.dispatch(model, 1);

    state.SetItemsProcessed(state.iterations());
    state.counters["log lines"] = double(lines);
    state.counters["queued at end"] = model.link.CommandQueue.count();
}
BENCHMARK(BM_DispatchRandomReports)->Iterations(1'000'000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
