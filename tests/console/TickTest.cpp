// The supervision tick in virtual time on the simulated instrument: connecting, the link lost and back,
// the lost-connection box with ticks running inside it, the configuration flag and the pressure units,
// the single-pump conversion, the pump-position warnings, the diagnostics texts and the box about a
// journal entry that could not be written.
#include "ConsoleRig.h"

#include "console/MenuId.h"
#include "instrument/InstrumentErrorCheck.h"
#include "sim/SimProtocol.h"
#include "support/Recorded.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

bool containsLineStartingWith(const QStringList& lines, const QString& start)
{
    for (const QString& line : lines)
        if (line.startsWith(start))
            return true;
    return false;
}

TEST(Tick, NotConnectedUntilTheInstrumentAnswersThenReadyWithTheInstrumentShutDown)
{
    ConsoleRig rig;
    rig.sim().unplug();
    ASSERT_TRUE(rig.start());
    rig.ticks(3);
    EXPECT_EQ(rig.frame().eOperatoinMode, omNotConnected);
    EXPECT_EQ(rig.frame().StatusBar.text(0), "NOT CONNECTED");
    // Every tick while the link is down logs the loss and enters mode 0 again.
    EXPECT_EQ(rig.loggedCount("#main: Connection lost"), 3);
    EXPECT_EQ(rig.loggedCount("#main: setMode(): mode=0; current mode=0;"), 3);
    EXPECT_FALSE(rig.frame().Menu.itemAt({MenuId::ControlMenuPosition})->enabled);
    EXPECT_FALSE(rig.frame().Menu.itemAt({MenuId::InstrumentMenuPosition, MenuId::MaintenanceItemPosition})->enabled);
    EXPECT_FALSE(rig.frame().Menu.itemAt({MenuId::StopMenuPosition})->enabled);
    EXPECT_TRUE(rig.boxes().shown().size() == 1); // only the settings' first-start box

    rig.clearCommands();
    rig.sim().plugIn();
    ASSERT_TRUE(rig.runUntilMode(omReady, 10));
    EXPECT_EQ(rig.screen().bannerText, "INSTRUMENT CONNECTED AND READY");
    EXPECT_TRUE(rig.journalText().contains("INSTRUMENT CONNECTED AND READY"));
    rig.ticks(1);
    EXPECT_EQ(rig.frame().StatusBar.text(0), "READY");
    EXPECT_TRUE(rig.frame().Menu.itemAt({MenuId::ControlMenuPosition})->enabled);
    EXPECT_TRUE(rig.frame().Menu.itemAt({MenuId::StopMenuPosition})->enabled);
    // Disabled, and both set points at 0, on the wire.
    const QStringList sent = rig.commands();
    EXPECT_TRUE(sent.contains("SET_TEMPERATURE_CTL COLUMN control OFF at 0.000000")) << sent.join("\n").toStdString();
    EXPECT_TRUE(sent.contains("SET_TEMPERATURE_CTL REACTOR control OFF at 0.000000"));
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
}

TEST(Tick, TheFirstTickComesOneSecondAfterStartUp)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    rig.advance(950);
    EXPECT_FALSE(rig.logged("#main: setMode(): mode=2; current mode=0;"));
    rig.advance(50);
    EXPECT_TRUE(rig.logged("#main: setMode(): mode=2; current mode=0;"));
}

TEST(Tick, LinkLostInReadyIsSilentAndComesBackReady)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.sim().unplug();
    ASSERT_TRUE(rig.runUntilMode(omNotConnected, 5));
    EXPECT_TRUE(rig.screen().bannerText.isEmpty());
    rig.ticks(2);
    EXPECT_EQ(rig.frame().StatusBar.text(0), "NOT CONNECTED");
    rig.sim().plugIn();
    ASSERT_TRUE(rig.runUntilMode(omReady, 10));
    EXPECT_EQ(rig.screen().bannerText, "INSTRUMENT CONNECTED AND READY");
    EXPECT_EQ(rig.boxes().shown().size(), 1u);
}

