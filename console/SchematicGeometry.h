// The geometry and colours of the instrument schematic's elements as plain functions: which gauge
// segments light, the syringe's level segments and moving marker, the thermometer's segments, the valve
// ports, and the texts the elements show. Coordinates are pixel offsets from an element's top left
// corner; colour indices are those the drawings use (gauge: 1 blue, 2 red, else light grey; syringe
// level: 1 blue, 2 orange, else dark grey).
#pragma once

#include "console/Rgb.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <utility>

namespace SchematicGeometry {

// A GDI rectangle from (x1, y1) to (x2, y2), the right and bottom edges excluded.
constexpr QRect gdiRect(int x1, int y1, int x2, int y2) { return QRect(x1, y1, x2 - x1, y2 - y1); }
// Truncation toward zero of a value that may be out of range or not a number (which give 0 and the
// nearest representable value), so that no instrument value can make a conversion undefined.
int truncate(double value);

// --- Pressure gauge ---
inline constexpr float NotReported = -1000.0f;
// The vertical offset of the gauge's top edge at horizontal offset d for the height h.
int GaugeArcOffset(int d, int h);
// How many segments light for the pressure P (psi) on the scale S (psi).
int GaugeLitCount(float pressure, int scale);
// The colour index of segment 0-4 (0 at the left); segments light from the right.
int GaugeSegmentColourIndex(int segment, float pressure, int scale);
Rgb GaugeColour(int index);
// The quadrilateral of segment 0-4: bottom left, top left, top right, bottom right.
std::array<QPoint, 4> GaugeSegmentCorners(int segment);
// "N/A" before the first report, else psi or, in bar, the pressure converted.
QString GaugeText(float pressure, bool inBar);

// --- Syringe ---
inline constexpr int LevelSegments = 14;
// The number of level segments that show liquid for the position V (ml) and the pump volume C (ml).
int SyringeLevelCount(float position, int pumpVolume);
// The moving marker's next position for the pump's motion (0 refilling, 1 emptying, else not moving,
// which hides it with -1) and the level count n.
int NextSyringeStep(int step, int motion, int levelCount);
int LevelSegmentColourIndex(int segment, bool known, int step, bool flushSelected, int levelCount, bool flushMethod);
Rgb LevelColour(int index);
// One level segment or legend swatch at the size factor s percent (8 x 22 at 100).
QRect LevelSegmentRect(int sizePercent);
QPoint LevelSegmentOrigin(int segment);
std::array<QPoint, 11> SyringeBody();
std::array<QPoint, 9> PlungerPolygon(int levelCount);
// The syringe's volume and flow texts; "N/A" for a value not reported yet.
QString SyringeVolumeText(float position);
QString SyringeFlowText(float flowRate);

// --- Temperature panels ---
// The pitch of the thermometer's segments for n segments.
int ThermometerPitch(int segments);
// Segment i of n (0 at the bottom).
QRect ThermometerSegmentRect(int segments, int segment);
// Red (true) or black: the scale runs from 30 °C up to the scale top T.
bool ThermometerSegmentLit(int segments, int segment, int scaleTop, float temperature);
QString TemperatureText(float temperature);
// The column icon's outline (points 0-31) and the pairs of points its cross lines join.
std::array<QPoint, 32> ColumnOutline();
std::array<std::pair<int, int>, 6> ColumnCrossLines();

// --- Valve ---
// Port 1-6: the four corners, each the previous one moved 22, 13 and 22 pixels along the port's angle,
// that angle plus a right angle and plus two right angles, truncated to whole pixels at each corner.
std::array<QPoint, 4> ValvePortCorners(int port);
Rgb ValvePortColour(int port, int position);
QString ValvePositionName(int position);

}
