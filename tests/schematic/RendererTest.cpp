// The schematic drawn into its back buffer: pixels of the frame, gauges, syringes, valves, panels and
// banner in both layouts, what a refresh draws, and screenshots of both layouts in the build folder.
#include "console/ui/SchematicRenderer.h"

#include "SchematicFixture.h"

#include <QDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

const QSize ViewSize(700, 420);
const QColor Blue(51, 153, 255), Red(255, 0, 0), Orange(255, 153, 0), Green(0, 221, 0), PanelGrey(240, 240, 240),
    DarkGrey(112, 112, 112), LightGrey(208, 208, 208), Black(0, 0, 0), White(255, 255, 255);

void saveScreenshot(const QImage& image, const char* name)
{
    const QString dir = qEnvironmentVariable("VEXA_BUILD_DIR", QDir::currentPath());
    EXPECT_TRUE(image.save(dir + "/" + name));
}

class Renderer : public ::testing::Test {
protected:
    ScreenRig banner;
    SchematicRenderer renderer {banner.screen};
    const QImage& image() const { return renderer.image(); }
};

TEST_F(Renderer, TwoPumpLayout)
{
    SchematicValues v = runningValues(false);
    banner.show("INSTRUMENT CONNECTED AND READY", 0);
    renderer.RepaintSchematic(v, ViewSize);
    saveScreenshot(image(), "schematic-two-pumps.png");

    // Pump number tiles, headers, row backgrounds.
    EXPECT_EQ(pixel(image(), 6, 12), Blue);
    EXPECT_EQ(pixel(image(), 58, 180 + 150), Blue);
    EXPECT_EQ(pixel(image(), 62, 12), DarkGrey);
    EXPECT_EQ(pixel(image(), 62, 160), PanelGrey);
    EXPECT_EQ(pixel(image(), 62, 170), White);
    EXPECT_EQ(pixel(image(), 538, 12), DarkGrey);
    // Pump 1 gauge at (90, 220), 100 psi: only the rightmost segment lit.
    EXPECT_EQ(pixel(image(), 90 + 70, 220 + 77), Blue);
    EXPECT_EQ(pixel(image(), 90 + 57, 220 + 75), LightGrey);
    EXPECT_EQ(pixel(image(), 90 + 6, 220 + 60), LightGrey);
    // Pump 2 gauge at (90, 50), 300 psi: segments 2-4 lit, 0 and 1 not.
    EXPECT_EQ(pixel(image(), 90 + 40, 50 + 75), Blue);
    EXPECT_EQ(pixel(image(), 90 + 23, 50 + 70), LightGrey);
    EXPECT_EQ(pixel(image(), 90 + 6, 50 + 60), LightGrey);
    // Pump 1 syringe at (226, 220), 35 ml: 7 orange segments, then blue, the plunger's rod white.
    EXPECT_EQ(pixel(image(), 226 + 9, 220 + 63), Orange);
    EXPECT_EQ(pixel(image(), 226 + 69, 220 + 63), Orange);
    EXPECT_EQ(pixel(image(), 226 + 119, 220 + 55), Blue);
    EXPECT_EQ(pixel(image(), 226 + 150, 220 + 64), White);
    EXPECT_EQ(pixel(image(), 226 + 2, 220 + 70), Black);
    // Legend swatches.
    EXPECT_EQ(pixel(image(), 226 + 12, 220 + 95), Orange);
    EXPECT_EQ(pixel(image(), 226 + 100, 220 + 95), Blue);
    // Valve 1 at (426, 220) in REAGENT: ports 5 and 6 green, port 1 black; valve 2 at (426, 50) in
    // REACTOR: ports 1 and 2 green.
    EXPECT_EQ(pixel(image(), 426 + 40, 220 + 93), Green);
    EXPECT_EQ(pixel(image(), 426 + 14, 220 + 84), Green);
    EXPECT_EQ(pixel(image(), 426 + 13, 220 + 30), Black);
    EXPECT_EQ(pixel(image(), 426 + 13, 50 + 30), Green);
    EXPECT_EQ(pixel(image(), 426 + 40, 50 + 19), Green);
    EXPECT_EQ(pixel(image(), 426 + 40, 220 + 30), DarkGrey);
    // Column panel at (536, 209), 30 °C: thermometer segment 0 red, segment 1 black; the heater is on,
    // so the column icon is red.
    EXPECT_EQ(pixel(image(), 536 + 35 + 29, 209 + 94), Red);
    EXPECT_EQ(pixel(image(), 536 + 35 + 29, 209 + 82), Black);
    EXPECT_EQ(pixel(image(), 536 + 20 + 8, 209 + 20 + 15), Red);
    // Reactor panel at (536, 39), 90 °C on a 130 °C scale of 13 segments, heater off: black rings.
    EXPECT_EQ(pixel(image(), 536 + 40 + 29, 39 + 88), Red);
    EXPECT_EQ(pixel(image(), 536 + 40 + 29, 39 + 16), Black);
    EXPECT_EQ(pixel(image(), 536 + 10 + 5, 39 + 40 + 28), Black);
    EXPECT_EQ(pixel(image(), 536 + 10 + 29, 39 + 40 + 17), White);
    // The banner band, plain type.
    EXPECT_EQ(pixel(image(), 8, 352), PanelGrey);
    EXPECT_EQ(pixel(image(), 675, 388), PanelGrey);
    // Outside the schematic: the view's white background.
    EXPECT_EQ(pixel(image(), 690, 400), White);
    EXPECT_EQ(pixel(image(), 3, 200), White);
}