TEST(Tick, LostConnectionBoxLetsTicksRunWithoutASecondBox)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.frame().StartSequence();
    rig.ticks(2);
    ASSERT_EQ(rig.frame().eOperatoinMode, omSequenceRun);
    int lossesInside = 0;
    rig.boxes().expect("Lost connection with Instrument. Operation stopped.", MbAnswer::Ok, [&] {
        const int before = rig.loggedCount("#main: Connection lost");
        rig.ticks(5);
        lossesInside = rig.loggedCount("#main: Connection lost") - before;
    });
    rig.sim().unplug();
    ASSERT_TRUE(rig.runUntilMode(omNotConnected, 5));
    // The ticks went on inside the box, found the link down and opened nothing more (a second box
    // would have failed the test as unexpected).
    EXPECT_EQ(lossesInside, 5);
    EXPECT_EQ(rig.boxes().pending(), 0);
    EXPECT_EQ(rig.frame().eOperatoinMode, omNotConnected);
}

// The journal's record of a run that a lost link ended: the run's start, then the box's text as one
// entry, written as the box opens (it may stay up for hours) and once however many ticks run inside it,
// then the instrument's return.
TEST(Tick, ARunEndedByALostLinkIsJournaledWithTheBoxsTextAsItOpens)
{
    const QString lost = "Lost connection with Instrument. Operation stopped.";
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.frame().StartSequence();
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.journalText().contains("Method started: M1"); }, 10000));
    QString journalWhileOpen;
    rig.boxes().expect(lost, MbAnswer::Ok, [&] {
        journalWhileOpen = rig.journalText();
        rig.ticks(3);
        rig.sim().plugIn();
        ASSERT_TRUE(rig.runUntilMode(omReady, 10));
    });
    rig.sim().unplug();
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.boxes().pending() == 0; }, 5000));

    EXPECT_TRUE(journalWhileOpen.contains("</i> " + lost + "</h3>")) << journalWhileOpen.toStdString();
    const QString journal = rig.journalText();
    EXPECT_EQ(journal.count(lost), 1);
    const qsizetype started = journal.lastIndexOf("Method started: M1");
    const qsizetype stopped = journal.indexOf(lost);
    const qsizetype back = journal.lastIndexOf("INSTRUMENT CONNECTED AND READY");
    EXPECT_LT(started, stopped);
    EXPECT_LT(stopped, back);
}

TEST(Tick, ABannerShownWhileTheLostConnectionBoxIsOpenStays)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.frame().StartSequence();
    rig.ticks(2);
    rig.boxes().expect("Lost connection", MbAnswer::Ok, [&] {
        rig.sim().plugIn();
        ASSERT_TRUE(rig.runUntilMode(omReady, 10));
        ASSERT_EQ(rig.screen().bannerText, "INSTRUMENT CONNECTED AND READY");
    });
    rig.sim().unplug();
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.boxes().pending() == 0; }, 5000));
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    EXPECT_EQ(rig.screen().bannerText, "INSTRUMENT CONNECTED AND READY");
}

// Whether the simulated instrument still heats or pumps: a heater under control or a pump moving.
bool instrumentStillRuns(ConsoleRig& rig)
{
    return rig.sim().heater(SimProtocol::ReactorHeater).controlOn() || rig.sim().heater(SimProtocol::ColumnHeater).controlOn()
           || rig.sim().pump(0).running() || rig.sim().pump(1).running();
}

// The longest stretch, in ms over `seconds` of the program, in which it read READY with the instrument
// disabled while the instrument still heated or pumped. The shutdown that comes with READY takes a few
// exchanges to reach the instrument; a shutdown that was dropped never does.
qint64 longestReadyWhileTheInstrumentRuns(ConsoleRig& rig, int seconds)
{
    qint64 longest = 0;
    qint64 stretch = 0;
    for (int slice = 0; slice < seconds * 1000 / ConsoleRig::SliceMs; ++slice) {
        rig.advance(ConsoleRig::SliceMs);
        const bool readyAndDisabled = rig.frame().eOperatoinMode == omReady && !rig.engine().bInstrumentEnabled;
        stretch = readyAndDisabled && instrumentStillRuns(rig) ? stretch + ConsoleRig::SliceMs : 0;
        longest = std::max(longest, stretch);
    }
    return longest;
}

