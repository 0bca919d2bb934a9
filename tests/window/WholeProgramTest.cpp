// The whole program with its main window on the simulated instrument in virtual time: it comes up
// connected and ready, enables the instrument, runs a sequence with its run panes, stops, resets and
// closes on the operator's Yes; both layouts are shown and saved as screenshots.
#include "WindowRig.h"

#include <gtest/gtest.h>

namespace {

QColor pixelOf(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

TEST(WholeProgram, ConnectsEnablesRunsStopsResetsAndCloses)
{
    WindowRig rig;
    ASSERT_TRUE(rig.storeMethod("Amino"));
    ASSERT_TRUE(rig.storeSequence("Daily", "Amino", "2"));
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.window().size(), QSize(700, 480));
    EXPECT_EQ(rig.window().windowTitle(), "VexaZKV");
    EXPECT_EQ(rig.panes().text(0), "INITIALIZING");

    ASSERT_TRUE(rig.advanceUntil([&] { return rig.app().screenInstrument.bannerText == "INSTRUMENT CONNECTED AND READY"; },
                                 15000));
    rig.advance(1000);
    EXPECT_EQ(rig.panes().text(0), "READY");
    EXPECT_EQ(rig.panes().text(2), "Method: NOT LOADED");
    // The schematic shows the live instrument: the simulator's valves report HOME, the band is drawn.
    const QImage& schematic = rig.view().backBuffer();
    EXPECT_EQ(pixelOf(schematic, 6, 12), QColor(51, 153, 255));
    EXPECT_EQ(pixelOf(schematic, 8, 352), QColor(240, 240, 240));

    // The operator loads the sequence (the load dialog hands it to the application object).
    ASSERT_TRUE(rig.app().SetDefaultSequence("Daily"));
    EXPECT_EQ(rig.panes().text(2), "Method: Amino");
    EXPECT_EQ(rig.panes().text(3), "Sequence: Daily");

    // Control/Enable, as the menu shows it once the link is up.
    rig.openMenu(MenuId::ControlMenuPosition);
    QAction* enable = rig.window().commandAction(MenuId::ControlEnable);
    ASSERT_NE(enable, nullptr);
    EXPECT_TRUE(enable->isEnabled());
    EXPECT_EQ(enable->text(), "Enable");
    ASSERT_TRUE(rig.choose(MenuId::ControlEnable));
    EXPECT_TRUE(rig.log.contains("#Menu: EnableInstrument"));
    EXPECT_TRUE(rig.app().instrumentModule.bInstrumentEnabled);
    EXPECT_EQ(rig.app().screenInstrument.bannerText, "Instrument Enabled. Heaters are On.");
    rig.openMenu(MenuId::ControlMenuPosition);
    EXPECT_EQ(enable->text(), "Disable");

    // Sequence/Start Sequence: the run panes fill on the next ticks.
    rig.openMenu(MenuId::SequenceMenuPosition);
    EXPECT_EQ(rig.window().commandAction(MenuId::SequenceStart)->text(), "Start Sequence");
    ASSERT_TRUE(rig.choose(MenuId::SequenceStart));
    EXPECT_TRUE(rig.log.contains("#Menu: Sequence->Start Sequence"));
    ASSERT_EQ(rig.app().mainFrame.eOperatoinMode, omSequenceRun);
    EXPECT_EQ(rig.app().screenInstrument.bannerText, "SEQUENCE Daily STARTED");
    rig.advance(2000);
    EXPECT_TRUE(rig.panes().text(0).startsWith("RUN(")) << rig.panes().text(0).toStdString();
    EXPECT_EQ(rig.panes().text(1), "0 of 2");
    EXPECT_EQ(rig.panes().text(2), "Method (1): Amino");
    rig.openMenu(MenuId::SequenceMenuPosition);
    EXPECT_EQ(rig.window().commandAction(MenuId::SequenceStart)->text(), "Suspend Sequence");
    // Control and Instrument are gray while the sequence runs.
    EXPECT_FALSE(rig.window().topLevelAction(MenuId::ControlMenuPosition)->isEnabled());
    EXPECT_FALSE(rig.window().topLevelAction(MenuId::InstrumentMenuPosition)->isEnabled());
    rig.saveScreenshot("window-sequence-run.png");

    // Stop: everything halts, the item reads Reset and the menus are gray.
    ASSERT_TRUE(rig.choose(MenuId::StopReset));
    EXPECT_TRUE(rig.log.contains("#Menu: Stop/Reset"));
    EXPECT_EQ(rig.app().mainFrame.eOperatoinMode, omEmergencyStop);
    EXPECT_EQ(rig.window().commandAction(MenuId::StopReset)->text(), "Reset");
    EXPECT_FALSE(rig.window().topLevelAction(MenuId::MethodMenuPosition)->isEnabled());
    EXPECT_FALSE(rig.app().instrumentModule.bInstrumentEnabled);
    rig.advance(1000);
    EXPECT_EQ(rig.panes().text(0), "EMERGENCY STOP");
    EXPECT_EQ(rig.panes().text(1), "");
    EXPECT_EQ(rig.panes().text(3), "Sequence: NOT LOADED");
    EXPECT_EQ(rig.app().screenInstrument.bannerText, "SYSTEM HALTED, INSTRUMENT STOPPED");

    // Reset.
    ASSERT_TRUE(rig.choose(MenuId::StopReset));
    EXPECT_EQ(rig.app().mainFrame.eOperatoinMode, omReady);
    EXPECT_EQ(rig.window().commandAction(MenuId::StopReset)->text(), "Stop");
    EXPECT_TRUE(rig.window().topLevelAction(MenuId::ControlMenuPosition)->isEnabled());
    EXPECT_EQ(rig.app().screenInstrument.bannerText, "INSTRUMENT RESET");
    rig.advance(1000);
    EXPECT_EQ(rig.panes().text(0), "READY");

    // Closing: No keeps the program running, Yes stops the timers and closes the window.
    rig.env.messageBoxes.expect("Would you like to close VexaZKV Software?", MbAnswer::No);
    EXPECT_FALSE(rig.window().close());
    EXPECT_TRUE(rig.window().isVisible());
    EXPECT_TRUE(rig.app().bRunning);
    rig.env.messageBoxes.expect("Would you like to close VexaZKV Software?", MbAnswer::Yes);
    EXPECT_TRUE(rig.window().close());
    EXPECT_FALSE(rig.window().isVisible());
    EXPECT_FALSE(rig.app().bRunning);
    EXPECT_TRUE(rig.log.contains("Software closed."));
    EXPECT_EQ(rig.env.messageBoxes.pending(), 0);
    rig.program->finish();
}

// The instrument stays found but fails every write while the program is idle: the window reads NOT
// CONNECTED with Control, Maintenance and Stop gray, as for an unplugged instrument, and READY again
// once the instrument answers.
TEST(WholeProgram, AnInstrumentFoundButNotAnsweringReadsNotConnected)
{
    WindowRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.advance(2000);
    ASSERT_EQ(rig.panes().text(0), "READY");

    rig.sim().setWriteFailure(true);
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.panes().text(0) == "NOT CONNECTED"; }, 2500));
    rig.advance(5000);
    EXPECT_EQ(rig.panes().text(0), "NOT CONNECTED");
    EXPECT_FALSE(rig.window().topLevelAction(MenuId::ControlMenuPosition)->isEnabled());
    EXPECT_FALSE(rig.window().topLevelAction(MenuId::StopMenuPosition)->isEnabled());
    const QMenu* instrument = rig.window().topLevelAction(MenuId::InstrumentMenuPosition)->menu();
    EXPECT_FALSE(instrument->actions().at(MenuId::MaintenanceItemPosition)->isEnabled());
    rig.saveScreenshot("window-instrument-not-answering.png");

    rig.sim().setWriteFailure(false);
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.panes().text(0) == "READY"; }, 5000));
    EXPECT_EQ(rig.app().screenInstrument.bannerText, "INSTRUMENT CONNECTED AND READY");
    EXPECT_TRUE(rig.window().topLevelAction(MenuId::ControlMenuPosition)->isEnabled());
}

