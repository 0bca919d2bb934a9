// The schematic's element geometry.
#include "console/SchematicGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SchematicGeometry {

namespace {

// Pi as the valve drawing takes it, so the port corners land on the same pixels.
constexpr double ValvePi = 3.1415926535;

// Port k: its start point and its angle in quarter turns of a right angle (eighths of a full turn).
struct PortStart {
    QPoint start;
    int eighths;
};
constexpr std::array<PortStart, 6> PortStarts {{
    {{1, 33}, -1}, {{29, 13}, 0}, {{64, 17}, 1}, {{79, 80}, 3}, {{51, 99}, 4}, {{18, 96}, 5},
}};

}

// Truncates first, then clamps as a double, so the cast only ever sees a value inside int's range;
// both limits convert to doubles exactly.
int truncate(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), low, high));
}

// e is h + c truncated and then halved by integer division. For d 0 and h 80: c is about 502.79, e
// is 582 / 2 = 291, the second root is about 211.94, and 80 - 79.06 truncates to 0.
int GaugeArcOffset(int d, int h)
{
    const double c = std::sqrt(259200.0 - double(h) * h);
    const int e = truncate(h + c) / 2;
    return truncate(h - (e - std::sqrt(129600.0 - double(d - e) * (d - e))));
}

int GaugeLitCount(float pressure, int scale)
{
    // scale / 10 is integer division. Pressure 250 on scale 500 gives 5 * 300 / 500 = 3; pressure
    // 10 gives 0.6, which truncates to 0 and is raised to 1 below, so any non-zero pressure lights
    // a segment.
    int lit = truncate(5.0f * (pressure + float(scale / 10)) / float(scale));
    if (lit == 0 && pressure != 0.0f)
        lit = 1;
    return lit;
}

int GaugeSegmentColourIndex(int segment, float pressure, int scale)
{
    // At or above full scale all segments are red. Otherwise a lit count of 3 lights segments 2-4,
    // and a negative count, such as -9 for the NotReported pressure on scale 500, lights none.
    if (pressure >= float(scale))
        return 2;
    // Segment 4 - i is drawn i-th, so the lit ones are those at the right end.
    return 4 - segment < GaugeLitCount(pressure, scale) ? 1 : 0;
}

Rgb GaugeColour(int index)
{
    switch (index) {
    case 1:
        return SchematicColour::Blue;
    case 2:
        return SchematicColour::Red;
    default:
        return SchematicColour::LightGrey;
    }
}

std::array<QPoint, 4> GaugeSegmentCorners(int segment)
{
    // Segments are 13 wide at a 17-pixel pitch, so segment 4 spans x 68 to 81. The bottom sits at
    // y 80 and the top follows the arc offset for height 80.
    const int left = 17 * segment;
    const int right = left + 13;
    return {QPoint(left, 80), QPoint(left, GaugeArcOffset(left, 80)), QPoint(right, GaugeArcOffset(right, 80)),
            QPoint(right, 80)};
}

QString GaugeText(float pressure, bool inBar)
{
    if (pressure == NotReported)
        return "N/A";
    // printf rounds where truncate does not: 100 psi shows "6.900 bar", and 99.6 psi shows "100
    // psi".
    if (inBar)
        return QString::asprintf("%1.3lf bar", pressure * 0.069);
    return QString::asprintf("%2.0lf psi", double(pressure));
}

int SyringeLevelCount(float position, int pumpVolume)
{
    // A pump volume that is not positive (a broken setting) shows an empty barrel rather than dividing by
    // zero. The fill is limited to 70 ml whatever the configured pump volume.
    if (pumpVolume <= 0)
        return 0;
    // A NotReported position clamps to 0. For 35 ml on a 70 ml pump, 14.5 * 35 / 70 = 7.25 gives 7
    // segments.
    const float limited = std::clamp(position, 0.0f, 70.0f);
    return truncate(14.5 * limited / pumpVolume);
}

int NextSyringeStep(int step, int motion, int levelCount)
{
    switch (motion) {
    case 0: // refilling: the marker runs towards the plunger and starts again at the tip
        ++step;
        // With a level count of 7, step 6 wraps to 0; a count of 0 holds the marker at 0.
        return step >= levelCount ? 0 : step;
    case 1: // emptying: the marker runs towards the tip and starts again at the plunger
        --step;
        // With a count of 7, step 0 wraps to 6; a count of 1 wraps to 1, and a count of 0 gives
        // -1.
        if (step < 0)
            return levelCount == 1 ? 1 : levelCount - 1;
        return step;
    default:
        return -1;
    }
}

int LevelSegmentColourIndex(int segment, bool known, int step, bool flushSelected, int levelCount, bool flushMethod)
{
    // The checks run in priority order. With count 7, step 3 and no flush, segments 0-2 and 4-6
    // are orange, 3 is grey and 7-13 are blue.
    if (!known || segment == step)
        return 0;
    if (flushSelected)
        return 1;
    if (segment < levelCount && !flushMethod)
        return 2;
    return 1;
}

Rgb LevelColour(int index)
{
    switch (index) {
    case 1:
        return SchematicColour::Blue;
    case 2:
        return SchematicColour::Orange;
    default:
        return SchematicColour::DarkGrey;
    }
}

QRect LevelSegmentRect(int sizePercent)
{
    // Integer division: 150 percent gives 12 x 33.
    return gdiRect(0, 0, sizePercent * 8 / 100, sizePercent * 22 / 100);
}

QPoint LevelSegmentOrigin(int segment)
{
    return QPoint(10 * segment + 5, 53);
}

