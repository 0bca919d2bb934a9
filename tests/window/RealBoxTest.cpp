// The whole program on the real Qt timers with real boxes over its window, for a few seconds each: what
// the tick does while a box it opened is up. The run is brought to the moment in virtual time; then the
// program is handed over to the real timers, the box opens from the tick, and the test acts from a timer
// of its own, which fires inside the box as the operator would act while reading it.
#include "WindowRig.h"

#include "sim/SimProtocol.h"

#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

const QString LostConnection = "Lost connection with Instrument. Operation stopped.";
const QString JournalFailure = "The data-integrity journal could not be written";

// Whether the simulated instrument still heats or pumps.
bool instrumentRuns(WindowRig& rig)
{
    SimulatedInstrument& sim = rig.sim();
    return sim.heater(SimProtocol::ReactorHeater).controlOn() || sim.heater(SimProtocol::ColumnHeater).controlOn()
           || sim.pump(0).running() || sim.pump(1).running();
}

// A sequence of two runs of a method (equilibration in minutes), enabled and started from the menus,
// in virtual time until `until` holds.
void runSequence(WindowRig& rig, const QString& equilibration, const std::function<bool()>& until)
{
    ASSERT_TRUE(rig.storeMethod("Amino", equilibration));
    ASSERT_TRUE(rig.storeSequence("Daily", "Amino", "2"));
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.app().SetDefaultSequence("Daily"));
    ASSERT_TRUE(rig.choose(MenuId::ControlEnable));
    ASSERT_TRUE(rig.choose(MenuId::SequenceStart));
    ASSERT_TRUE(rig.advanceUntil(until, 15 * 60 * 1000));
    ASSERT_EQ(rig.app().mainFrame.eOperatoinMode, omSequenceRun);
}

// Today's journal file becomes a link, which is not followed: the next entry is lost, and the tick
// that comes after it opens the journal's box.
void loseTheNextJournalEntry(WindowRig& rig)
{
    const QString today = rig.app().journal.JournalFilePath();
    ASSERT_TRUE(QFile::remove(today));
    ASSERT_TRUE(QFile::link(rig.env.root() + "/elsewhere", today));
}

bool openBoxSays(const QString& text)
{
    const QMessageBox* box = WindowRig::openBox();
    return box && box->text().contains(text);
}

// During a run the link is lost and the lost-connection box opens from the tick; the instrument
// answers again while the box stays up. The ticks inside the box find it back: the heaters go off and
// the pumps stop at the instrument, and the window reads READY, the box still up.
TEST(RealBox, TheInstrumentBackWhileTheLostConnectionBoxIsUpIsHaltedWithTheBoxStillUp)
{
    WindowRig rig;
    runSequence(rig, "0", [&] { return rig.sim().pump(0).running() && rig.sim().pump(1).running(); });
    ASSERT_TRUE(rig.sim().heater(SimProtocol::ReactorHeater).controlOn());
    rig.runOnRealTimers(true);
    rig.sim().unplug();

    bool boxSeen = false;
    QElapsedTimer haltedAt;
    bool haltedWithTheBoxUp = false;
    QString paneWithTheBoxUp;
    QString bannerWithTheBoxUp;
    const bool ended = rig.realTimeUntil(
        [&] {
            if (!boxSeen) {
                boxSeen = openBoxSays(LostConnection);
                if (boxSeen)
                    rig.sim().plugIn();
                return false;
            }
            if (!haltedAt.isValid()) {
                if (instrumentRuns(rig) || rig.panes().text(0) != "READY")
                    return false;
                haltedWithTheBoxUp = openBoxSays(LostConnection);
                paneWithTheBoxUp = rig.panes().text(0);
                bannerWithTheBoxUp = rig.app().screenInstrument.bannerText;
                haltedAt.start();
            }
            // The schematic redraws twice a second: the picture shows what the operator then sees.
            if (haltedAt.elapsed() < 700)
                return false;
            rig.saveScreenshotWithBoxes("window-lost-connection-box-instrument-back.png", {WindowRig::openBox()});
            return true;
        },
        12000);
    rig.backToVirtualTime();

    ASSERT_TRUE(boxSeen);
    EXPECT_TRUE(ended) << "the instrument still heated or pumped while the box was up";
    EXPECT_TRUE(haltedWithTheBoxUp);
    EXPECT_EQ(paneWithTheBoxUp, "READY");
    EXPECT_EQ(bannerWithTheBoxUp, "INSTRUMENT CONNECTED AND READY");
    EXPECT_FALSE(rig.app().instrumentModule.bInstrumentEnabled);
    EXPECT_EQ(rig.log.count("#main: SetMode(): pop-up Connection Lost message"), 1);
    EXPECT_TRUE(rig.log.contains("#main: SetMode(): pop-up Connection Lost message closed, Instrument Halted"));
    EXPECT_EQ(rig.env.messageBoxes.pending(), 0);
}

