// The schematic's back buffer and its paint: a full repaint draws everything; a refresh draws the banner
// band of the schematic when it is due, the gauges, valves and panels whose values changed, and the syringes whose look
// changed (a moving marker changes it on every refresh). Each paint returns the region it drew, which
// is all the view has to copy to the screen.
#pragma once

#include "console/SchematicCache.h"
#include "console/SyringeLook.h"

#include <QImage>
#include <QRegion>
#include <array>
#include <optional>

class CScreenInstrument;
struct SchematicValues;

class SchematicRenderer {
public:
    explicit SchematicRenderer(CScreenInstrument& screen);

    // Everything, into a buffer of the view's size (a new one when the size changed).
    QRegion RepaintSchematic(const SchematicValues& values, const QSize& size, qreal devicePixelRatio = 1.0);
    // What changed since the last paint.
    QRegion PaintSchematic(const SchematicValues& values);

    const QImage& image() const { return buffer; }
    SchematicCache& cache() { return changes; }

private:
    void paintSyringe(class SchematicPainter& painter, int pump, const QPoint& at, const SchematicValues& values);

    CScreenInstrument& screen;
    SchematicCache changes;
    QImage buffer;
    // The look each syringe was last drawn with since the last full repaint.
    std::array<std::optional<SyringeLook>, 2> shownSyringes;
};
