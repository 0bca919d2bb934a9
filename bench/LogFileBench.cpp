// Lines per second that the diagnostic log writes into a real file in a temporary folder.
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

namespace {

struct OpenLog {
    OpenLog() { log.open(); }
    TestEnvironment env;
    CConfiguration config {env.services, log};
    CLogFile log {env.services, config};
};

void logTextLine(benchmark::State& state)
{
    OpenLog fixture;
    const char* text = "Enqueued command GetStatus; pump 1 position 35.250 ml, pressure 112 psi";
    for (auto _ : state) {
        fixture.log.Log(text);
        fixture.env.clock.advanceMilliseconds(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(logTextLine);

void logWideLine(benchmark::State& state)
{
    OpenLog fixture;
    const QString text = QStringLiteral("#Menu: Sequence->Start Sequence; method \u00e9lution A");
    for (auto _ : state) {
        fixture.log.Log(text);
        fixture.env.clock.advanceMilliseconds(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(logWideLine);

void logHexReport(benchmark::State& state)
{
    OpenLog fixture;
    unsigned char report[65] = {0, 5, 1, 0x20, 0x33, 0x7F, 0x10, 0, 0x44, 0x12, 0x34, 0x56};
    for (auto _ : state) {
        fixture.log.LogHex(report, "In", 65);
        fixture.env.clock.advanceMilliseconds(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(logHexReport);

}

BENCHMARK_MAIN();