// During a run the journal's box is up (an entry was lost) when the instrument stops answering: the
// ticks inside the box count the link as lost, and the window reads NOT CONNECTED within the ticks of
// 2.5 s (by the third), the box still up; then the lost-connection box opens over it.
TEST(RealBox, ASilentInstrumentReadsNotConnectedWhileTheJournalsBoxIsUp)
{
    WindowRig rig;
    runSequence(rig, "0", [&] { return rig.sim().pump(0).running(); });
    loseTheNextJournalEntry(rig);
    rig.app().journal.JournalWriteLine("lost");
    int ticks = 0;
    rig.scheduler.setBeforeEachCall([&](const void* owner, int id) {
        ticks += owner == &rig.app().mainFrame && id == CMainFrame::TickTimerId ? 1 : 0;
    });
    rig.runOnRealTimers(true);

    bool silent = false;
    QPointer<QMessageBox> journalBox;
    int ticksAtTheFault = 0;
    qint64 faultAt = 0;
    int ticksToNotConnected = -1;
    QElapsedTimer notConnectedAt;
    qint64 msToNotConnected = -1;
    bool journalBoxUp = false;
    bool lostConnectionBoxSeen = false;
    const bool ended = rig.realTimeUntil(
        [&] {
            if (!silent) {
                if (openBoxSays(JournalFailure)) {
                    journalBox = WindowRig::openBox();
                    rig.sim().setSilent(true);
                    silent = true;
                    ticksAtTheFault = ticks;
                    faultAt = rig.env.clock.utcMilliseconds();
                }
                return false;
            }
            if (ticksToNotConnected < 0 && rig.panes().text(0) == "NOT CONNECTED") {
                ticksToNotConnected = ticks - ticksAtTheFault;
                msToNotConnected = rig.env.clock.utcMilliseconds() - faultAt;
                // The lost-connection box may be open over it already, from the same tick.
                journalBoxUp = journalBox && journalBox->isVisible();
                notConnectedAt.start();
            }
            lostConnectionBoxSeen = lostConnectionBoxSeen || openBoxSays(LostConnection);
            if (ticksToNotConnected < 0 || !lostConnectionBoxSeen || notConnectedAt.elapsed() < 700)
                return false;
            rig.saveScreenshotWithBoxes("window-journal-box-instrument-silent.png", {journalBox, WindowRig::openBox()});
            return true;
        },
        8000);
    rig.scheduler.setBeforeEachCall({});
    rig.backToVirtualTime();

    ASSERT_TRUE(silent) << "the journal's box never opened";
    EXPECT_TRUE(ended);
    EXPECT_TRUE(journalBoxUp);
    EXPECT_GE(ticksToNotConnected, 1);
    EXPECT_LE(ticksToNotConnected, 3) << "ms on the real clock: " << msToNotConnected;
    EXPECT_TRUE(lostConnectionBoxSeen);
    EXPECT_TRUE(rig.log.contains("#main: Connection lost"));
    RecordProperty("msToNotConnected", int(msToNotConnected));
}

// The journal's box stays up for an hour during the equilibration before the second run (a clock that
// the test moves on by a quarter of an hour at each real tick inside the box): the equilibration ends
// on time, an hour nearer its end, and is not taken for a change of the PC's clock that adds an hour.
TEST(RealBox, AnHourInABoxDuringTheEquilibrationEndsItOnTime)
{
    constexpr qint64 QuarterMs = 15 * 60 * 1000;
    constexpr qint64 HourMs = 4 * QuarterMs;
    WindowRig rig;
    TInstrumentModule& engine = rig.app().instrumentModule;
    // 65 minutes of equilibration before the second run.
    runSequence(rig, "65", [&] { return engine.iMethodsStarted == 2; });
    const qint64 equilibrationEnds = rig.env.clock.utcMilliseconds() / 1000 + engine.EquilibrationTimeout.Remaining();
    ASSERT_GT(engine.EquilibrationTimeout.Remaining(), 3900 - 5);
    loseTheNextJournalEntry(rig);
    rig.app().journal.JournalWriteLine("lost");

    bool boxUp = false;
    qint64 movedInTheBox = 0;
    QElapsedTimer sinceTick;
    rig.scheduler.setBeforeEachCall([&](const void* owner, int id) {
        if (!boxUp || owner != &rig.app().mainFrame || id != CMainFrame::TickTimerId || movedInTheBox >= HourMs)
            return;
        rig.env.clock.advanceMilliseconds(QuarterMs);
        movedInTheBox += QuarterMs;
        sinceTick.restart();
    });
    rig.runOnRealTimers(false);
    const bool ended = rig.realTimeUntil(
        [&] {
            if (!boxUp) {
                boxUp = openBoxSays(JournalFailure);
                sinceTick.start();
                return false;
            }
            // Without ticks inside the box the hour passes all the same, as it does for the operator.
            if (movedInTheBox < HourMs && sinceTick.elapsed() > 4000) {
                rig.env.clock.advanceMilliseconds(HourMs - movedInTheBox);
                movedInTheBox = HourMs;
            }
            return movedInTheBox >= HourMs;
        },
        15000);
    rig.scheduler.setBeforeEachCall({});
    rig.backToVirtualTime();
    ASSERT_TRUE(boxUp);
    ASSERT_TRUE(ended);

    // The ticks after the box, in virtual time, to the end of the equilibration.
    ASSERT_TRUE(rig.advanceUntil([&] { return engine.EquilibrationTimeout.IsExpired(); }, 2 * HourMs));
    const qint64 endedAt = rig.env.clock.utcMilliseconds() / 1000;
    EXPECT_GE(endedAt, equilibrationEnds);
    EXPECT_LE(endedAt, equilibrationEnds + 2) << "the equilibration ended " << endedAt - equilibrationEnds
                                              << " s late";
    EXPECT_EQ(rig.app().mainFrame.eOperatoinMode, omSequenceRun);
}

} // namespace
