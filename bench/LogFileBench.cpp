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

// One log call per iteration, the clock a millisecond on each time as in a busy run.
template <typename Write>
void measure(benchmark::State& state, Write write)
{
    OpenLog fixture;
    for (auto _ : state) {
        write(fixture.log);
        fixture.env.clock.advanceMilliseconds(1);
    }
    state.SetItemsProcessed(state.iterations());
}

void logTextLine(benchmark::State& state)
{
    const char* text = "Enqueued command GetStatus; pump 1 position 35.250 ml, pressure 112 psi";
    measure(state, [&](CLogFile& log) { log.Log(text); });
}
BENCHMARK(logTextLine);

void logWideLine(benchmark::State& state)
{
    const QString text = QStringLiteral("#Menu: Sequence->Start Sequence; method \u00e9lution A");
    measure(state, [&](CLogFile& log) { log.Log(text); });
}
BENCHMARK(logWideLine);

void logHexReport(benchmark::State& state)
{
    const unsigned char report[65] = {0, 5, 1, 0x20, 0x33, 0x7F, 0x10, 0, 0x44, 0x12, 0x34, 0x56};
    measure(state, [&](CLogFile& log) { log.LogHex(report, "In", 65); });
}
BENCHMARK(logHexReport);

}

BENCHMARK_MAIN();
