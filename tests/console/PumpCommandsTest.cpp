// The pump commands of the Control menu, each through the command map: the question (or the refusal),
// declined and confirmed, and a confirmed procedure run on the simulated instrument to its end, on
// both kinds of instrument. And the pumps run by hand.
#include "ConsoleRig.h"

#include "console/MenuId.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

namespace {

// One row per pump command, with everything the test expects from its question to its end.
struct PumpCommandCase {
    const char* name;
    bool onePump;
    int command;          // menu id, or 0 to call `direct`
    // Called on the frame when command is 0; these are the two-pump actions that the one-pump rows
    // reach without a menu id, so they produce no command-map log line.
    bool (CMainFrame::*direct)();
    QString logLine;      // the command map's line
    QString question;
    qint32 mode;          // entered on Yes
    QString startBanner;
    QStringList journal;  // written on Yes, in this order
    QString doneBanner;
};

// Gtest prints a failing parameter through this, by the row's name.
void PrintTo(const PumpCommandCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each row runs on a fresh rig of the kind onePump asks for; the flush rows also expect a second
// journal line, and the flush procedures journal their end after the done banner.
const PumpCommandCase pumpCommandCases[] = {
    {"refill 1", false, MenuId::RefillPump1, nullptr, "#Menu: Control->Refill Pumps->Pump 1",
     "You requested the Refill Pump1 procedure. It will take approximately 4 minutes. Do you want to continue?",
     omRefillPumps, "REFILL STARTED", {"Refill Pump started for pump 1"}, "REFILL DONE"},
    {"refill 2", false, MenuId::RefillPump2, nullptr, "#Menu: Control->Refill Pumps->Pump 2",
     "You requested the Refill Pump2 procedure. It will take approximately 4 minutes. Do you want to continue?",
     omRefillPumps, "REFILL STARTED", {"Refill Pump started for pump 2"}, "REFILL DONE"},
    {"refill both", false, MenuId::RefillBoth, nullptr, "#Menu: Control->Refill Pumps->Both",
     "You requested the Refill Pumps procedure. It will take approximately 4 minutes. Do you want to continue?",
     omRefillPumps, "REFILL STARTED", {"Refill Pumps started for both pumps."}, "REFILL DONE"},
    {"flush 1", false, MenuId::FlushPump1, nullptr, "#Menu: Control->Flush Pumps->Pump 1",
     "You requested the Flush Pump1 procedure. It will take approximately 6 minutes. Do you want to continue?",
     omFlushPumps, "FLUSH PUMP(S) STARTED", {"Flush Pump started for the pump 1", "Flush Pumps started."},
     "FLUSH DONE"},
    {"flush 2", false, MenuId::FlushPump2, nullptr, "#Menu: Control->Flush Pumps->Pump 2",
     "You requested the Flush Pump2 procedure. It will take approximately 6 minutes. Do you want to continue?",
     omFlushPumps, "FLUSH PUMP(S) STARTED", {"Flush Pump started for the pump 2"}, "FLUSH DONE"},
    {"flush both", false, MenuId::FlushBoth, nullptr, "#Menu: Control->Flush Pumps->Both",
     "You requested the Flush Pumps procedure. It will take approximately 6 minutes. Do you want to continue?",
     omFlushPumps, "FLUSH PUMP(S) STARTED", {"Flush Pumps started for both pumps."}, "FLUSH DONE"},
    {"empty 1", false, MenuId::EmptyPump1, nullptr, "#Menu: Control->Empty Pumps->Pump 1",
     "You are asking to empty the Pump 1. Continue?", omEmptyPumps, "EMPTY PUMP(S) STARTED",
     {"Empty Pump started for the pump 1"}, "EMPTY PUMP(S) DONE"},
    {"empty 2", false, MenuId::EmptyPump2, nullptr, "#Menu: Control->Empty Pumps->Pump 2",
     "You are asking to empty the Pump 2. Continue?", omEmptyPumps, "EMPTY PUMP(S) STARTED",
     {"Empty Pump started for the pump 2"}, "EMPTY PUMP(S) DONE"},
    {"empty both", false, MenuId::EmptyBoth, nullptr, "#Menu: Control->Empty Pumps->Both",
     "You are asking to empty both pumps. Continue?", omEmptyPumps, "EMPTY PUMP(S) STARTED",
     {"Empty Pumps started for both pumps."}, "EMPTY PUMP(S) DONE"},
    // The converted menu of a one-pump instrument keeps the pump 1 commands under new texts.
    {"one pump: refill", true, MenuId::RefillPump1, nullptr, "#Menu: Control->Refill Pumps->Pump 1",
     "You requested the Refill Pump1 procedure.", omRefillPumps, "REFILL STARTED",
     {"Refill Pump started for pump 1"}, "REFILL DONE"},
    {"one pump: flush", true, MenuId::FlushPump1, nullptr, "#Menu: Control->Flush Pumps->Pump 1",
     "You requested the Flush Pump1 procedure.", omFlushPumps, "FLUSH PUMP(S) STARTED",
     {"Flush Pump started for the pump 1", "Flush Pumps started."}, "FLUSH DONE"},
    {"one pump: empty", true, MenuId::EmptyPump1, nullptr, "#Menu: Control->Empty Pumps->Pump 1",
     "You are asking to empty the Pump 1. Continue?", omEmptyPumps, "EMPTY PUMP(S) STARTED",
     {"Empty Pump started for the pump 1"}, "EMPTY PUMP(S) DONE"},
    {"one pump: refill both", true, 0, &CMainFrame::RefillBothPumps, "",
     "You requested the Refill Pumps procedure.", omRefillPumps, "REFILL STARTED",
     {"Refill Pumps started for both pumps."}, "REFILL DONE"},
    {"one pump: flush both", true, 0, &CMainFrame::FlushBothPumps, "", "You requested the Flush Pumps procedure.",
     omFlushPumps, "FLUSH PUMP(S) STARTED", {"Flush Pumps started for both pumps."}, "FLUSH DONE"},
    // Empty both on a one-pump instrument must end as well.
    {"one pump: empty both", true, 0, &CMainFrame::EmptyBothPumps, "", "You are asking to empty both pumps. Continue?",
     omEmptyPumps, "EMPTY PUMP(S) STARTED", {"Empty Pumps started for both pumps."}, "EMPTY PUMP(S) DONE"},
};

// A menu id goes through the program's command map, which logs the menu line; otherwise the member
// function is called on the frame directly.
void runCommand(ConsoleRig& rig, const PumpCommandCase& c)
{
    if (c.command)
        rig.program().OnCommand(c.command);
    else
        (rig.frame().*c.direct)();
}

class PumpCommands : public ::testing::TestWithParam<PumpCommandCase> {};

TEST_P(PumpCommands, DeclinedDoesNothingAndConfirmedRunsToItsEnd)
{
    const PumpCommandCase& c = GetParam();
    ConsoleRig rig(c.onePump);
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.ticks(3);
    ASSERT_EQ(rig.frame().bMenusSinglePump, c.onePump);
    const QString journalBefore = rig.journalText();

    // No first: the command must show its question and change nothing, then Yes on the same rig
    // runs it.
    rig.boxes().expect(c.question, MbAnswer::No);
    runCommand(rig, c);
    // The latest box shown is the question this command just raised.
    const MessageBoxRequest question = lastOf(rig.boxes().shown());
    EXPECT_EQ(question.caption, "Warning");
    EXPECT_EQ(question.buttons, MbButtons::YesNo);
    // No is the default button, so pressing Enter declines.
    EXPECT_EQ(question.defaultButton, MbAnswer::No);
    if (!c.logLine.isEmpty()) {
        EXPECT_TRUE(rig.logged(c.logLine));
    }
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    // Declining writes nothing to the journal.
    EXPECT_EQ(rig.journalText(), journalBefore);

    rig.boxes().expect(c.question, MbAnswer::Yes);
    runCommand(rig, c);
    EXPECT_EQ(rig.frame().eOperatoinMode, c.mode);
    EXPECT_EQ(rig.screen().bannerText, c.startBanner);
    // Runs the simulated instrument until the procedure hands back the ready mode; failing prints
    // the mode it is stuck in.
    ASSERT_TRUE(rig.runUntilMode(omReady, 30 * 60)) << "still in mode " << rig.frame().eOperatoinMode;
    EXPECT_EQ(rig.screen().bannerText, c.doneBanner);
    // The journal lines in order, after the start banner.
    const QString journal = rig.journalText().mid(journalBefore.size() - 20);
    qsizetype at = journal.indexOf(c.startBanner);
    EXPECT_GE(at, 0);
    for (const QString& line : c.journal) {
        const qsizetype next = journal.indexOf(line, at);
        // Strictly after the previous match, so the lines must appear in the row's order, each
        // after the start banner.
        EXPECT_GT(next, at) << line.toStdString();
        at = next;
    }
    const qsizetype done = journal.indexOf(c.doneBanner, at);
    EXPECT_GT(done, at);
    // The flush procedures journal their end after the mode's banner.
    EXPECT_EQ(journal.indexOf("Flush Pumps done.", done) > done, c.mode == omFlushPumps);
    // Nothing is still moving.
    rig.ticks(2);
    EXPECT_FALSE(rig.sim().pump(0).running());
    EXPECT_FALSE(rig.sim().pump(1).running());
}

// Test names may hold only letters, digits and underscores, so "one pump: refill" becomes
// one_pump__refill.
INSTANTIATE_TEST_SUITE_P(, PumpCommands, ::testing::ValuesIn(pumpCommandCases),
                         [](const ::testing::TestParamInfo<PumpCommandCase>& info) {
                             QString name = QString(info.param.name);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

// One rig for all rows, since a refused refill leaves the mode at ready.
TEST(PumpCommandRefusals, ARefillOfAPumpThatLostItsPositionAsksToEmptyItFirst)
{
    struct Case {
        int command;
        bool pump1Known;
        bool pump2Known;
        QString box;
    };
    const Case cases[] = {
        {MenuId::RefillPump1, false, true, "Please, empty Pump 1."},
        {MenuId::RefillPump2, true, false, "Please, empty Pump 2."},
        {MenuId::RefillBoth, false, false, "Please, empty both pumps."},
        {MenuId::RefillBoth, false, true, "Please, empty Pump 1."},
        {MenuId::RefillBoth, true, false, "Please, empty Pump 2."},
    };
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        // A pump is marked as having lost its position by giving it 150 rather than 20; refilling
        // both with one pump lost names only that pump.
        rig.model().pump1.Position = c.pump1Known ? 20.0f : 150.0f;
        rig.model().pump2.Position = c.pump2Known ? 20.0f : 150.0f;
        rig.boxes().expect(c.box, MbAnswer::Ok);
        rig.program().OnCommand(c.command);
        EXPECT_EQ(lastOf(rig.boxes().shown()).text, c.box);
        EXPECT_EQ(lastOf(rig.boxes().shown()).caption, "Warning");
        EXPECT_EQ(lastOf(rig.boxes().shown()).buttons, MbButtons::Ok);
        // Only an Ok box, and no procedure started.
        EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    }
}

TEST(PumpsByHand, PumpOnDeliversUntilTheSyringeIsEmptyThenStops)
{
    // A new rig per instrument kind; the same menu id works on both.
    for (bool onePump : {false, true}) {
        SCOPED_TRACE(onePump ? "one pump" : "two pumps");
        ConsoleRig rig(onePump);
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(rig.loadAndEnable());
        // One millilitre in pump 1's syringe keeps the delivery short, within the run limit below.
        rig.sim().pump(0).setVolume(1.0);
        rig.ticks(3);
        rig.program().OnCommand(MenuId::Pump1On);
        EXPECT_TRUE(rig.logged("#Menu: Control->Pump 1 On"));
        EXPECT_EQ(rig.frame().eOperatoinMode, omPumpsOn);
        EXPECT_TRUE(rig.frame().IsPumpOn(0));
        EXPECT_FALSE(rig.frame().IsPumpOn(1));
        rig.ticks(1);
        EXPECT_EQ(rig.frame().StatusBar.text(0), onePump ? "PUMP ON" : "PUMP 1 ON");
        // The Maintenance item stays grayed while a pump runs by hand.
        EXPECT_FALSE(rig.frame().Menu.itemAt({MenuId::InstrumentMenuPosition, MenuId::MaintenanceItemPosition})->enabled);
        // Check marks are refreshed only by this handler, so it is called before reading them.
        rig.frame().OnUpdateControlMenu();
        EXPECT_TRUE(rig.frame().Menu.command(MenuId::Pump1On)->checked);
        // The pump stops on its own once empty: the mode passes through stop, then reaches ready
        // within two, with no banner in either.
        ASSERT_TRUE(rig.runUntilMode(omStop, 10 * 60));
        EXPECT_TRUE(rig.screen().bannerText.isEmpty());
        ASSERT_TRUE(rig.runUntilMode(omReady, 2));
        EXPECT_TRUE(rig.screen().bannerText.isEmpty());
        EXPECT_LT(rig.sim().pump(0).volume(), 0.01);
        // The delivery went through the reactor.
        EXPECT_EQ(rig.sim().valve(0).position(), 5);
    }
}

// Pane 0 while pumps run by hand, read at the tick after every switch: it names the pumps that are on
// now, whatever was on when the mode began.
struct PaneAfterSwitch {
    // Pump 1 and pump 2 are each switched by one toggling command, so On and Off send the same id;
    // only the expected pane tells them apart.
    enum Switch { On1, On2, Off1, Off2, BothOn, BothOff, Pump1RunsDry };
    Switch done;
    QString pane;
};

struct PumpSwitchCase {
    const char* what;
    bool onePump;
    std::vector<PaneAfterSwitch> steps;
};

// Runs one step of a switching sequence on the rig; the caller reads the pane a tick later.
void switchPumps(ConsoleRig& rig, PaneAfterSwitch::Switch done)
{
    switch (done) {
    case PaneAfterSwitch::On1:
    case PaneAfterSwitch::Off1:
        rig.program().OnCommand(MenuId::Pump1On);
        break;
    case PaneAfterSwitch::On2:
    case PaneAfterSwitch::Off2:
        rig.program().OnCommand(MenuId::Pump2On);
        break;
    case PaneAfterSwitch::BothOn:
        rig.program().OnCommand(MenuId::BothPumpsOn);
        break;
    case PaneAfterSwitch::BothOff:
        rig.program().OnCommand(MenuId::BothPumpsOff);
        break;
    case PaneAfterSwitch::Pump1RunsDry:
        // Pump 1's syringe is nearly empty: its machine ends on its own.
        rig.sim().pump(0).setVolume(0.01);
        // A fatal failure here leaves only this helper; the calling test goes on to the next
        // steps.
        ASSERT_TRUE(rig.advanceUntil([&] { return !rig.frame().IsPumpOn(0); }, 60000));
        break;
    }
}

// Switching pumps off one at a time ends in READY at the next tick, while Both Pumps Off, or the
// last pump running dry, ends in STOP.
TEST(PumpsByHand, PaneZeroNamesThePumpsThatAreOnAfterEverySwitch)
{
    using S = PaneAfterSwitch;
    const PumpSwitchCase cases[] = {
        {"1 on, 2 on, 1 off, 2 off", false,
         {{S::On1, "PUMP 1 ON"}, {S::On2, "PUMPS ON"}, {S::Off1, "PUMP 2 ON"}, {S::Off2, "READY"}}},
        {"1 on, 2 on, 2 off, 1 off", false,
         {{S::On1, "PUMP 1 ON"}, {S::On2, "PUMPS ON"}, {S::Off2, "PUMP 1 ON"}, {S::Off1, "READY"}}},
        {"2 on, 1 on, 1 off, 2 off", false,
         {{S::On2, "PUMP 2 ON"}, {S::On1, "PUMPS ON"}, {S::Off1, "PUMP 2 ON"}, {S::Off2, "READY"}}},
        {"2 on, 1 on, 2 off, 1 off", false,
         {{S::On2, "PUMP 2 ON"}, {S::On1, "PUMPS ON"}, {S::Off2, "PUMP 1 ON"}, {S::Off1, "READY"}}},
        {"1 on, 1 off, 2 on, 2 off", false,
         {{S::On1, "PUMP 1 ON"}, {S::Off1, "READY"}, {S::On2, "PUMP 2 ON"}, {S::Off2, "READY"}}},
        {"2 on, 2 off, 1 on, 1 off", false,
         {{S::On2, "PUMP 2 ON"}, {S::Off2, "READY"}, {S::On1, "PUMP 1 ON"}, {S::Off1, "READY"}}},
        {"both on, 1 off, 1 on, 2 off, both off", false,
         {{S::BothOn, "PUMPS ON"}, {S::Off1, "PUMP 2 ON"}, {S::On1, "PUMPS ON"}, {S::Off2, "PUMP 1 ON"},
          {S::BothOff, "STOP"}}},
        {"1 on, both on, 2 off, both on, both off", false,
         {{S::On1, "PUMP 1 ON"}, {S::BothOn, "PUMPS ON"}, {S::Off2, "PUMP 1 ON"}, {S::BothOn, "PUMPS ON"},
          {S::BothOff, "STOP"}}},
        {"2 on, both on, 2 off, 1 off", false,
         {{S::On2, "PUMP 2 ON"}, {S::BothOn, "PUMPS ON"}, {S::Off2, "PUMP 1 ON"}, {S::Off1, "READY"}}},
        {"both on, pump 1 runs dry, 2 off", false,
         {{S::BothOn, "PUMPS ON"}, {S::Pump1RunsDry, "PUMP 2 ON"}, {S::Off2, "READY"}}},
        {"one pump: on, off, on, off", true,
         {{S::On1, "PUMP ON"}, {S::Off1, "READY"}, {S::On1, "PUMP ON"}, {S::Off1, "READY"}}},
        {"one pump: on, runs dry", true, {{S::On1, "PUMP ON"}, {S::Pump1RunsDry, "STOP"}}},
    };
    for (const PumpSwitchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig per case, so every sequence of switches starts from the ready mode.
        ConsoleRig rig(c.onePump);
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(rig.loadAndEnable());
        rig.ticks(3);
        ASSERT_EQ(rig.frame().bMenusSinglePump, c.onePump);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "switch " << i + 1);
            switchPumps(rig, c.steps[i].done);
            // The pane is rewritten by the tick, not by the command itself.
            rig.ticks(1);
            EXPECT_EQ(rig.frame().StatusBar.text(0), c.steps[i].pane);
        }
    }
}

// Only stored, never enabled: each pump command first asks to enable the instrument.
TEST(PumpsByHand, EnableAskedFirstWhenTheInstrumentIsDisabled)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));
    rig.boxes().expect("You have to Enable Instrument first. Do you want to Enable Instrument?", MbAnswer::No);
    rig.frame().TogglePump1();
    // The question uses the Error caption and defaults to No.
    EXPECT_EQ(lastOf(rig.boxes().shown()).caption, "Error");
    EXPECT_EQ(lastOf(rig.boxes().shown()).defaultButton, MbAnswer::No);
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    rig.boxes().expect("You have to Enable Instrument first.", MbAnswer::No);
    // Declined, BothPumpsOn returns false and the mode stays ready.
    EXPECT_FALSE(rig.frame().BothPumpsOn());
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    rig.boxes().expect("You have to Enable Instrument first.", MbAnswer::Yes);
    // Yes enables the instrument and goes on to turn pump 2 on.
    rig.frame().TogglePump2();
    EXPECT_TRUE(rig.engine().bInstrumentEnabled);
    EXPECT_EQ(rig.frame().eOperatoinMode, omPumpsOn);
    EXPECT_TRUE(rig.frame().IsPumpOn(1));
}

