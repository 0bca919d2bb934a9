// The syringe drawing.
#include "console/ui/SchematicPainter.h"

#include "console/SchematicGeometry.h"
#include "console/SyringeLook.h"

using namespace SchematicGeometry;

// Every shape comes from SchematicGeometry in coordinates relative to the syringe and is shifted
// by the same (x, y). The order matters: later shapes cover earlier ones, so the black body goes
// first, then the level segments, then the plunger.
void SchematicPainter::DrawSyringe(int x, int y, const SyringeLook& look)
{
    const QPoint at(x, y);
    QPolygon body;
    for (const QPoint& p : SyringeBody())
        body << p + at;
    polygon(body, SchematicColour::Black);

    // There is one segment per level. Each takes its colour index from look.colours and is shrunk
    // by look.sizePercent.
    for (int i = 0; i < LevelSegments; ++i) {
        const QPoint origin = LevelSegmentOrigin(i) + at;
        DrawLevelSegment(origin.x(), origin.y(), look.colours[i], look.sizePercent);
    }
    // The plunger's shape comes from levelCount, so it follows the filled levels. It is left out
    // when the position is not known.
    if (look.known) {
        QPolygon plunger;
        for (const QPoint& p : PlungerPolygon(look.levelCount))
            plunger << p + at;
        polygon(plunger, SchematicColour::White);
    }

    // The panel is filled on every draw, so new values are never written over the previous ones.
    fill(gdiRect(10, 0, 148, 47).translated(at), SchematicColour::PanelGrey);
    // A pump whose position is lost leaves its value area blank; the tick's banner asks the operator to
    // empty the pump.
    if (look.known) {
        constexpr int centredLow = Qt::AlignHCenter | Qt::AlignBottom;
        text(gdiRect(10, 0, 80, 30).translated(at), centredLow, look.volume, 36, 9, 1000, SchematicColour::Black);
        text(gdiRect(80, 0, 148, 30).translated(at), centredLow, look.flow, 36, 9, 1000, SchematicColour::Black);
        text(gdiRect(10, 30, 80, 47).translated(at), centredLow, "ML", 20, 5, 0, SchematicColour::Black);
        text(gdiRect(80, 30, 148, 47).translated(at), centredLow, "ML/MIN", 20, 5, 0, SchematicColour::Black);
    }

    constexpr int leftLow = Qt::AlignLeft | Qt::AlignBottom;
    text(gdiRect(20, 90, 148, 107).translated(at), leftLow, "REAGENT", 20, 5, 0, SchematicColour::Black);
    text(gdiRect(108, 90, 148, 107).translated(at), leftLow, "FLUSH", 20, 5, 0, SchematicColour::Black);
    // These are the legend swatches beside the two labels: colour index 2 at 90% and index 1 at
    // 80% of the look's size. For example, sizePercent 100 gives 90 and 80.
    DrawLevelSegment(x + 10, y + 87, 2, look.sizePercent * 90 / 100);
    DrawLevelSegment(x + 98, y + 88, 1, look.sizePercent * 80 / 100);
}

void SchematicPainter::DrawLevelSegment(int x, int y, int colourIndex, int sizePercent)
{
    const QRect r = LevelSegmentRect(sizePercent).translated(x, y);
    // A size that LevelSegmentRect turns into an empty rectangle draws nothing.
    if (!r.isEmpty())
        fill(r, LevelColour(colourIndex));
}