TEST_F(Renderer, OnePumpLayout)
{
    SchematicValues v = runningValues(true);
    banner.show("Pump1 position unknown. Please empty Pump1.", 1);
    renderer.RepaintSchematic(v, ViewSize);
    saveScreenshot(image(), "schematic-one-pump.png");

    // No tiles: the wide header starts at the left edge.
    EXPECT_EQ(pixel(image(), 7, 12), DarkGrey);
    EXPECT_EQ(pixel(image(), 7, 100), PanelGrey);
    EXPECT_EQ(pixel(image(), 7, 182), DarkGrey);
    EXPECT_EQ(pixel(image(), 349, 182), DarkGrey);
    EXPECT_EQ(pixel(image(), 340, 250), White);
    // Pump 1 gauge (80, 50), syringe (260, 50), valve (526, 50).
    EXPECT_EQ(pixel(image(), 80 + 70, 50 + 77), Blue);
    EXPECT_EQ(pixel(image(), 260 + 9, 50 + 63), Orange);
    EXPECT_EQ(pixel(image(), 526 + 40, 50 + 93), Green);
    // The reactor thermometer at (40 + 40, 209), the column's at (398 + 35, 209).
    EXPECT_EQ(pixel(image(), 80 + 29, 209 + 88), Red);
    EXPECT_EQ(pixel(image(), 433 + 29, 209 + 94), Red);
    // An instruction banner: dark band.
    EXPECT_EQ(pixel(image(), 8, 352), DarkGrey);
}

TEST_F(Renderer, SwitchingLayoutLeavesNothingOfTheOther)
{
    renderer.RepaintSchematic(runningValues(false), ViewSize);
    ASSERT_EQ(pixel(image(), 6, 100), Blue);
    renderer.RepaintSchematic(runningValues(true), ViewSize);
    EXPECT_EQ(pixel(image(), 6, 100), PanelGrey);
    EXPECT_EQ(pixel(image(), 600, 100), PanelGrey);
    EXPECT_EQ(pixel(image(), 3, 345), White);
}