std::array<QPoint, 11> SyringeBody()
{
    return {QPoint(0, 48),  QPoint(147, 48), QPoint(147, 40), QPoint(149, 38), QPoint(160, 38), QPoint(160, 90),
            QPoint(149, 90), QPoint(147, 88), QPoint(147, 80), QPoint(0, 80),   QPoint(0, 40)};
}

std::array<QPoint, 9> PlungerPolygon(int levelCount)
{
    // The tip stands where segment levelCount would start, right after the filled ones, and the
    // rod reaches the body's right edge at 160. A count of 7 gives a tip at 75 and a rod at 83.
    const int tip = 10 * levelCount + 5;
    const int rod = 10 * levelCount + 13;
    return {QPoint(tip, 53), QPoint(rod, 51), QPoint(rod, 60), QPoint(160, 60), QPoint(160, 68),
            QPoint(rod, 68), QPoint(rod, 77), QPoint(tip, 75), QPoint(tip, 53)};
}

QString SyringeVolumeText(float position)
{
    if (position == NotReported)
        return "N/A";
    return QString::asprintf("%0.0lf", double(position));
}

QString SyringeFlowText(float flowRate)
{
    if (flowRate == NotReported)
        return "N/A";
    return QString::asprintf("%0.2lf", double(flowRate));
}

int ThermometerPitch(int segments)
{
    // Six segments give a pitch of 14; zero segments give 0 rather than a division by zero.
    return segments > 0 ? 84 / segments : 0;
}

QRect ThermometerSegmentRect(int segments, int segment)
{
    // With 6 segments, segment 0's bottom is 13 + 6 * 14 = 97, so it covers y 92-96.
    const int bottom = 13 + (segments - segment) * ThermometerPitch(segments);
    return gdiRect(25, bottom - 5, 33, bottom);
}

bool ThermometerSegmentLit(int segments, int segment, int scaleTop, float temperature)
{
    if (segments <= 0)
        return false;
    // Segment i lights while (T - 30) * i / n is at most temperature - 29.5. With T 90, n 6 and 50
    // °C, the marks 0, 10, 20, 30 are measured against 20.5, which lights segments 0-2.
    const double mark = double((scaleTop - 30) * segment) / segments;
    return !(mark > temperature + 0.5 - 30.0);
}

QString TemperatureText(float temperature)
{
    if (temperature == NotReported)
        return "N/A";
    return QString::asprintf("%2.0lf", double(temperature));
}

std::array<QPoint, 32> ColumnOutline()
{
    return {QPoint(3, 0),   QPoint(13, 0),  QPoint(14, 1),  QPoint(14, 7),  QPoint(16, 8),  QPoint(16, 20),
            QPoint(15, 21), QPoint(15, 30), QPoint(14, 31), QPoint(14, 49), QPoint(15, 50), QPoint(15, 59),
            QPoint(16, 60), QPoint(16, 72), QPoint(14, 74), QPoint(14, 79), QPoint(13, 80), QPoint(3, 80),
            QPoint(2, 79),  QPoint(2, 74),  QPoint(0, 72),  QPoint(0, 60),  QPoint(1, 59),  QPoint(1, 50),
            QPoint(2, 49),  QPoint(2, 31),  QPoint(1, 30),  QPoint(1, 21),  QPoint(0, 20),  QPoint(0, 8),
            QPoint(2, 7),   QPoint(2, 1)};
}

std::array<std::pair<int, int>, 6> ColumnCrossLines()
{
    // Each pair joins a right and a left outline point at equal height, such as 3 at (14, 7) and
    // 30 at (2, 7).
    return {{{3, 30}, {6, 27}, {8, 25}, {9, 24}, {11, 22}, {14, 19}}};
}

std::array<QPoint, 4> ValvePortCorners(int port)
{
    if (port < 1 || port > 6)
        return {};
    const PortStart& p = PortStarts[port - 1];
    static constexpr std::array<int, 3> lengths {22, 13, 22};
    std::array<QPoint, 4> corners;
    corners[0] = p.start;
    // One unit of eighths is 45 degrees. Port 2, starting at (29, 13) at angle 0, gives (51, 13),
    // (51, 26) and (29, 26).
    const double angle = p.eighths * ValvePi / 4;
    for (int i = 0; i < 3; ++i) {
        const double a = angle + i * ValvePi / 2;
        const QPoint& from = corners[i];
        corners[i + 1] = QPoint(truncate(from.x() + lengths[i] * std::cos(a)), truncate(from.y() + lengths[i] * std::sin(a)));
    }
    return corners;
}

Rgb ValvePortColour(int port, int position)
{
    if (position == 7)
        return SchematicColour::DarkGrey;
    if (position == 8)
        return SchematicColour::Red;
    // Any position not listed, such as 0, 3 or 6, keeps {0, 0}, so ports 1-6 all stay black.
    std::pair<int, int> open {0, 0};
    switch (position) {
    case 5:
        open = {1, 2};
        break;
    case 4:
        open = {2, 3};
        break;
    case 2:
        open = {4, 5};
        break;
    case 1:
        open = {5, 6};
        break;
    default:
        break;
    }
    return port == open.first || port == open.second ? SchematicColour::Green : SchematicColour::Black;
}

QString ValvePositionName(int position)
{
    switch (position) {
    case 0:
        return "HOME";
    case 1:
        return "REAGENT";
    case 2:
        return "FLUSH";
    case 4:
        return "WASTE";
    case 5:
        return "REACTOR";
    case 7:
        return "N/A";
    default:
        return "LOST";
    }
}

}