// The ticks inside the lost-connection box find the link back and go to READY, which queues the
// shutdown (heaters off, pumps stopped); then the writes fail, a search drops that queue, and the
// instrument answers again, all before the operator closes the box. That new loss is the program's to
// see: it goes to NOT CONNECTED and comes back READY with the shutdown sent, and never stays READY and
// disabled while the heaters are still on.
TEST(Tick, ALossInsideTheLostConnectionBoxIsCountedAfterTheBoxCloses)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.frame().StartSequence();
    rig.ticks(3);
    ASSERT_EQ(rig.frame().eOperatoinMode, omSequenceRun);
    ASSERT_TRUE(rig.sim().heater(SimProtocol::ReactorHeater).controlOn());
    CCommUSB& link = rig.model().link;
    int lossesBeforeTheBoxClosed = 0;
    rig.boxes().expect("Lost connection with Instrument. Operation stopped.", MbAnswer::Ok, [&] {
        rig.sim().plugIn();
        ASSERT_TRUE(rig.runUntilMode(omReady, 10));
        ASSERT_FALSE(link.CommandQueue.isEmpty()) << "the shutdown is queued";
        // The exchanges, the polls and the link's searches by hand, the clock moved on a second before
        // each, as the link spaces its tries, but no timer fired: no tick runs in between.
        rig.sim().setWriteFailure(true);
        for (int exchange = 0; exchange < 40 && !link.commandsDropped; ++exchange) {
            rig.env.clock.advanceMilliseconds(1000);
            link.EnsureConnected();
            link.USBCommunicationsTask();
            rig.model().pollInstrument();
        }
        ASSERT_TRUE(link.commandsDropped);
        rig.sim().setWriteFailure(false);
        rig.model().pollInstrument();
        for (int exchange = 0; exchange < 40 && !link.CommandQueue.isEmpty(); ++exchange) {
            rig.env.clock.advanceMilliseconds(1000);
            link.EnsureConnected();
            link.USBCommunicationsTask();
        }
        ASSERT_TRUE(link.CommandQueue.isEmpty()) << "the instrument answers again";
        ASSERT_TRUE(rig.sim().heater(SimProtocol::ReactorHeater).controlOn()) << "the shutdown never reached it";
        lossesBeforeTheBoxClosed = rig.loggedCount("#main: Connection lost");
    });
    rig.sim().unplug();
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.boxes().pending() == 0; }, 5000));

    EXPECT_LE(longestReadyWhileTheInstrumentRuns(rig, 30), 1000);
    EXPECT_GT(rig.loggedCount("#main: Connection lost"), lossesBeforeTheBoxClosed) << "the new loss was cleared unseen";
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
    EXPECT_FALSE(instrumentStillRuns(rig));
    EXPECT_EQ(rig.boxes().pending(), 0);
}