TEST_F(Renderer, RefreshDrawsOnlyWhatChanged)
{
    SchematicValues v = runningValues(false);
    renderer.RepaintSchematic(v, ViewSize);
    // The first refresh finds the caches empty (a full repaint stores nothing) and draws the gauges,
    // valves and panels again, but not the frame, the banner or the unchanged syringes.
    const QRegion first = renderer.PaintSchematic(v);
    EXPECT_TRUE(first.contains(QRect(90, 220, 84, 112)));
    EXPECT_FALSE(first.contains(QPoint(6, 12)));
    EXPECT_FALSE(first.contains(QPoint(230, 230)));
    // Nothing changed: nothing drawn.
    EXPECT_TRUE(renderer.PaintSchematic(v).isEmpty());
    const QImage before = image().copy();

    // The syringe's shapes, their outlines included.
    const QRect syringe1(224, 218, 165, 112);
    // Pump 1 moves: its syringe is drawn on every refresh, nothing else.
    v.pumps[0].motion = 1;
    for (int i = 0; i < 3; ++i) {
        const QRegion drawn = renderer.PaintSchematic(v);
        EXPECT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(syringe1.contains(drawn.boundingRect())) << i;
    }
    // The marker stands on segment 4 after three paints of an emptying pump with 7 segments (6, 5, 4).
    EXPECT_EQ(renderer.cache().syringeStepOf(1), 4);
    EXPECT_EQ(pixel(image(), 226 + 45 + 4, 220 + 63), DarkGrey);
    EXPECT_EQ(pixel(image(), 226 + 35 + 4, 220 + 63), Orange);
    // Only pump 1's syringe changed pixels.
    for (int y = 0; y < ViewSize.height(); y += 3) {
        for (int x = 0; x < ViewSize.width(); x += 3) {
            if (!syringe1.contains(x, y)) {
                ASSERT_EQ(image().pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    }

    // It stops: the marker goes, and then nothing more is drawn.
    v.pumps[0].motion = 2;
    EXPECT_FALSE(renderer.PaintSchematic(v).isEmpty());
    EXPECT_EQ(pixel(image(), 226 + 45 + 4, 220 + 63), Orange);
    EXPECT_TRUE(renderer.PaintSchematic(v).isEmpty());
}

TEST_F(Renderer, ChangedValuesRedrawTheirElement)
{
    SchematicValues v = runningValues(false);
    renderer.RepaintSchematic(v, ViewSize);
    renderer.PaintSchematic(v);

    v.pumps[1].pressure = 600.0f;
    QRegion drawn = renderer.PaintSchematic(v);
    EXPECT_TRUE(QRect(88, 48, 88, 117).contains(drawn.boundingRect()));
    EXPECT_EQ(pixel(image(), 90 + 6, 50 + 60), Red);

    v.valves[0] = 7;
    drawn = renderer.PaintSchematic(v);
    EXPECT_TRUE(QRect(420, 215, 90, 110).contains(drawn.boundingRect()));
    EXPECT_EQ(pixel(image(), 426 + 40, 220 + 93), DarkGrey);

    v.column.temperature = 75.0f;
    drawn = renderer.PaintSchematic(v);
    EXPECT_TRUE(QRect(536, 209, 140, 127).contains(drawn.boundingRect()));
    EXPECT_EQ(pixel(image(), 536 + 35 + 29, 209 + 22), Red);
}

TEST_F(Renderer, NotANumberPressureRedrawsItsGaugeEveryTime)
{
    SchematicValues v = runningValues(false);
    v.pumps[0].pressure = std::numeric_limits<float>::quiet_NaN();
    renderer.RepaintSchematic(v, ViewSize);
    renderer.PaintSchematic(v);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(renderer.PaintSchematic(v).contains(QPoint(90 + 40, 220 + 100)));
}

TEST_F(Renderer, OnePumpLayoutIgnoresPumpTwoButKeepsItsCache)
{
    SchematicValues v = runningValues(true);
    renderer.RepaintSchematic(v, ViewSize);
    renderer.PaintSchematic(v);
    EXPECT_TRUE(renderer.PaintSchematic(v).isEmpty());
    v.pumps[1].pressure = 900.0f;
    v.valves[1] = 2;
    v.pumps[1].motion = 0;
    EXPECT_TRUE(renderer.PaintSchematic(v).isEmpty());
    // The caches took the values: on a two-pump layout the same values draw nothing more after the
    // frame's full repaint and the first refresh.
    EXPECT_FALSE(renderer.cache().PressureChanged(2, 900.0f));
    EXPECT_FALSE(renderer.cache().ValveChanged(2, 2));
    EXPECT_EQ(renderer.cache().syringeStepOf(2), -1);
}

TEST_F(Renderer, LostPositionLeavesTheSyringeBlank)
{
    SchematicValues v = runningValues(false);
    v.pumps[0].positionKnown = false;
    renderer.RepaintSchematic(v, ViewSize);
    // All level segments dark grey, no plunger (the body's black flange shows), the value area blank.
    EXPECT_EQ(pixel(image(), 226 + 9, 220 + 63), DarkGrey);
    EXPECT_EQ(pixel(image(), 226 + 119, 220 + 63), DarkGrey);
    EXPECT_EQ(pixel(image(), 226 + 150, 220 + 64), Black);
    for (int y = 220; y < 220 + 47; ++y) {
        for (int x = 226 + 10; x < 226 + 148; ++x) {
            ASSERT_EQ(pixel(image(), x, y), PanelGrey) << x << "," << y;
        }
    }
    // The schematic leaves the banner alone.
    EXPECT_TRUE(banner.screen.bannerText.isEmpty());
}

TEST_F(Renderer, BannerIsDrawnWhenDueInItsTypeColours)
{
    SchematicValues v = runningValues(false);
    renderer.RepaintSchematic(v, ViewSize);
    renderer.PaintSchematic(v);
    EXPECT_FALSE(renderer.PaintSchematic(v).contains(QPoint(8, 352)));

    banner.show("LEAK DETECTED", 3);
    QRegion drawn = renderer.PaintSchematic(v);
    EXPECT_FALSE(banner.screen.bannerChanged);
    EXPECT_TRUE(drawn.contains(QRect(5, 350, 671, 40)));
    EXPECT_EQ(pixel(image(), 8, 352), QColor(0, 0, 255));
    // After an alarm is cleared the empty band stays blue.
    banner.screen.ClearBanner();
    EXPECT_TRUE(renderer.PaintSchematic(v).contains(QRect(5, 350, 671, 40)));
    EXPECT_EQ(pixel(image(), 60, 370), QColor(0, 0, 255));
    // A full repaint draws the band even when nothing changed.
    EXPECT_TRUE(renderer.RepaintSchematic(v, ViewSize).contains(QPoint(60, 370)));
    EXPECT_EQ(pixel(image(), 60, 370), QColor(0, 0, 255));

    // A type outside 0-3 is drawn as type 0.
    banner.show("", 7);
    renderer.PaintSchematic(v);
    EXPECT_EQ(pixel(image(), 60, 370), PanelGrey);

    // An expired banner is cleared by the paint, which draws the empty band.
    banner.screen.ShowBannerTyped("FLUSH DONE", 2, 0);
    renderer.PaintSchematic(v);
    banner.rig.env.clock.advanceMilliseconds(3500);
    EXPECT_TRUE(renderer.PaintSchematic(v).contains(QRect(5, 350, 671, 40)));
    EXPECT_TRUE(banner.screen.bannerText.isEmpty());

    // A text longer than the band runs past its right edge, on the band's colour.
    banner.show(QString(200, QChar('W')), 3);
    drawn = renderer.PaintSchematic(v);
    EXPECT_EQ(pixel(image(), 690, 370), QColor(0, 0, 255));
    EXPECT_TRUE(drawn.contains(QPoint(690, 370)));
}

}
