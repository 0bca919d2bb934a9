// Draws the schematic's elements into the view's back buffer. Each drawing takes its element's top
// left corner in client pixels, draws the whole element over what was there, and adds what it touched
// to the drawn region, so the view repaints only those pixels. Shapes are drawn without antialiasing.
#pragma once

#include "console/Rgb.h"

#include <QPainter>
#include <QRegion>

class QImage;
struct SchematicLayout;
struct SyringeLook;

class SchematicPainter {
public:
    explicit SchematicPainter(QImage& target);

    QRegion drawnRegion() const { return drawn; }

    // The whole picture starts from the view's background.
    void EraseBackground(const QSize& size);
    // The tiles, headers and pump row backgrounds of the layout.
    void DrawFrame(const SchematicLayout& layout);
    void DrawBackgroundBox(const QRect& box);
    void DrawBanner(int x, int y, const QString& text, int type);

    void DrawPressureGauge(int x, int y, float pressure, int scale, bool inBar);
    void DrawGaugeSegment(int x, int y, int segment, int colourIndex);
    void DrawSyringe(int x, int y, const SyringeLook& look);
    void DrawLevelSegment(int x, int y, int colourIndex, int sizePercent);
    void DrawColumnPanel(int x, int y, float setpoint, float temperature, bool heaterOn, bool stacked);
    void DrawReactorPanel(int x, int y, float setpoint, float temperature, bool heaterOn, bool stacked);
    void DrawColumnIcon(int x, int y, bool heaterOn);
    void DrawReactorIcon(int x, int y, bool heaterOn);
    void DrawThermometer(int x, int y, int segments, int scaleTop, float temperature);
    void DrawTemperaturesStacked(int x, int y, float setpoint, float temperature);
    void DrawTemperaturesSideBySide(int x, int y, float setpoint, float temperature);
    void DrawValve(int x, int y, int position);
    void DrawValvePort(int x, int y, int port, Rgb colour);

private:
    // Where the temperature values, their units and labels stand in one of the two forms.
    struct TemperatureBoxes {
        QRect setpoint, setpointUnit, setLabel, temperature, temperatureUnit, actualLabel;
    };
    void drawTemperatures(int x, int y, float setpoint, float temperature, const TemperatureBoxes& boxes);

    void fill(const QRect& rect, Rgb colour);
    // A filled shape; with a pen width above 0 also outlined in `outline` with round caps and joins.
    void polygon(const QPolygon& shape, Rgb colour, int penWidth = 0, Rgb outline = {});
    void ellipse(const QRect& box, Rgb colour, int penWidth = 0, Rgb outline = {});
    // One line of text in the rectangle, clipped to it, in the font height/width/weight.
    void text(const QRect& rect, int alignment, const QString& s, int height, int width, int weight, Rgb colour);
    void touched(const QRect& rect) { drawn += rect; }

    QPainter painter;
    QRegion drawn;
};