// After Stop, the instrument is found again at every search but fails every write, or never answers:
// the commands that wait are dropped and the link counts as lost. A device found is not an instrument
// back: the program stays NOT CONNECTED, with no READY banner and no journal entry saying so, until the
// instrument answers; then it is READY once, disabled, with the heaters off.
TEST(Tick, AfterALostLinkTheInstrumentIsBackOnlyOnceItAnswers)
{
    struct Case {
        const char* what;
        std::function<void(SimulatedInstrument&, bool)> fault;
    };
    const Case cases[] = {
        {"every write failing", [](SimulatedInstrument& sim, bool on) { sim.setWriteFailure(on); }},
        {"no answer", [](SimulatedInstrument& sim, bool on) { sim.setSilent(on); }},
    };
    const QString ready = "INSTRUMENT CONNECTED AND READY";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleRig rig;
        // A read that waits for an answer spends its limit on the clock, as on the wire.
        rig.sim().setReadWait([&](int ms) { rig.env.clock.advanceMilliseconds(ms); });
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(rig.loadAndEnable());
        rig.ticks(3);
        ASSERT_TRUE(rig.sim().heater(SimProtocol::ReactorHeater).controlOn());
        const int readyEntries = int(rig.journalText().count(ready));
        ASSERT_EQ(readyEntries, 1);

        c.fault(rig.sim(), true);
        rig.frame().StopReset();
        bool lost = false;
        bool readyAgain = false;
        bool readyBanner = false;
        for (int slice = 0; slice < 60 * 1000 / ConsoleRig::SliceMs; ++slice) {
            rig.advance(ConsoleRig::SliceMs);
            lost = lost || rig.frame().eOperatoinMode == omNotConnected;
            readyAgain = readyAgain || rig.frame().eOperatoinMode == omReady;
            readyBanner = readyBanner || rig.screen().bannerText == ready;
        }
        EXPECT_TRUE(lost);
        EXPECT_FALSE(readyAgain);
        EXPECT_FALSE(readyBanner);
        EXPECT_EQ(rig.journalText().count(ready), readyEntries);
        EXPECT_EQ(rig.frame().StatusBar.text(0), "NOT CONNECTED");
        EXPECT_TRUE(rig.logged("#main: Connection lost"));

        // The instrument answers: READY once, disabled, heaters off, and it stays so.
        c.fault(rig.sim(), false);
        ASSERT_TRUE(rig.runUntilMode(omReady, 5));
        EXPECT_EQ(rig.screen().bannerText, ready);
        rig.ticks(60);
        EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
        EXPECT_EQ(rig.frame().StatusBar.text(0), "READY");
        EXPECT_TRUE(rig.frame().Menu.itemAt({MenuId::ControlMenuPosition})->enabled);
        EXPECT_FALSE(rig.engine().bInstrumentEnabled);
        EXPECT_FALSE(instrumentStillRuns(rig));
        EXPECT_EQ(rig.journalText().count(ready), readyEntries + 1);
        EXPECT_EQ(rig.boxes().pending(), 0);
    }
}

// Idle in READY, nothing running and no command waiting, for a virtual minute: an instrument found at
// every search but failing every write, or never answering, is lost as an unplugged one is. NOT
// CONNECTED at most 2.5 s after the fault, with the menus of that mode; "#main: Connection lost" once a
// second; no more log lines than with the instrument unplugged over the same minute; the thread held in
// reads for at most a third of it; READY once the instrument answers again.
TEST(Tick, AnInstrumentFoundButNotAnsweringInReadyIsLostAsAnUnpluggedOneIs)
{
    struct Case {
        const char* what;
        std::function<void(SimulatedInstrument&, bool)> fault;
    };
    // The unplugged instrument comes first: its log is the measure of the others'.
    const Case cases[] = {
        {"unplugged", [](SimulatedInstrument& sim, bool on) { on ? sim.unplug() : sim.plugIn(); }},
        {"every write failing", [](SimulatedInstrument& sim, bool on) { sim.setWriteFailure(on); }},
        {"no answer", [](SimulatedInstrument& sim, bool on) { sim.setSilent(on); }},
    };
    const QString silentLine = "WARNING: CCommUSB: the instrument is found but does not answer; it is tried once a "
                               "second, and nothing more is logged about it until it answers";
    constexpr qint64 MinuteMs = 60 * 1000;
    qsizetype unpluggedLines = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleRig rig;
        qint64 waited = 0;
        rig.sim().setReadWait([&](int ms) {
            waited += ms;
            rig.env.clock.advanceMilliseconds(ms);
        });
        ASSERT_TRUE(rig.startConnected());
        rig.ticks(3);
        ASSERT_EQ(rig.frame().StatusBar.text(0), "READY");
        ASSERT_EQ(rig.screen().bannerText, "INSTRUMENT CONNECTED AND READY");
        const qsizetype linesBefore = rig.logLines().size();
        waited = 0;

        const qint64 start = rig.env.clock.utcMilliseconds();
        c.fault(rig.sim(), true);
        ASSERT_TRUE(rig.runUntilMode(omNotConnected, 3));
        EXPECT_LE(rig.env.clock.utcMilliseconds() - start, 2500);
        EXPECT_EQ(rig.frame().StatusBar.text(0), "NOT CONNECTED");
        EXPECT_TRUE(rig.screen().bannerText.isEmpty());
        EXPECT_FALSE(rig.frame().Menu.itemAt({MenuId::ControlMenuPosition})->enabled);
        EXPECT_FALSE(rig.frame().Menu.itemAt({MenuId::InstrumentMenuPosition, MenuId::MaintenanceItemPosition})->enabled);
        EXPECT_FALSE(rig.frame().Menu.itemAt({MenuId::StopMenuPosition})->enabled);
        const int lossesAtFirst = rig.loggedCount("#main: Connection lost");
        const qint64 lostAt = rig.env.clock.utcMilliseconds();

        // Not connected at every tick of the rest of the minute, and the loss logged at each.
        bool readyAgain = false;
        while (rig.env.clock.utcMilliseconds() < start + MinuteMs) {
            rig.advance(ConsoleRig::SliceMs);
            readyAgain = readyAgain || rig.frame().eOperatoinMode != omNotConnected;
        }
        EXPECT_FALSE(readyAgain);
        EXPECT_EQ(rig.frame().StatusBar.text(0), "NOT CONNECTED");
        const int ticksSinceLost = int((rig.env.clock.utcMilliseconds() - lostAt) / 1000);
        EXPECT_EQ(rig.loggedCount("#main: Connection lost") - lossesAtFirst, ticksSinceLost);
        EXPECT_LE(waited, MinuteMs / 3);
        const qsizetype lines = rig.logLines().size() - linesBefore;
        const bool found = unpluggedLines >= 0;
        if (!found)
            unpluggedLines = lines;
        else
            EXPECT_LE(lines, unpluggedLines);
        EXPECT_EQ(rig.loggedCount(silentLine), found ? 1 : 0);

        // It answers: READY once, disabled.
        c.fault(rig.sim(), false);
        ASSERT_TRUE(rig.runUntilMode(omReady, 5));
        EXPECT_EQ(rig.screen().bannerText, "INSTRUMENT CONNECTED AND READY");
        EXPECT_EQ(rig.logLines().filter("CCommUSB: the instrument answers again; exchanges it left unanswered").size(),
                  found ? 1 : 0);
        rig.ticks(2);
        EXPECT_EQ(rig.frame().StatusBar.text(0), "READY");
        EXPECT_TRUE(rig.frame().Menu.itemAt({MenuId::ControlMenuPosition})->enabled);
        EXPECT_FALSE(rig.engine().bInstrumentEnabled);
        EXPECT_EQ(rig.boxes().pending(), 0);
    }
}