// Both on, then toggling one pump keeps the mode while the other runs; only the last pump off
// stops the mode, at once, and the mode reaches ready within three ticks.
TEST(PumpsByHand, BothPumpsOnChecksBothAndGraysItselfAndOneOffKeepsTheOtherRunning)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.ticks(3);
    rig.program().OnCommand(MenuId::BothPumpsOn);
    rig.ticks(1);
    EXPECT_EQ(rig.frame().StatusBar.text(0), "PUMPS ON");
    rig.frame().OnUpdateControlMenu();
    EXPECT_TRUE(rig.frame().Menu.command(MenuId::Pump1On)->checked);
    EXPECT_TRUE(rig.frame().Menu.command(MenuId::Pump2On)->checked);
    EXPECT_FALSE(rig.frame().Menu.command(MenuId::BothPumpsOn)->enabled);
    // Waits until both pumps really deliver, so the switch below stops a running pump and not a
    // pump still waiting to start.
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.sim().pump(0).running() && rig.sim().pump(1).running(); }, 30000));

    // Pump 1 off: the mode stays while pump 2 runs.
    rig.program().OnCommand(MenuId::Pump1On);
    EXPECT_EQ(rig.frame().eOperatoinMode, omPumpsOn);
    rig.ticks(3);
    EXPECT_FALSE(rig.sim().pump(0).running());
    EXPECT_TRUE(rig.sim().pump(1).running());
    rig.frame().OnUpdateControlMenu();
    EXPECT_FALSE(rig.frame().Menu.command(MenuId::Pump1On)->checked);
    EXPECT_TRUE(rig.frame().Menu.command(MenuId::BothPumpsOn)->enabled);
    // And on again while pump 2 runs.
    rig.program().OnCommand(MenuId::Pump1On);
    EXPECT_EQ(rig.frame().eOperatoinMode, omPumpsOn);
    EXPECT_TRUE(rig.frame().IsPumpOn(0));
    // Pump 2 off, then pump 1 off: the last one off stops the mode.
    rig.program().OnCommand(MenuId::Pump2On);
    EXPECT_EQ(rig.frame().eOperatoinMode, omPumpsOn);
    rig.program().OnCommand(MenuId::Pump1On);
    EXPECT_EQ(rig.frame().eOperatoinMode, omStop);
    rig.ticks(3);
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    EXPECT_FALSE(rig.sim().pump(0).running());
    EXPECT_FALSE(rig.sim().pump(1).running());
}

