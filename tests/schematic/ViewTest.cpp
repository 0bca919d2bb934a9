// The main view: its refresh timer in virtual time draws only while the program runs, a full repaint
// on showing, the paint event copying the back buffer, and Ctrl+Alt+D opening the diagnostics.
#include "console/ui/SchematicView.h"

#include "SchematicFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class View : public ::testing::Test {
protected:
    View()
    {
        view.resize(700, 420);
    }

    SchematicView::Hooks hooks()
    {
        return {[this] {
                    ++reads;
                    return values;
                },
                [this] { return running; }, [this] { ++diagnostics; }};
    }

    ScreenRig banner;
    VirtualScheduler& scheduler = banner.rig.env.scheduler;
    SchematicValues values = runningValues(false);
    bool running = false;
    int reads = 0;
    int diagnostics = 0;
    SchematicView view {scheduler, banner.screen, hooks()};
};

TEST_F(View, RefreshDrawsOnlyWhileTheProgramRuns)
{
    view.StartRefreshTimer();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Showing is a full repaint, whether or not the program runs yet.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(view.backBuffer().pixelColor(6, 12), QColor(51, 153, 255));

    scheduler.advance(2000);
    EXPECT_EQ(reads, 1);

    running = true;
    values.pumps[0].motion = 0;
    scheduler.advance(500);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(view.schematic().cache().syringeStepOf(1), 0);
    scheduler.advance(1000);
    EXPECT_EQ(reads, 4);
    EXPECT_EQ(view.schematic().cache().syringeStepOf(1), 2);

    // After closing is confirmed the timer goes on firing without drawing.
    running = false;
    scheduler.advance(1500);
    EXPECT_EQ(reads, 4);
}

TEST_F(View, PaintCopiesTheBuffer)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int before = reads;
    const QImage shot = view.grab().toImage();
    // Painting the widget reads nothing from the instrument: it only copies the buffer.
    EXPECT_EQ(reads, before);
    EXPECT_EQ(shot.pixelColor(6, 12), QColor(51, 153, 255));
    EXPECT_EQ(shot.pixelColor(90 + 70, 220 + 77), QColor(51, 153, 255));
}

TEST_F(View, ResizeRepaintsWholeInTheCurrentLayout)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    values.singlePump = true;
    view.resize(720, 430);
    EXPECT_EQ(view.backBuffer().size(), QSize(720, 430));
    EXPECT_EQ(view.backBuffer().pixelColor(6, 100), QColor(240, 240, 240));
}

TEST_F(View, ControlAltDOpensTheDiagnostics)
{
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int key;
        int opened;
    };
    const Case cases[] = {
        {Qt::NoModifier, Qt::Key_D, 0},
        {Qt::ControlModifier, Qt::Key_D, 0},
        {Qt::AltModifier, Qt::Key_D, 0},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_E, 0},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_D, 1},
        {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_D, 1},
    };
    for (const Case& c : cases) {
        diagnostics = 0;
        QTest::keyClick(&view, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(diagnostics, c.opened) << int(c.modifiers) << " " << c.key;
    }
}

}
