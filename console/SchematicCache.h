// What the schematic remembers between paints: the values each gauge, valve and panel was last drawn
// with, and the position of each syringe's moving marker. The change tests decide which elements a timer
// refresh redraws; they read the schematic's flag that says whether a whole picture has been painted
// since the last full repaint.
#pragma once

#include <array>
#include <optional>
#include <utility>

class SchematicCache {
public:
    explicit SchematicCache(const bool& painted) : painted(painted) {}

    // Each test returns true when the element must be drawn. Before a whole picture has been painted
    // every test returns true and leaves its cache alone, so a full repaint stores nothing.
    bool PressureChanged(int pump, float pressure);
    bool ValveChanged(int valve, int position);
    bool ColumnChanged(float setpoint, float temperature);
    bool ReactorChanged(float setpoint, float temperature);

    // Moves pump 1's or 2's marker one segment for the pump's motion and level count; returns it (-1
    // when the pump is not moving).
    int AdvanceSyringe(int pump, int motion, int levelCount);
    int syringeStepOf(int pump) const { return pump == 1 || pump == 2 ? syringeStep[pump - 1] : -1; }

    int sizePercent = 100;

private:
    using Pair = std::pair<float, float>;
    static bool pairChanged(std::optional<Pair>& cache, float setpoint, float temperature);

    const bool& painted;
    std::array<int, 2> syringeStep {-1, -1};
    std::array<std::optional<float>, 2> pressureCache;
    std::array<std::optional<int>, 2> valveCache;
    std::optional<Pair> columnCache;
    std::optional<Pair> reactorCache;
};