// However the fault falls between the polls and the ticks, and whatever runs: the first unanswered
// exchange comes with the next poll's request (at most 500 ms on), the second after the link check's
// next search, and the tick after that counts the link as lost, at most 2.5 s after the fault.
TEST(Tick, AnInstrumentThatStopsAnsweringIsNotConnectedWithinTwoAndAHalfSecondsWhateverRuns)
{
    struct Mode {
        const char* what;
        std::function<void(ConsoleRig&)> enter;
        qint32 mode;
    };
    const Mode modes[] = {
        {"idle in READY", [](ConsoleRig&) {}, omReady},
        {"Pump 1 On",
         [](ConsoleRig& rig) {
             ASSERT_TRUE(rig.loadAndEnable());
             rig.program().OnCommand(MenuId::Pump1On);
         },
         omPumpsOn},
    };
    const std::pair<const char*, std::function<void(SimulatedInstrument&)>> faults[] = {
        {"every write failing", [](SimulatedInstrument& sim) { sim.setWriteFailure(true); }},
        {"no answer", [](SimulatedInstrument& sim) { sim.setSilent(true); }},
    };
    for (const Mode& m : modes) {
        for (const auto& [what, fault] : faults) {
            for (int phase = 0; phase < 1000; phase += 100) {
                SCOPED_TRACE(QString("%1, %2, %3 ms after a tick").arg(m.what, what).arg(phase).toStdString());
                ConsoleRig rig;
                rig.sim().setReadWait([&](int ms) { rig.env.clock.advanceMilliseconds(ms); });
                ASSERT_TRUE(rig.startConnected());
                m.enter(rig);
                rig.ticks(3);
                ASSERT_EQ(rig.frame().eOperatoinMode, m.mode);
                rig.advance(phase);
                const qint64 start = rig.env.clock.utcMilliseconds();
                fault(rig.sim());
                ASSERT_TRUE(rig.runUntilMode(omNotConnected, 3));
                EXPECT_LE(rig.env.clock.utcMilliseconds() - start, 2500);
            }
        }
    }
}

