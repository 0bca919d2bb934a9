// The schematic's frame, banner band, gauges and valves, and the drawing primitives.
#include "console/ui/SchematicPainter.h"

#include "console/CScreenInstrument.h"
#include "console/SchematicGeometry.h"
#include "console/SchematicLayout.h"
#include "platform/ui/GdiFont.h"

#include <QFontMetrics>
#include <QImage>

using namespace SchematicGeometry;

namespace {

// Rgb has no alpha, so every colour is opaque.
QColor qt(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

// Zero or a negative width gives no pen, so polygon and ellipse with their default width of 0 draw
// only the fill and ignore the outline colour.
QPen outlinePen(Rgb colour, int width)
{
    if (width <= 0)
        return QPen(Qt::NoPen);
    return QPen(qt(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

constexpr Rgb TileBlue = SchematicColour::Blue;
constexpr Rgb HeaderGrey = SchematicColour::DarkGrey;

}

// The painter stays active on the image for this object's whole life. With antialiasing off,
// shapes cover whole pixels only, so the touched rectangles hold every pixel drawn.
SchematicPainter::SchematicPainter(QImage& target) : painter(&target)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void SchematicPainter::fill(const QRect& rect, Rgb colour)
{
    painter.fillRect(rect, qt(colour));
    touched(rect);
}

void SchematicPainter::polygon(const QPolygon& shape, Rgb colour, int penWidth, Rgb outline)
{
    painter.setPen(outlinePen(outline, penWidth));
    painter.setBrush(qt(colour));
    // Odd-even filling leaves the parts where a shape overlaps itself unfilled.
    painter.drawPolygon(shape, Qt::OddEvenFill);
    // Half the pen lies outside the outline, plus one pixel for rounding; a pen of 2 gives a
    // margin of 2, no pen gives 1.
    const int margin = penWidth / 2 + 1;
    touched(shape.boundingRect().adjusted(-margin, -margin, margin, margin));
}

void SchematicPainter::ellipse(const QRect& box, Rgb colour, int penWidth, Rgb outline)
{
    painter.setPen(outlinePen(outline, penWidth));
    painter.setBrush(qt(colour));
    // A GDI ellipse fills its bounding box without the right and bottom edges.
    painter.drawEllipse(box.adjusted(0, 0, -1, -1));
    // The margin is taken on the whole box, so it covers the pen even though the ellipse is drawn
    // one pixel smaller.
    const int margin = penWidth / 2 + 1;
    touched(box.adjusted(-margin, -margin, margin, margin));
}

void SchematicPainter::text(const QRect& rect, int alignment, const QString& s, int height, int width, int weight, Rgb colour)
{
    painter.setFont(GdiFont::make(height, width, weight));
    painter.setPen(qt(colour));
    // Without TextDontClip the text is clipped to its rectangle, so that rectangle alone is the
    // touched area.
    painter.drawText(rect, Qt::TextSingleLine | alignment, s);
    touched(rect);
}

void SchematicPainter::EraseBackground(const QSize& size)
{
    fill(QRect(QPoint(0, 0), size), SchematicColour::White);
}

void SchematicPainter::DrawFrame(const SchematicLayout& layout)
{
    for (const SchematicLayout::Tile& tile : layout.tiles) {
        // Each tile is a 55 by 155 block with its number written from (7, 15) inside it in a 48 by
        // 140 box.
        fill(QRect(tile.at, QSize(55, 155)), TileBlue);
        text(QRect(tile.at + QPoint(7, 15), QSize(48, 140)), Qt::AlignLeft | Qt::AlignTop, QString::asprintf("%d", tile.number),
             120, 30, 10, SchematicColour::White);
    }
    for (const SchematicLayout::Header& header : layout.headers) {
        fill(header.box, HeaderGrey);
        for (const auto& [offset, label] : header.labels) {
            const QPoint at = header.box.topLeft() + offset;
            // A label's box runs from its offset to the header's bottom-right corner, so the
            // header's right and bottom edges clip it.
            text(QRect(at, QPoint(header.box.right(), header.box.bottom())), Qt::AlignLeft | Qt::AlignTop, label, 20, 6,
                 1000, SchematicColour::White);
        }
    }
    // Pump backgrounds come last and so cover any tile or header beneath them.
    for (const QRect& background : layout.pumpBackgrounds)
        DrawBackgroundBox(background);
}

void SchematicPainter::DrawBackgroundBox(const QRect& box)
{
    fill(box, SchematicColour::PanelGrey);
}

void SchematicPainter::DrawBanner(int x, int y, const QString& bannerText, int type)
{
    const QFont font = GdiFont::make(25, 9, 500);
    const CScreenInstrument::BannerColours colours = CScreenInstrument::BannerColoursOf(type);
    const Rgb band {colours.band.red, colours.band.green, colours.band.blue};
    // The band is filled even for an empty text, which erases a banner that was removed.
    fill(QRect(x, y, CScreenInstrument::BannerWidth, CScreenInstrument::BannerHeight), band);
    if (bannerText.isEmpty())
        return;
    // The text is written from (x + 40, y + 7) without clipping; its cell is filled with the band's
    // colour, which shows where a long text runs past the band.
    const QFontMetrics metrics(font);
    // The cell is as wide as the text's advance and as tall as the font's ascent plus descent, so
    // filling it also adds the whole text to the drawn region.
    const QRect cell(x + 40, y + 7, metrics.horizontalAdvance(bannerText), metrics.ascent() + metrics.descent());
    fill(cell, band);
    painter.setFont(font);
    painter.setPen(qt(Rgb {colours.text.red, colours.text.green, colours.text.blue}));
    painter.drawText(cell, Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, bannerText);
}

void SchematicPainter::DrawPressureGauge(int x, int y, float pressure, int scale, bool inBar)
{
    // Segments are drawn from 4 down to 0, so where two overlap the lower-numbered one ends on
    // top.
    for (int i = 0; i < 5; ++i) {
        const int segment = 4 - i;
        DrawGaugeSegment(x, y, segment, GaugeSegmentColourIndex(segment, pressure, scale));
    }
    const QRect value = gdiRect(0, 85, 83, 112).translated(x, y);
    // Filling the value box first erases the previous reading before the new text is written.
    fill(value, SchematicColour::PanelGrey);
    text(value, Qt::AlignHCenter | Qt::AlignBottom, GaugeText(pressure, inBar), 28, 8, 1000, SchematicColour::Black);
}

void SchematicPainter::DrawGaugeSegment(int x, int y, int segment, int colourIndex)
{
    QPolygon shape;
    for (const QPoint& corner : GaugeSegmentCorners(segment))
        shape << corner + QPoint(x, y);
    const Rgb colour = GaugeColour(colourIndex);
    // Outlining in the fill colour with a pen of 2 makes each segment about a pixel larger all
    // round.
    polygon(shape, colour, 2, colour);
}

void SchematicPainter::DrawValve(int x, int y, int position)
{
    // The six ports come before the body, so the body ellipse covers their inner ends and the
    // position name is written on top.
    for (int port = 1; port <= 6; ++port)
        DrawValvePort(x, y, port, ValvePortColour(port, position));
    const QRect body = gdiRect(5, 22, 75, 90).translated(x, y);
    ellipse(body, SchematicColour::DarkGrey, 2, SchematicColour::PanelGrey);
    text(body, Qt::AlignCenter, ValvePositionName(position), 20, 6, 1000, SchematicColour::White);
}

void SchematicPainter::DrawValvePort(int x, int y, int port, Rgb colour)
{
    QPolygon shape;
    for (const QPoint& corner : ValvePortCorners(port))
        shape << corner + QPoint(x, y);
    // Ports have no outline.
    polygon(shape, colour);
}
