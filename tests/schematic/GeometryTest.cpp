// The schematic's geometry: which gauge segments light and in what colour, the valve port corners and
// colours, the thermometer's pitch and segments, the syringe's level segments and moving marker, and the
// texts the elements show. Expected values are worked out by hand from the drawings' rules.
#include "console/SchematicGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace SchematicGeometry;

namespace {

// Colour index per segment 0-4, left to right: 0 light grey, 1 blue, 2 red.
struct GaugeCase {
    // A value of -1000 marks a pressure that has not been reported yet.
    float pressure;
    std::array<int, 5> colours;
    const char* psiText;
};

TEST(Gauge, SegmentsLightFromTheRightAndTurnRedAtTheScale)
{
    // Reading down the table, a segment is added at 150 and at 250, all five are lit by 450, and
    // from the scale of 500 upward all five turn red. -20 and 1 each light one segment, while 0
    // lights none.
    const GaugeCase cases[] = {
        {-1000.0f, {0, 0, 0, 0, 0}, "N/A"},
        {0.0f, {0, 0, 0, 0, 0}, " 0 psi"},
        {1.0f, {0, 0, 0, 0, 1}, " 1 psi"},
        {149.0f, {0, 0, 0, 0, 1}, "149 psi"},
        {-20.0f, {0, 0, 0, 0, 1}, "-20 psi"},
        {150.0f, {0, 0, 0, 1, 1}, "150 psi"},
        {249.9f, {0, 0, 0, 1, 1}, "250 psi"},
        {250.0f, {0, 0, 1, 1, 1}, "250 psi"},
        {450.0f, {1, 1, 1, 1, 1}, "450 psi"},
        {499.0f, {1, 1, 1, 1, 1}, "499 psi"},
        {500.0f, {2, 2, 2, 2, 2}, "500 psi"},
        {2000.0f, {2, 2, 2, 2, 2}, "2000 psi"},
    };
    for (const GaugeCase& c : cases) {
        SCOPED_TRACE(c.pressure);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(GaugeSegmentColourIndex(k, c.pressure, 500), c.colours[k]) << "segment " << k;
        // At 249.9 the text is rounded to 250 while the segments still show the 150 band, so text
        // and segments may disagree just below a boundary.
        EXPECT_EQ(GaugeText(c.pressure, false), c.psiText);
    }
}

TEST(Gauge, ColoursAndBarText)
{
    EXPECT_EQ(GaugeColour(0), (Rgb {208, 208, 208}));
    EXPECT_EQ(GaugeColour(1), (Rgb {51, 153, 255}));
    EXPECT_EQ(GaugeColour(2), (Rgb {255, 0, 0}));
    // An index outside 0 to 2 falls back to light grey.
    EXPECT_EQ(GaugeColour(9), (Rgb {208, 208, 208}));
    // The bar text converts at 0.069 bar per psi, so 100 psi gives 6.900, always with three
    // decimals.
    EXPECT_EQ(GaugeText(100.0f, true), "6.900 bar");
    EXPECT_EQ(GaugeText(0.0f, true), "0.000 bar");
    EXPECT_EQ(GaugeText(-1000.0f, true), "N/A");
}

TEST(Gauge, AScaleOfOneHundredLightsByItsOwnFifths)
{
    // S / 10 is a whole-number division: 10 for a scale of 100.
    EXPECT_EQ(GaugeLitCount(30.0f, 100), 2);
    EXPECT_EQ(GaugeLitCount(29.0f, 100), 1);
    // At a scale of 100, a pressure of 100 already turns segment 0 red.
    EXPECT_EQ(GaugeSegmentColourIndex(0, 100.0f, 100), 2);
}

TEST(Gauge, ValuesThatAreNotNumbersOrHugeStayDefined)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN pressure still lights one segment, and huge values saturate at the int limits instead
    // of overflowing, just as truncate does.
    EXPECT_EQ(GaugeLitCount(nan, 500), 1);
    EXPECT_EQ(GaugeLitCount(1e30f, 500), std::numeric_limits<int>::max());
    EXPECT_EQ(GaugeLitCount(-1e30f, 500), std::numeric_limits<int>::min());
    // A scale of 0 (a broken setting) turns every reported pressure of 0 or more red.
    EXPECT_EQ(GaugeSegmentColourIndex(2, 10.0f, 0), 2);
}

TEST(Gauge, SegmentTopsFollowTheArc)
{
    // Top of the left and right edge of each segment.
    const int tops[5][2] = {{0, 17}, {22, 36}, {41, 53}, {57, 68}, {71, 81}};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // The corners run bottom-left, top-left, top-right, bottom-right. Segments sit 17 px apart
        // and are 13 px wide on a common bottom at y 80; for example, segment 2 spans x 34 to 47.
        const auto corners = GaugeSegmentCorners(k);
        EXPECT_EQ(corners[0], QPoint(17 * k, 80));
        EXPECT_EQ(corners[1], QPoint(17 * k, tops[k][0]));
        EXPECT_EQ(corners[2], QPoint(17 * k + 13, tops[k][1]));
        EXPECT_EQ(corners[3], QPoint(17 * k + 13, 80));
    }
}