TEST(Tick, SavedPressureUnitsGoToTheInstrumentOnceAndUnchangedUnitsSendNothing)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.ticks(3);
    ASSERT_FALSE(rig.model().bConfigurationChanged);

    // Saving with the units the instrument already shows only clears the flag.
    rig.clearCommands();
    rig.program().configuration.setRegistryValues();
    ASSERT_TRUE(rig.model().bConfigurationChanged);
    rig.ticks(1);
    EXPECT_FALSE(rig.model().bConfigurationChanged);
    EXPECT_FALSE(containsLineStartingWith(rig.commands(), "SET_PRESSURE_UNITS"));

    rig.program().configuration.PressureUnits = "bar";
    rig.program().configuration.bPressureInBar = 1;
    rig.program().configuration.setRegistryValues();
    rig.ticks(3);
    EXPECT_EQ(rig.sim().displayPressureUnits(), 1);
    EXPECT_EQ(rig.model().DevicePressureUnits, 1);
    int unitCommands = 0;
    for (const QString& line : rig.commands())
        unitCommands += line.startsWith("SET_PRESSURE_UNITS") ? 1 : 0;
    // The user configuration that comes back raises the flag again, but the units now agree.
    EXPECT_EQ(unitCommands, 1);
    EXPECT_FALSE(rig.model().bConfigurationChanged);
}

TEST(Tick, AOnePumpInstrumentConvertsTheMenusOnceAndTheWindowIsRepaintedAtEachChange)
{
    ConsoleRig rig(true);
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.frame().bMenusSinglePump; }, 5000));
    EXPECT_EQ(rig.window.invalidations, 1);
    const CMainFrame& frame = rig.frame();
    EXPECT_EQ(frame.Menu.texts({MenuId::ControlMenuPosition}),
              (QStringList {"Enable", "Refill Pump", "Flush Pump", "Empty Pump", "", "Pump On"}));
    for (const auto& [position, id] : {std::pair {1, MenuId::RefillPump1}, {2, MenuId::FlushPump1}, {3, MenuId::EmptyPump1}}) {
        const MenuItem* item = frame.Menu.itemAt({MenuId::ControlMenuPosition, position});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, MenuItem::Command);
        EXPECT_EQ(item->id, id);
    }
    EXPECT_EQ(frame.Menu.texts({MenuId::InstrumentMenuPosition, MenuId::MaintenanceItemPosition}),
              (QStringList {"Flush Instrument", "Change Seal", "Prepare for Storage/Shipping",
                            "Pump and Valve Seal Pressure Test", "System Pressure Test", "Maintenance Tracking"}));
    const MenuItem* test = frame.Menu.itemAt({MenuId::InstrumentMenuPosition, MenuId::MaintenanceItemPosition, 3});
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->id, MenuId::PressureTestPump1);
    for (int gone : {MenuId::RefillPump2, MenuId::RefillBoth, MenuId::FlushPump2, MenuId::FlushBoth, MenuId::EmptyPump2,
                     MenuId::EmptyBoth, MenuId::Pump2On, MenuId::BothPumpsOn, MenuId::BothPumpsOff,
                     MenuId::PressureTestPump2, MenuId::PressureTestBoth})
        EXPECT_EQ(frame.Menu.command(gone), nullptr) << gone;

    // Another instrument with two pumps: the window is repainted for two pumps, the menus stay.
    rig.model().bOnePumpSystem = false;
    rig.sim().setOnePumpSystem(false);
    rig.ticks(1);
    EXPECT_FALSE(rig.frame().bMenusSinglePump);
    EXPECT_EQ(rig.window.invalidations, 2);
    EXPECT_EQ(frame.Menu.texts({MenuId::ControlMenuPosition}),
              (QStringList {"Enable", "Refill Pump", "Flush Pump", "Empty Pump", "", "Pump On"}));
    // And back to one pump: converted already, nothing changes but the repaint.
    rig.model().bOnePumpSystem = true;
    rig.ticks(1);
    EXPECT_EQ(rig.window.invalidations, 3);
    EXPECT_EQ(frame.Menu.texts({MenuId::ControlMenuPosition}).size(), 6);
}

