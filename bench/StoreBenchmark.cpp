// How long the method store takes on a real registry file: a method with 100 timetable rows stored
// and loaded, and the names of 1,000 stored methods listed.
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

namespace {

// The settings object, the log and the journal (off, as on a fresh installation) over a temporary
// registry file.
struct World {
    TestEnvironment env;
    CConfiguration configuration {env.services, log};
    CLogFile log {env.services, configuration};
    CDataIntegrityJournal journal {env.services, configuration, log};

    CMethodRegistry store() { return CMethodRegistry(env.services, configuration, journal); }
};

void fillMethod(CMethod& m, const QString& name, int rows)
{
    m.MethodName = name;
    m.ColumnT = "40";
    m.ReactorT = "130";
    m.Runtime = "25";
    m.EquilTime = "5";
    m.Pump1Flow = "0.3";
    m.Pump2Flow = "0.15";
    // Half the rows in each timetable.
    for (int i = 0; i < rows / 2; ++i) {
        m.PumpTimeTT.texts << QString::number(i);
        m.Pump1FlowTT.texts << "0.3";
        m.Pump2FlowTT.texts << "0.15";
        m.ColumnTimeTT.texts << QString::number(i);
        m.ColumnTempTT.texts << "45.5";
    }
}

void BM_StoreMethod100Rows(benchmark::State& state)
{
    World w;
    CMethod m;
    fillMethod(m, "Benchmark", 100);
    for (auto _ : state)
        if (!w.store().StoreMethodRecord(m))
            state.SkipWithError("store failed");
}
BENCHMARK(BM_StoreMethod100Rows)->Unit(benchmark::kMillisecond);

void BM_LoadMethod100Rows(benchmark::State& state)
{
    World w;
    CMethod m;
    fillMethod(m, "Benchmark", 100);
    w.store().StoreMethodRecord(m);
    for (auto _ : state) {
        CMethod back;
        back.MethodName = "Benchmark";
        if (!w.store().LoadMethodRecord(back) || back.PumpTimeTT.texts.size() != 50)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadMethod100Rows)->Unit(benchmark::kMillisecond);

void BM_List1000Methods(benchmark::State& state)
{
    World w;
    for (int i = 0; i < 1000; ++i) {
        CMethod m;
        fillMethod(m, QString::asprintf("Method %04d", i), 0);
        w.store().StoreMethodRecord(m);
    }
    for (auto _ : state) {
        QStringList names;
        w.store().ListMethodNames(names);
        if (names.size() != 1000)
            state.SkipWithError("list incomplete");
    }
}
BENCHMARK(BM_List1000Methods)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
