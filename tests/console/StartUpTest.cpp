// Start-up of the headless program on the simulated instrument.
#include "ConsoleRig.h"

#include <gtest/gtest.h>

TEST(StartUp, CreatesTheDialogsInOrderAndConnects)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.dialogs.created, std::vector<HiddenDialog>(HiddenDialogOrder.begin(), HiddenDialogOrder.end()));
    EXPECT_TRUE(rig.program().bRunning);
    EXPECT_EQ(rig.frame().StatusBar.text(0), "INITIALIZING");
    ASSERT_TRUE(rig.runUntilMode(omReady, 15));
    EXPECT_EQ(rig.screen().bannerText, "INSTRUMENT CONNECTED AND READY");
}