TEST(Tick, ForcedOnePumpConvertsATwoPumpInstrumentsMenus)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.program().configuration.ForceOnePumpSystem = true;
    rig.ticks(1);
    EXPECT_EQ(rig.frame().Menu.texts({MenuId::ControlMenuPosition}).last(), "Pump On");
}

struct PositionCase {
    bool pump1Known;
    bool pump2Known;
    bool singlePump;
    QString banner; // empty: no warning
};

TEST(Tick, PumpPositionWarningsInReady)
{
    const PositionCase cases[] = {
        {false, false, false, "Pumps position unknown. Please empty both pumps."},
        {false, true, false, "Pump1 position unknown. Please empty Pump1."},
        {true, false, false, "Pump2 position unknown. Please empty Pump2."},
        {true, true, false, ""},
        // A single-pump instrument has no pump 2 to empty.
        {false, false, true, "Pump1 position unknown. Please empty Pump1."},
        {true, false, true, ""},
        {false, true, true, "Pump1 position unknown. Please empty Pump1."},
    };
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.banner.toStdString() + (c.singlePump ? " single" : " two"));
        rig.program().configuration.ForceOnePumpSystem = c.singlePump;
        rig.model().pump1.Position = c.pump1Known ? 30.0f : 150.0f;
        rig.model().pump2.Position = c.pump2Known ? 30.0f : 150.0f;
        rig.screen().ShowBanner("OTHER", 10);
        rig.frame().CheckPumpsAndErrors();
        EXPECT_EQ(rig.screen().bannerText, c.banner.isEmpty() ? QString("OTHER") : c.banner);
        if (!c.banner.isEmpty()) {
            EXPECT_EQ(rig.screen().bannerType, ScreenBanner::TypeInstruction);
            EXPECT_EQ(rig.screen().bannerTimeout.Remaining(), 86400);
        }
    }
    // Only in the ready mode.
    rig.program().configuration.ForceOnePumpSystem = false;
    rig.model().pump1.Position = 150.0f;
    rig.frame().eOperatoinMode = omPumpsOn;
    rig.screen().ShowBanner("OTHER", 10);
    rig.frame().CheckPumpsAndErrors();
    EXPECT_EQ(rig.screen().bannerText, "OTHER");
}

TEST(Tick, TheDiagnosticsTextsAreRefreshedOnlyWhileTheDialogIsShown)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.ticks(2);
    EXPECT_EQ(rig.engine().RunSignalText, "HPLC Run Signal: N/A");
    EXPECT_TRUE(rig.dialogs.updated.empty());
    rig.dialogs.diagnosticsVisible = true;
    rig.sim().setRemoteInput(true);
    rig.ticks(2);
    // Without a connection to an HPLC the run signal is always on.
    EXPECT_EQ(rig.engine().RunSignalText, "HPLC Run Signal: 1");
    EXPECT_EQ(rig.engine().StateEnumText, "HPLC State Enum: Run (1)");
    EXPECT_EQ(rig.engine().RelayStateText, "Relay state reported: Closed (1)");
    EXPECT_EQ(rig.engine().DdeConnectionStateText, "ChemStation Connection State: 0");
    EXPECT_FALSE(rig.dialogs.updated.empty());
    EXPECT_EQ(lastOf(rig.dialogs.updated), HiddenDialog::RunEngine);
}

// An error monitor that reports a critical error from a given tick on.
class CriticalAfter final : public InstrumentErrorCheck {
public:
    bool CheckInstrumentErrors(bool singlePumpSystem) override
    {
        lastSinglePump = singlePumpSystem;
        return critical;
    }
    bool critical = false;
    bool lastSinglePump = false;
};

TEST(Tick, ACriticalErrorDisablesTheInstrumentInTheSameTick)
{
    ConsoleRig rig(true);
    CriticalAfter monitor;
    rig.frame().setErrorCheck(&monitor);
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.ticks(2);
    EXPECT_TRUE(monitor.lastSinglePump);
    monitor.critical = true;
    rig.ticks(1);
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
    EXPECT_EQ(rig.frame().eOperatoinMode, omStop);
    EXPECT_EQ(rig.screen().bannerText, "Instrument Disabled. Heaters and Pumps are Off.");
    // Once disabled, the error no longer disables anything.
    rig.ticks(2);
    EXPECT_EQ(rig.loggedCount("#Instrument Disabled."), 1);
}

} // namespace