TEST(PumpsByHand, OffWhileTheValveStillTurnsKeepsThePumpOff)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.ticks(3);
    rig.frame().BothPumpsOn();
    // After two ticks, pump 1's valve is still turning and the pump has not started.
    rig.ticks(2); // pump 1's machine has commanded its valve and waits for it
    ASSERT_TRUE(rig.frame().IsPumpOn(0));
    ASSERT_FALSE(rig.sim().pump(0).running());
    // Switched off while it waits: the machine must not go on to start the pump once the valve
    // arrives.
    rig.frame().TogglePump1();
    EXPECT_EQ(rig.frame().eOperatoinMode, omPumpsOn); // pump 2 still on
    rig.ticks(20);
    EXPECT_FALSE(rig.sim().pump(0).running());
    // No start command for pump 0 appears in any command sent during the twenty ticks.
    for (const QString& line : rig.commands())
        EXPECT_FALSE(line.startsWith("PUMP_START PUMP0")) << line.toStdString();
    EXPECT_TRUE(rig.sim().pump(1).running());
}

TEST(PumpsByHand, OnePumpOnLeavesTheOtherOffWhoseMachineAnotherProcedureLeftHalfWay)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.ticks(3);
    // Pump 1 on by hand, so that its machine is left in a mid-way state for what follows.
    rig.frame().TogglePump1();
    // Pump 1's machine has its valve at the reactor and is about to start the pump...
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.engine().Pump1Procedures.pumpOnState == 6; }, 10000));
    // ... when the operator flushes pump 1 instead, and disables the instrument while the syringe
    // fills from the flush bottle.
    rig.boxes().expect("You requested the Flush Pump1 procedure.", MbAnswer::Yes);
    rig.frame().FlushPump1();
    ASSERT_EQ(rig.frame().eOperatoinMode, omFlushPumps);
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.engine().Pump1Procedures.flushState == 31; }, 10 * 60000));
    // Disabling during the flush returns to ready within three ticks, leaving pump 1's valve at
    // position 2.
    rig.frame().bEnableInstrument(false);
    ASSERT_TRUE(rig.runUntilMode(omReady, 3));
    ASSERT_EQ(rig.sim().valve(0).position(), 2);
    // Cleared so that only the pump 2 phase is recorded in what is checked below.
    rig.sim().liquidRecord().clear();
    rig.clearCommands();

    // Pump 2 on by hand: pump 1 is off and stays off.
    rig.boxes().expect("You have to Enable Instrument first.", MbAnswer::Yes);
    // The instrument is disabled, so the toggle asks to enable it; Yes enables and turns pump 2
    // on.
    rig.frame().TogglePump2();
    ASSERT_EQ(rig.frame().eOperatoinMode, omPumpsOn);
    rig.ticks(30);
    // Pump 1's earlier pumps-on state must not make it count as on again.
    EXPECT_FALSE(rig.frame().IsPumpOn(0));
    EXPECT_TRUE(rig.sim().pump(1).running());
    for (const QString& line : rig.commands())
        EXPECT_FALSE(line.startsWith("PUMP_START PUMP0")) << line.toStdString();
    // Pump 0 sends no liquid at position 2, where its valve was left.
    EXPECT_DOUBLE_EQ(rig.sim().liquidRecord().sentMl(0, 2), 0.0);
}

TEST(PumpsByHand, BothPumpsOffEndsTheModeAtTheNextTick)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.ticks(3);
    rig.frame().BothPumpsOn();
    // One tick: both machines have not yet started their pumps.
    rig.ticks(1); // both machines still before their pumps start
    rig.program().OnCommand(MenuId::BothPumpsOff);
    EXPECT_TRUE(rig.logged("#Menu: Control->Both Pumps Off"));
    // Both off ends the mode through stop and then ready, each within two.
    ASSERT_TRUE(rig.runUntilMode(omStop, 2));
    ASSERT_TRUE(rig.runUntilMode(omReady, 2));
    // Twenty more ticks, so a machine that would start its pump late is caught.
    rig.ticks(20);
    EXPECT_FALSE(rig.sim().pump(0).running());
    EXPECT_FALSE(rig.sim().pump(1).running());
}

} // namespace
