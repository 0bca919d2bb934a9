// The reactor and column panels: heater icons, thermometers and the temperature values.
#include "console/ui/SchematicPainter.h"

#include "console/SchematicGeometry.h"

#include <QPainterPath>

using namespace SchematicGeometry;

// The column uses a thermometer of 7 segments with 75 at its top, and its values start 87 pixels
// in when stacked or 107 when side by side.
void SchematicPainter::DrawColumnPanel(int x, int y, float setpoint, float temperature, bool heaterOn, bool stacked)
{
    DrawColumnIcon(x + 20, y + 20, heaterOn);
    DrawThermometer(x + 35, y, 7, 75, temperature);
    if (stacked)
        DrawTemperaturesStacked(x + 87, y + 10, setpoint, temperature);
    else
        DrawTemperaturesSideBySide(x + 107, y + 10, setpoint, temperature);
}

// The reactor's thermometer has 13 segments up to 130, and its side-by-side values sit 10 pixels
// further right than the column's.
void SchematicPainter::DrawReactorPanel(int x, int y, float setpoint, float temperature, bool heaterOn, bool stacked)
{
    DrawReactorIcon(x + 10, y + 40, heaterOn);
    DrawThermometer(x + 40, y, 13, 130, temperature);
    if (stacked)
        DrawTemperaturesStacked(x + 87, y + 10, setpoint, temperature);
    else
        DrawTemperaturesSideBySide(x + 117, y + 10, setpoint, temperature);
}

void SchematicPainter::DrawColumnIcon(int x, int y, bool heaterOn)
{
    // The outline serves both as the icon's shape and, through its indices, as the end points of
    // the cross lines.
    const auto outline = ColumnOutline();
    QPolygon shape;
    for (const QPoint& p : outline)
        shape << p + QPoint(x, y);
    // Filling the outline before stroking it colours the same region a flood fill up to the border would.
    polygon(shape, heaterOn ? SchematicColour::Red : SchematicColour::LightGrey, 3, SchematicColour::Black);
    painter.setPen(QPen(Qt::black, 1));
    // The cross lines go straight to the painter and are not added to the region; they join
    // outline corners, so they stay inside the bounding rectangle the polygon already touched.
    for (const auto& [from, to] : ColumnCrossLines())
        painter.drawLine(outline[from] + QPoint(x, y), outline[to] + QPoint(x, y));
}

void SchematicPainter::DrawReactorIcon(int x, int y, bool heaterOn)
{
    // Three filled discs without outlines, drawn in order: the outer disc shows the heater state,
    // the white one makes a ring, and the small black one fills its centre.
    ellipse(gdiRect(0, 0, 56, 56).translated(x, y), heaterOn ? SchematicColour::Red : SchematicColour::Black);
    ellipse(gdiRect(17, 16, 41, 40).translated(x, y), SchematicColour::White);
    ellipse(gdiRect(20, 19, 38, 37).translated(x, y), SchematicColour::Black);
}

void SchematicPainter::DrawThermometer(int x, int y, int segments, int scaleTop, float temperature)
{
    const QPoint at(x, y);
    // The light grey rectangle erases the tube's previous drawing before the tube is drawn again.
    fill(gdiRect(20, 12, 34, 115).translated(at), SchematicColour::LightGrey);

    QPainterPath path;
    path.moveTo(at + QPoint(20, 12));
    path.lineTo(at + QPoint(22, 10));
    path.lineTo(at + QPoint(32, 10));
    path.lineTo(at + QPoint(34, 12));
    path.lineTo(at + QPoint(34, 94));
    path.cubicTo(at + QPoint(36, 96), at + QPoint(39, 98), at + QPoint(39, 103));
    path.cubicTo(at + QPoint(39, 108), at + QPoint(35, 115), at + QPoint(27, 115));
    path.cubicTo(at + QPoint(22, 115), at + QPoint(15, 109), at + QPoint(15, 103));
    path.cubicTo(at + QPoint(15, 98), at + QPoint(18, 96), at + QPoint(20, 94));
    path.closeSubpath();
    painter.fillPath(path, QColor(208, 208, 208));
    painter.strokePath(path, QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The path is filled and stroked outside fill, so its area is added by hand; 3 pixels cover
    // half of the 4-pixel pen plus rounding.
    touched(path.boundingRect().toAlignedRect().adjusted(-3, -3, 3, 3));

    for (int i = 0; i < segments; ++i) {
        const bool lit = ThermometerSegmentLit(segments, i, scaleTop, temperature);
        // The segments are drawn after the tube so they sit on top of it, each lit red or left
        // black.
        fill(ThermometerSegmentRect(segments, i).translated(at), lit ? SchematicColour::Red : SchematicColour::Black);
    }
}

void SchematicPainter::drawTemperatures(int x, int y, float setpoint, float temperature, const TemperatureBoxes& boxes)
{
    const QPoint at(x, y);
    // Values are right-aligned against their units, and units and labels left-aligned; all share
    // the bottom edge.
    constexpr int valueAlign = Qt::AlignRight | Qt::AlignBottom;
    constexpr int labelAlign = Qt::AlignLeft | Qt::AlignBottom;
    const QString degrees = QString::fromUtf8("\u00B0C");
    text(boxes.setpoint.translated(at), valueAlign, TemperatureText(setpoint), 36, 9, 1000, SchematicColour::Black);
    text(boxes.setpointUnit.translated(at), labelAlign, degrees, 15, 6, 1000, SchematicColour::Black);
    text(boxes.setLabel.translated(at), labelAlign, "SET", 30, 6, 1000, SchematicColour::Black);
    text(boxes.temperature.translated(at), valueAlign, TemperatureText(temperature), 36, 9, 1000, SchematicColour::Black);
    text(boxes.temperatureUnit.translated(at), labelAlign, degrees, 15, 6, 1000, SchematicColour::Black);
    text(boxes.actualLabel.translated(at), labelAlign, "ACTUAL", 30, 6, 1000, SchematicColour::Black);
}

void SchematicPainter::DrawTemperaturesStacked(int x, int y, float setpoint, float temperature)
{
    // The boxes are static and are built once on the first call, relative to the panel corner
    // passed in.
    static const TemperatureBoxes stacked {gdiRect(0, 0, 30, 29),  gdiRect(31, 0, 50, 15),  gdiRect(0, 26, 50, 51),
                                           gdiRect(0, 61, 30, 90), gdiRect(31, 61, 50, 76), gdiRect(0, 87, 50, 112)};
    drawTemperatures(x, y, setpoint, temperature, stacked);
}

void SchematicPainter::DrawTemperaturesSideBySide(int x, int y, float setpoint, float temperature)
{
    static const TemperatureBoxes sideBySide {gdiRect(0, 35, 30, 66),  gdiRect(31, 35, 50, 52), gdiRect(0, 61, 50, 88),
                                              gdiRect(60, 35, 90, 66), gdiRect(91, 35, 110, 52), gdiRect(60, 61, 110, 88)};
    drawTemperatures(x, y, setpoint, temperature, sideBySide);
}