namespace {

// The change to the ready mode writes the journal from inside the tick's step. The entry is lost (a link
// stands under today's name); its box comes at the end of that tick, once the step, the panes and the
// error monitor are done, and the ticks the box lets through tell nothing more.
TEST(Tick, AJournalEntryThatCannotBeWrittenIsToldOnceAtTheEndOfTheTick)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    const QString today = rig.program().journal.JournalFilePath();
    ASSERT_TRUE(QFile::link(rig.env.root() + "/elsewhere", today));
    const size_t before = rig.boxes().shown().size();
    QString paneWhileOpen;
    rig.boxes().expect("The data-integrity journal could not be written", MbAnswer::Ok, [&] {
        paneWhileOpen = rig.frame().StatusBar.text(0);
        rig.program().journal.JournalWriteLine("lost while the box is open");
        rig.ticks(3);
    });
    ASSERT_TRUE(rig.runUntilMode(omReady, 15));
    rig.ticks(3);
    ASSERT_EQ(rig.boxes().shown().size(), before + 1);
    const MessageBoxRequest& box = rig.boxes().shown().back();
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, MbIcon::Error);
    EXPECT_TRUE(box.text.contains("File: " + today + "\nReason: it is a symbolic link, which is not followed"))
        << box.text.toStdString();
    EXPECT_EQ(paneWhileOpen, "READY");
    EXPECT_TRUE(rig.logged("Failed to open Journal file, path: " + today
                           + " (it is a symbolic link, which is not followed)"));
    EXPECT_FALSE(QFileInfo::exists(rig.env.root() + "/elsewhere"));

    // Once an entry has gone in, the next loss is told again.
    ASSERT_TRUE(QFile::remove(today));
    rig.program().journal.JournalWriteLine("written");
    ASSERT_TRUE(QFile::remove(today));
    ASSERT_TRUE(QFile::link(rig.env.root() + "/elsewhere", today));
    rig.program().journal.JournalWriteLine("lost");
    EXPECT_EQ(rig.boxes().shown().size(), before + 1) << "not from inside the write";
    rig.boxes().expect("The data-integrity journal could not be written", MbAnswer::Ok);
    rig.ticks(1);
    EXPECT_EQ(rig.boxes().shown().size(), before + 2);
}


// A step inside the tick writes the entry that fails (the end of a refill journals its banner): the box
// comes when that same tick returns, after its steps and panes, not a second later.
TEST(Tick, AJournalEntryThatFailsInsideAStepIsToldWhenThatSameTickReturns)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.ticks(2);
    rig.boxes().expect("You requested the Refill Pump1 procedure.", MbAnswer::Yes);
    rig.program().OnCommand(MenuId::RefillPump1);
    ASSERT_EQ(rig.frame().eOperatoinMode, omRefillPumps);
    // The refill's own entries went in; from now on the day's file is a link, which is not followed.
    ASSERT_TRUE(rig.journalText().contains("REFILL STARTED"));
    const QString today = rig.program().journal.JournalFilePath();
    ASSERT_TRUE(QFile::remove(today));
    ASSERT_TRUE(QFile::link(rig.env.root() + "/elsewhere", today));
    QString paneWhileOpen;
    rig.boxes().expect("The data-integrity journal could not be written", MbAnswer::Ok,
                       [&] { paneWhileOpen = rig.frame().StatusBar.text(0); });

    bool ended = false;
    for (int second = 0; second < 120 && !ended; ++second) {
        const size_t before = rig.boxes().shown().size();
        rig.ticks(1);
        ended = rig.frame().eOperatoinMode == omReady;
        EXPECT_EQ(rig.boxes().shown().size(), before + (ended ? 1 : 0)) << "second " << second;
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(paneWhileOpen, "READY");
    EXPECT_EQ(rig.boxes().pending(), 0);
    EXPECT_TRUE(rig.logged("Failed to open Journal file, path: " + today
                           + " (it is a symbolic link, which is not followed)"));
}

}