TEST(Valve, PortCorners)
{
    const std::array<QPoint, 4> expected[6] = {
        {QPoint(1, 33), QPoint(16, 17), QPoint(25, 26), QPoint(9, 41)},
        {QPoint(29, 13), QPoint(51, 13), QPoint(51, 26), QPoint(29, 26)},
        {QPoint(64, 17), QPoint(79, 32), QPoint(69, 41), QPoint(53, 25)},
        {QPoint(79, 80), QPoint(63, 95), QPoint(53, 85), QPoint(68, 69)},
        {QPoint(51, 99), QPoint(29, 99), QPoint(28, 86), QPoint(50, 85)},
        {QPoint(18, 96), QPoint(2, 80), QPoint(11, 70), QPoint(26, 85)},
    };
    // Ports are numbered 1 to 6, hence the port - 1 index into the table.
    for (int port = 1; port <= 6; ++port)
        EXPECT_EQ(ValvePortCorners(port), expected[port - 1]) << "port " << port;
}

TEST(Valve, PortColoursAndNamesByPosition)
{
    constexpr Rgb G = SchematicColour::Green, K = SchematicColour::Black, D = SchematicColour::DarkGrey,
                  R = SchematicColour::Red;
    struct Case {
        int position;
        const char* name;
        std::array<Rgb, 6> ports;
    };
    // Each named position lights two neighbouring ports green. 3, 6 and out-of-range positions
    // read LOST in black, while 8 reads LOST with every port red, and 7 is N/A in dark grey.
    const Case cases[] = {
        {0, "HOME", {K, K, K, K, K, K}},
        {1, "REAGENT", {K, K, K, K, G, G}},
        {2, "FLUSH", {K, K, K, G, G, K}},
        {3, "LOST", {K, K, K, K, K, K}},
        {4, "WASTE", {K, G, G, K, K, K}},
        {5, "REACTOR", {G, G, K, K, K, K}},
        {6, "LOST", {K, K, K, K, K, K}},
        {7, "N/A", {D, D, D, D, D, D}},
        {8, "LOST", {R, R, R, R, R, R}},
        {-3, "LOST", {K, K, K, K, K, K}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(ValvePositionName(c.position), c.name);
        for (int port = 1; port <= 6; ++port)
            EXPECT_EQ(ValvePortColour(port, c.position), c.ports[port - 1]) << "port " << port;
    }
}

TEST(Thermometer, PitchAndSegmentBoxes)
{
    // A count of 0 gives a pitch of 0 rather than dividing by zero.
    EXPECT_EQ(ThermometerPitch(7), 12);
    EXPECT_EQ(ThermometerPitch(13), 6);
    EXPECT_EQ(ThermometerPitch(0), 0);
    // Segment 0 at the bottom: m = 13 + n * q.
    EXPECT_EQ(ThermometerSegmentRect(7, 0), QRect(25, 92, 8, 5));
    // Segments climb by one pitch each; for example, 92 - 6 × 12 = 20 for the top of seven
    // segments.
    EXPECT_EQ(ThermometerSegmentRect(7, 6), QRect(25, 20, 8, 5));
    EXPECT_EQ(ThermometerSegmentRect(13, 0), QRect(25, 86, 8, 5));
    EXPECT_EQ(ThermometerSegmentRect(13, 12), QRect(25, 14, 8, 5));
}

TEST(Thermometer, RedSegmentsByTemperature)
{
    struct Case {
        int segments;
        int top;
        float temperature;
        int red; // segments lit from the bottom
    };
    const Case cases[] = {
        {7, 75, 30.0f, 1},     // the scale starts at 30 °C
        {7, 75, 75.0f, 7},
        {7, 75, -1000.0f, 0},
        {7, 75, 29.0f, 0},
        {7, 75, 35.5f, 1},     // 45 / 7 = 6.43 is above 35.5 + 0.5 - 30 = 6
        {7, 75, 36.0f, 2},
        {13, 130, 130.0f, 13},
        {13, 130, 60.0f, 4},   // 100 * 4 / 13 = 30.8 > 30.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.segments << " segments at " << c.temperature);
        for (int i = 0; i < c.segments; ++i)
            EXPECT_EQ(ThermometerSegmentLit(c.segments, i, c.top, c.temperature), i < c.red) << "segment " << i;
    }
    EXPECT_EQ(TemperatureText(-1000.0f), "N/A");
    // The temperature text is padded to two characters, as " 5" shows.
    EXPECT_EQ(TemperatureText(37.4f), "37");
    EXPECT_EQ(TemperatureText(5.0f), " 5");
}

TEST(Syringe, LevelCount)
{
    struct Case {
        float position;
        int volume;
        int levels;
    };
    // At a volume of 70, 5 ml makes one level and 70 ml fills all 14, with 85 ml still capped at
    // 14. NaN and the unreported -1000 both give an empty barrel.
    const Case cases[] = {
        {35.0f, 70, 7}, {70.0f, 70, 14}, {85.0f, 70, 14}, {0.0f, 70, 0}, {-1000.0f, 70, 0}, {4.9f, 70, 1},
        {4.8f, 70, 0}, {35.0f, 50, 10}, {85.0f, 50, 20},  // the fill is limited to 70 ml, not to the pump volume
        {35.0f, 0, 0},                                   // a pump volume of 0 shows an empty barrel
        {std::numeric_limits<float>::quiet_NaN(), 70, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyringeLevelCount(c.position, c.volume), c.levels) << c.position << " ml of " << c.volume;
}

TEST(Syringe, MarkerSteps)
{
    struct Case {
        const char* name;
        int motion;
        int levels;
        std::vector<int> steps; // from -1, one paint each
    };
    const Case cases[] = {
        {"refilling wraps to the tip", 0, 3, {0, 1, 2, 0, 1}},
        {"emptying wraps to the plunger", 1, 3, {2, 1, 0, 2}},
        {"emptying a single segment", 1, 1, {1, 0, 1, 0}},
        {"stopped", 2, 7, {-1, -1}},
        {"refilling an empty barrel", 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A step of -1 is the hidden marker that every pump starts with.
        int step = -1;
        std::vector<int> seen;
        for (size_t i = 0; i < c.steps.size(); ++i)
            seen.push_back(step = NextSyringeStep(step, c.motion, c.levels));
        EXPECT_EQ(seen, c.steps);
    }
    // A pump that stops hides its marker at once.
    EXPECT_EQ(NextSyringeStep(4, 2, 7), -1);
}

TEST(Syringe, LevelSegmentColours)
{
    // n = 7 levels; 2 orange reagent, 1 blue, 0 dark grey.
    struct Case {
        const char* name;
        bool known;
        int step;
        bool flushSelected;
        bool flushMethod;
        std::array<int, 14> colours;
    };
    // With 7 levels, segments 0 to 6 are reagent and 7 to 13 blue. The marker step turns one
    // segment dark grey, even in the blue part, and a selected flush shows all blue but keeps the
    // marker. Under a flush method no marker is drawn even at step 2, and a lost position greys
    // everything.
    const Case cases[] = {
        {"reagent", true, -1, false, false, {2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1}},
        {"marker", true, 3, false, false, {2, 2, 2, 0, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1}},
        {"marker in the empty part", true, 9, false, false, {2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 1, 1, 1, 1}},
        {"flush selected", true, 2, true, false, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"flush method", true, -1, false, true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"position lost", false, 3, true, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(LevelSegmentColourIndex(i, c.known, c.step, c.flushSelected, 7, c.flushMethod), c.colours[i])
                << "segment " << i;
    }
    EXPECT_EQ(LevelColour(1), SchematicColour::Blue);
    EXPECT_EQ(LevelColour(2), SchematicColour::Orange);
    EXPECT_EQ(LevelColour(0), SchematicColour::DarkGrey);
}

TEST(Syringe, SegmentSizesPlungerAndTexts)
{
    // The argument scales the 8 × 22 box as a percentage and truncates; for example, 90 gives 7.2
    // × 19.8, which becomes 7 × 19.
    EXPECT_EQ(LevelSegmentRect(100), QRect(0, 0, 8, 22));
    EXPECT_EQ(LevelSegmentRect(90), QRect(0, 0, 7, 19));
    EXPECT_EQ(LevelSegmentRect(80), QRect(0, 0, 6, 17));
    EXPECT_EQ(LevelSegmentOrigin(0), QPoint(5, 53));
    // Segment origins are 10 px apart: 5 + 13 × 10 = 135.
    EXPECT_EQ(LevelSegmentOrigin(13), QPoint(135, 53));
    const auto plunger = PlungerPolygon(7);
    // The plunger starts right after the last filled level, 5 + 7 × 10 = 75, and the polygon is
    // closed by repeating its first point at index 8.
    EXPECT_EQ(plunger[0], QPoint(75, 53));
    EXPECT_EQ(plunger[1], QPoint(83, 51));
    EXPECT_EQ(plunger[3], QPoint(160, 60));
    EXPECT_EQ(plunger[7], QPoint(75, 75));
    EXPECT_EQ(plunger[8], plunger[0]);

    EXPECT_EQ(SyringeVolumeText(85.0f), "85");
    // The volume is rounded to a whole millilitre, while the flow keeps two decimals.
    EXPECT_EQ(SyringeVolumeText(34.6f), "35");
    // Before the first status report the position is -1000, shown like every other unreported value.
    EXPECT_EQ(SyringeVolumeText(-1000.0f), "N/A");
    EXPECT_EQ(SyringeFlowText(-1000.0f), "N/A");
    EXPECT_EQ(SyringeFlowText(1.5f), "1.50");
    EXPECT_EQ(SyringeFlowText(0.0f), "0.00");
}

TEST(Truncation, OutOfRangeValues)
{
    // truncate cuts toward zero, maps NaN to 0 and clamps values outside the int range to its
    // limits.
    EXPECT_EQ(truncate(2.9), 2);
    EXPECT_EQ(truncate(-2.9), -2);
    EXPECT_EQ(truncate(std::nan("")), 0);
    EXPECT_EQ(truncate(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(truncate(-1e300), std::numeric_limits<int>::min());
}

}
