// The schematic's paint into its 700 x 480 back buffer: a refresh with nothing changed, a refresh with
// one syringe moving, and a full repaint. Run under the offscreen platform (QT_QPA_PLATFORM=offscreen).
#include "console/SchematicValues.h"
#include "console/CScreenInstrument.h"
#include "console/ui/SchematicRenderer.h"

#include "support/InstrumentRig.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// A schematic on an instrument model, with a banner that stays.
struct Schematic {
    Schematic() { screen.ShowBanner("INSTRUMENT CONNECTED AND READY", -1); }
    InstrumentRig rig {false};
    // Members are built in declaration order, so the rig must stay above the screen and the screen
    // above the renderer, each built from the one before it.
    CScreenInstrument screen {rig.env.clock, rig.model.statusBarText};
    SchematicRenderer renderer {screen};
};

// One fixed scene for all three benchmarks, so their figures describe the same picture.
SchematicValues values()
{
    SchematicValues v;
    v.pumps[0] = {120.0f, 1.0f, 42.0f, true, 2, false};
    v.pumps[1] = {80.0f, 0.5f, 61.0f, true, 2, false};
    v.valves = {5, 5};
    v.column = {40.0f, 40.2f, true};
    v.reactor = {100.0f, 99.6f, true};
    return v;
}

const QSize Size(700, 480);

void BM_RefreshNothingChanged(benchmark::State& state)
{
    Schematic schematic;
    SchematicRenderer& renderer = schematic.renderer;
    const SchematicValues v = values();
    // A full repaint and one refresh before timing, so the loop measures only refreshes over an
    // already drawn buffer.
    renderer.RepaintSchematic(v, Size);
    renderer.PaintSchematic(v);
    qint64 pixels = 0;
    for (auto _ : state) {
        // The area of each rectangle drawn is summed; kAvgIterations divides the total by the
        // iteration count, so 5,000 pixels over 10 refreshes reports 500.
        const QRegion drawn = renderer.PaintSchematic(v);
        for (const QRect& r : drawn)
            pixels += qint64(r.width()) * r.height();
    }
    state.counters["pixels drawn per refresh"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_RefreshOneSyringeMoving(benchmark::State& state)
{
    Schematic schematic;
    SchematicRenderer& renderer = schematic.renderer;
    SchematicValues v = values();
    renderer.RepaintSchematic(v, Size);
    renderer.PaintSchematic(v);
    // Changed after the warm-up paint, so every timed refresh sees the first pump in motion.
    v.pumps[0].motion = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.PaintSchematic(v));
}
BENCHMARK(BM_RefreshOneSyringeMoving)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state)
{
    Schematic schematic;
    SchematicRenderer& renderer = schematic.renderer;
    const SchematicValues v = values();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.RepaintSchematic(v, Size));
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    // A platform already set in the environment is kept; otherwise offscreen is set, and it has to
    // be set before the QGuiApplication is built.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