TEST(WholeProgram, TwoPumpWindow)
{
    WindowRig rig;
    rig.sim().pump(0).setVolume(35.0);
    ASSERT_TRUE(rig.startConnected());
    rig.advance(1500);
    const QImage shot = rig.window().grab().toImage();
    rig.saveScreenshot("window-two-pumps.png");
    // The view's pixels reach the screen: the pump tiles and the banner band, inside the window.
    const QPoint view = rig.view().mapTo(&rig.window(), QPoint(0, 0));
    EXPECT_EQ(shot.pixelColor(view + QPoint(6, 12)), QColor(51, 153, 255));
    EXPECT_EQ(shot.pixelColor(view + QPoint(6, 190)), QColor(51, 153, 255));
    // Pump 1 holds 35 ml: seven orange level segments in its syringe at (226, 220).
    EXPECT_EQ(shot.pixelColor(view + QPoint(226 + 69, 220 + 63)), QColor(255, 153, 0));
    EXPECT_EQ(shot.pixelColor(view + QPoint(226 + 99, 220 + 56)), QColor(51, 153, 255));
    EXPECT_EQ(shot.pixelColor(view + QPoint(226 + 120, 220 + 64)), QColor(255, 255, 255));
}

TEST(WholeProgram, OnePumpWindowAndMenu)
{
    WindowRig rig(true);
    ASSERT_TRUE(rig.startConnected());
    rig.advance(2000);
    ASSERT_TRUE(rig.app().instrumentModule.bSinglePumpSystem());
    rig.saveScreenshot("window-one-pump.png");
    const QImage shot = rig.window().grab().toImage();
    const QPoint view = rig.view().mapTo(&rig.window(), QPoint(0, 0));
    // The one-pump layout: the wide header from the left edge, no pump tiles.
    EXPECT_EQ(shot.pixelColor(view + QPoint(7, 12)), QColor(112, 112, 112));
    EXPECT_EQ(shot.pixelColor(view + QPoint(7, 100)), QColor(240, 240, 240));

    // The pump 2 commands are gone from the menu the window shows; what is left still works.
    for (int id : {MenuId::RefillPump2, MenuId::RefillBoth, MenuId::FlushPump2, MenuId::FlushBoth, MenuId::EmptyPump2,
                   MenuId::EmptyBoth, MenuId::Pump2On, MenuId::BothPumpsOn, MenuId::BothPumpsOff})
        EXPECT_EQ(rig.window().commandAction(id), nullptr) << id;
    QAction* pumpOn = rig.window().commandAction(MenuId::Pump1On);
    ASSERT_NE(pumpOn, nullptr);
    EXPECT_EQ(pumpOn->text(), "Pump On");
    const QMenu* control = rig.window().topLevelAction(MenuId::ControlMenuPosition)->menu();
    QStringList shown;
    for (QAction* a : control->actions())
        shown << (a->isSeparator() ? QString("-") : a->text());
    QStringList model = rig.app().mainFrame.Menu.texts({MenuId::ControlMenuPosition});
    model.replaceInStrings(QRegularExpression("^$"), "-");
    EXPECT_EQ(shown.size(), model.size());
    rig.env.messageBoxes.answerDefaults(true);
    EXPECT_TRUE(rig.choose(MenuId::PressureTestPump1));
    EXPECT_TRUE(rig.log.contains("#Menu: Instrument->Maintenance->PressureTest->Pump1"));
}

}
