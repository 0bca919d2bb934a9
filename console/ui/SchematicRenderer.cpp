// The schematic's paint.
#include "console/ui/SchematicRenderer.h"

#include "console/CScreenInstrument.h"
#include "console/SchematicGeometry.h"
#include "console/SchematicLayout.h"
#include "console/SchematicValues.h"
#include "console/ui/SchematicPainter.h"

// The change cache is built from the screen's painted flag.
SchematicRenderer::SchematicRenderer(CScreenInstrument& screen) : screen(screen), changes(screen.painted) {}

QRegion SchematicRenderer::RepaintSchematic(const SchematicValues& values, const QSize& size, qreal devicePixelRatio)
{
    // The buffer is sized in device pixels. For example, a view of 800x600 at ratio 1.5 needs
    // 1200x900 pixels.
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    // The image is replaced only when its pixel size or ratio differs. Otherwise the old one is
    // reused, because the erase below overdraws all of it.
    if (buffer.size() != pixels || buffer.devicePixelRatio() != devicePixelRatio) {
        buffer = QImage(pixels, QImage::Format_RGB32);
        buffer.setDevicePixelRatio(devicePixelRatio);
    }
    // The remembered looks are cleared so that paintSyringe draws both syringes into the erased
    // buffer. Without this, a syringe whose look is unchanged would stay blank. painted is set
    // again only when PaintSchematic ends.
    screen.painted = false;
    shownSyringes = {};
    {
        SchematicPainter painter(buffer);
        // A layout switch must not leave parts of the other layout behind.
        painter.EraseBackground(size);
    }
    PaintSchematic(values);
    // The whole view is returned, whatever PaintSchematic itself drew.
    return QRegion(QRect(QPoint(0, 0), size));
}

QRegion SchematicRenderer::PaintSchematic(const SchematicValues& values)
{
    // Before the first full repaint there is no buffer, so the empty region means there is nothing
    // to copy.
    if (buffer.isNull())
        return {};
    SchematicPainter painter(buffer);
    const SchematicLayout layout = SchematicLayout::forPumps(values.singlePump);
    // The size is reset to 100 on every paint. paintSyringe passes it into each look.
    changes.sizePercent = 100;

    if (screen.FramePending())
        painter.DrawFrame(layout);
    // BannerDrawn is called after drawing, so the same banner is not drawn again on the next
    // refresh.
    if (screen.IsBannerDue()) {
        painter.DrawBanner(CScreenInstrument::BannerX, CScreenInstrument::BannerY, screen.bannerText, screen.bannerType);
        screen.BannerDrawn();
    }
    if (changes.ReactorChanged(values.reactor.setpoint, values.reactor.temperature)) {
        // The box is cleared first so the panel's previous values do not show through its new
        // ones.
        painter.DrawBackgroundBox(layout.reactorBox);
        painter.DrawReactorPanel(layout.reactorPanel.x(), layout.reactorPanel.y(), values.reactor.setpoint,
                                 values.reactor.temperature, values.reactor.controlOn, layout.stackedTemperatures);
    }
    if (changes.ColumnChanged(values.column.setpoint, values.column.temperature)) {
        painter.DrawBackgroundBox(layout.columnBox);
        painter.DrawColumnPanel(layout.columnPanel.x(), layout.columnPanel.y(), values.column.setpoint,
                                values.column.temperature, values.column.controlOn, layout.stackedTemperatures);
    }
    // The tests of pump 2 and valve 2 keep their caches current on the one-pump layout too.
    const bool pressure2 = changes.PressureChanged(2, values.pumps[1].pressure);
    if (pressure2 && layout.twoPumps)
        painter.DrawPressureGauge(layout.gauge[1].x(), layout.gauge[1].y(), values.pumps[1].pressure,
                                  values.pressureScale, values.pressureInBar);
    if (changes.PressureChanged(1, values.pumps[0].pressure))
        painter.DrawPressureGauge(layout.gauge[0].x(), layout.gauge[0].y(), values.pumps[0].pressure,
                                  values.pressureScale, values.pressureInBar);
    // On the one-pump layout the second syringe is not painted, and its AdvanceSyringe is not
    // called either.
    if (layout.twoPumps)
        paintSyringe(painter, 2, layout.syringe[1], values);
    paintSyringe(painter, 1, layout.syringe[0], values);
    const bool valve2 = changes.ValveChanged(2, values.valves[1]);
    if (valve2 && layout.twoPumps)
        painter.DrawValve(layout.valve[1].x(), layout.valve[1].y(), values.valves[1]);
    if (changes.ValveChanged(1, values.valves[0]))
        painter.DrawValve(layout.valve[0].x(), layout.valve[0].y(), values.valves[0]);

    // The flag is set true only once the paint has finished.
    screen.painted = true;
    // Only what this painter drew is returned, so the view copies just that part to the screen.
    return painter.drawnRegion();
}

void SchematicRenderer::paintSyringe(SchematicPainter& painter, int pump, const QPoint& at, const SchematicValues& values)
{
    const SchematicValues::Pump& p = values.pumps[pump - 1];
    // The level count comes from the pump's position and volume. AdvanceSyringe then turns the
    // pump's motion into the step of the moving marker.
    const int levels = SchematicGeometry::SyringeLevelCount(p.position, values.pumpVolume);
    const int step = changes.AdvanceSyringe(pump, p.motion, levels);
    const SyringeLook look = SyringeLook::make(p, levels, step, values.flushMethod, changes.sizePercent);
    std::optional<SyringeLook>& shown = shownSyringes[pump - 1];
    // Once the last drawn look is equal to this one, the syringe is skipped. After a full repaint
    // nothing is remembered, so both syringes are drawn.
    if (shown && *shown == look)
        return;
    painter.DrawSyringe(at.x(), at.y(), look);
    // The look is remembered only after it has been drawn.
    shown = look;
}
