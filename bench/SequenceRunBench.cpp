// How long a sequence of ten 20-minute runs takes to run in virtual time: the run engine, pump
// procedures, USB link and simulator stepped in 50 ms slices with the main frame's one-second tick.
#include "support/EngineRig.h"

#include <benchmark/benchmark.h>

static void TenRunsOfTwentyMinutes(benchmark::State& state)
{
    qint64 virtualSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<EngineRig>();
        rig->connect();
        rig->storeMethod({.name = "M", .runtime = "20", .equilTime = "5", .pump1Flow = "0.5", .pump2Flow = "0.3"});
        rig->storeSequence("S", {{"M", "10"}});
        rig->loadAndEnable("S");
        rig->startSequence();
        state.ResumeTiming();

        const qint64 startMs = rig->rig.env.clock.utcMilliseconds();
        const int ticks = rig->runToEnd(24 * 3600);
        benchmark::DoNotOptimize(ticks);
        virtualSeconds = (rig->rig.env.clock.utcMilliseconds() - startMs) / 1000;
        if (ticks < 0 || rig->engine.iRunsDone != 10)
            state.SkipWithError("the sequence did not finish its ten runs");

        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    state.counters["virtual_s"] = double(virtualSeconds);
}
BENCHMARK(TenRunsOfTwentyMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
