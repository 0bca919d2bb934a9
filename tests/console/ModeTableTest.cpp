// setMode over (previous mode, requested mode, stop reason): the mode entered, the banner with its time,
// the journal line, the shutdown of the instrument and the lost-connection box.
#include "ConsoleRig.h"

#include <gtest/gtest.h>

namespace {

// Drives setMode through one table row per transition and checks, for each row, the mode
// afterwards, the banner text and its timeout, what the journal gained, whether the run engine
// disabled the instrument and whether the lost-connection box appeared. All rows share one
// connected rig. The loop resets the previous mode, the stop reason, the enabled flag and a
// placeholder banner before each call, so one row's effects cannot leak into the next. A second
// test checks that the box opens only after the mode is already zero, and that its two log lines
// are adjacent.
struct ModeCase {
    // The mode the frame is put in before the call, written straight into eOperatoinMode.
    qint32 previous;
    // The argument to setMode; values outside the entered set (5, 10, 20, -1) leave the mode
    // unchanged.
    qint32 requested;
    // Written to the engine's iStopReason; only the rows leaving mode 7 or 9 vary it.
    qint32 stopReason;
    qint32 mode;       // the mode afterwards
    QString banner;    // empty: the banner is cleared, no journal line but the box's
    qint64 seconds;    // how long the banner stays
    bool shutdown;     // the run engine was shut down (the instrument disabled)
    bool box;          // the lost-connection box
};

// Seconds in a day, the timeout the table gives banners that stay until replaced.
const qint64 Day = 86400;

// Rows are grouped by what picks the banner: leaving a mode for ready or stop, entering a mode
// with its own banner, an ignored request, and losing the connection.
const ModeCase modeCases[] = {
    // Ready and stop take their banner from the mode before.
    {0, 2, 0, 2, "INSTRUMENT CONNECTED AND READY", Day, true, false},
    {0, 3, 0, 3, "INSTRUMENT CONNECTED AND READY", Day, true, false},
    {4, 2, 0, 2, "INSTRUMENT RESET", Day, false, false},
    {5, 2, 0, 2, "INSTRUMENT RESET", Day, false, false},
    {7, 2, 1, 2, "END OF SEQUENCE REACHED (4 OF 4 RUNS)", Day, false, false},
    {7, 2, 2, 2, "SEQUENCE STOPPED (RUN 2) - NO RELAY SIGNAL", Day, false, false},
    {7, 2, 3, 2, "SEQUENCE STOPPED ON ERROR", Day, false, false},
    {7, 2, 0, 2, "SEQUENCE STOPPED ON ERROR", Day, false, false},
    {9, 2, 1, 2, "SEQUENCE STOPPED", Day, false, false},
    {11, 2, 0, 2, "FLUSH DONE", Day, false, false},
    {12, 2, 0, 2, "REFILL DONE", Day, false, false},
    {13, 2, 0, 2, "CLEANUP FLUSH DONE", Day, false, false},
    {14, 2, 0, 2, "PRESSURE TEST DONE", Day, false, false},
    {15, 2, 0, 2, "SYSTEM PRESSURE TEST DONE", Day, false, false},
    {16, 2, 0, 2, "EMPTY PUMP(S) DONE", Day, false, false},
    {17, 2, 0, 2, "INSTRUMENT FLUSH DONE", Day, false, false},
    {16, 3, 0, 3, "EMPTY PUMP(S) DONE", Day, false, false},
    {1, 2, 0, 2, "", 0, false, false},
    {2, 2, 0, 2, "", 0, false, false},
    {3, 2, 0, 2, "", 0, false, false},
    {6, 2, 0, 2, "", 0, false, false},
    {6, 3, 0, 3, "", 0, false, false},
    {8, 2, 1, 2, "", 0, false, false},
    {18, 2, 0, 2, "", 0, false, false},
    {19, 2, 0, 2, "", 0, false, false},
    // Modes with their own banner.
    {2, 1, 0, 1, "HPLC ERROR, INSTRUMENT DISABLED", Day, false, false},
    {2, 4, 0, 4, "SYSTEM HALTED, INSTRUMENT STOPPED", Day, false, false},
    {2, 6, 0, 6, "", 0, false, false},
    {2, 7, 0, 7, "SEQUENCE SEQ-A STARTED", 60, false, false},
    {9, 7, 0, 7, "SEQUENCE SEQ-A STARTED", 60, false, false},
    {8, 7, 0, 7, "SEQUENCE SEQ-A RESUMED", 60, false, false},
    {7, 8, 0, 8, "FINISHING CURRENT RUN", Day, false, false},
    {7, 9, 0, 9, "FINISHING CURRENT RUN", Day, false, false},
    {2, 11, 0, 11, "FLUSH PUMP(S) STARTED", 60, false, false},
    {2, 12, 0, 12, "REFILL STARTED", 20, false, false},
    {2, 13, 0, 13, "CLEANUP FLUSH STARTED", 60, false, false},
    {2, 14, 0, 14, "PRESSURE TEST STARTED", 60, false, false},
    {2, 15, 0, 15, "SYSTEM PRESSURE TEST STARTED", 60, false, false},
    {2, 16, 0, 16, "EMPTY PUMP(S) STARTED", Day, false, false},
    {11, 16, 0, 16, "", 0, false, false},
    {6, 16, 0, 16, "", 0, false, false},
    {2, 17, 0, 17, "INSTRUMENT FLUSH STARTED", 60, false, false},
    {2, 18, 0, 18, "PREPARING INSTRUMENT FOR SEAL CHANGE", 60, false, false},
    {2, 19, 0, 19, "Instrument Disabled. Heaters and Pumps are Off.", Day, false, false},
    // Never entered: the mode stays, the banner is cleared.
    {2, 5, 0, 2, "", 0, false, false},
    {6, 10, 0, 6, "", 0, false, false},
    {2, 20, 0, 2, "", 0, false, false},
    {2, -1, 0, 2, "", 0, false, false},
    // Not connected: a box, journaled, only when a sequence run, a sequence stop or an instrument flush
    // was cut off.
    {2, 0, 0, 0, "", 0, false, false},
    {6, 0, 0, 0, "", 0, false, false},
    {8, 0, 0, 0, "", 0, false, false},
    {11, 0, 0, 0, "", 0, false, false},
    {7, 0, 0, 0, "", 0, false, true},
    {9, 0, 0, 0, "", 0, false, true},
    {17, 0, 0, 0, "", 0, false, true},
};

TEST(ModeTable, EveryTransitionShowsJournalsAndShutsDownAsItsRowSays)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    // These values feed the banners: SEQ-A appears in the started and resumed rows, the repeat
    // texts 3 + 1 give the 4 runs of the ended row, and run 2 in the relay-signal row matches
    // iRunsDone.
    rig.engine().CurrentSequence.SequenceName = "SEQ-A";
    rig.engine().CurrentSequence.MethodNames = {"M1", "M2"};
    rig.engine().CurrentSequence.RepeatTexts = {"3", "1"};
    rig.engine().iRunsDone = 2;
    for (const ModeCase& c : modeCases) {
        SCOPED_TRACE(QString("from %1 to %2, stop reason %3").arg(c.previous).arg(c.requested).arg(c.stopReason).toStdString());
        rig.frame().eOperatoinMode = c.previous;
        rig.engine().iStopReason = c.stopReason;
        // Re-enabled on every row so that the check at the end sees only this call's shutdown.
        rig.engine().bInstrumentEnabled = true;
        // A visible banner beforehand, so the rows that expect an empty banner prove setMode
        // cleared it rather than never touching it.
        rig.screen().ShowBanner("BEFORE", 5);
        const QString journalBefore = rig.journalText();
        const size_t boxesBefore = rig.boxes().shown().size();
        if (c.box)
            rig.boxes().expect("Lost connection with Instrument. Operation stopped.", MbAnswer::Ok);

        rig.frame().setMode(c.requested);

        EXPECT_EQ(rig.frame().eOperatoinMode, c.mode);
        // Logged for every request, ignored ones included, with the requested mode first and the
        // previous one second.
        EXPECT_TRUE(rig.logged(QString("#main: setMode(): mode=%1; current mode=%2;").arg(c.requested).arg(c.previous)));
        EXPECT_EQ(rig.screen().bannerText, c.banner);
        // The journal is an HTML text ending in "</body></html>" (14 characters); starting that
        // far back keeps entries inserted before those closing tags inside the slice.
        const QString journalAdded = rig.journalText().mid(journalBefore.size() - QString("</body></html>").size());
        if (c.box) {
            // The box's text is journaled as one line, as a banner is.
            EXPECT_EQ(journalAdded.count("</i> Lost connection with Instrument. Operation stopped.</h3>"), 1)
                << journalAdded.toStdString();
        } else if (c.banner.isEmpty()) {
            // No banner and no box: the journal must not change at all.
            EXPECT_EQ(rig.journalText(), journalBefore);
        } else {
            // Read right after the call, with no clock advance, so the full timeout remains: 86400
            // or the 60 and 20 of the timed rows.
            EXPECT_EQ(rig.screen().bannerTimeout.Remaining(), c.seconds);
            // Exactly once, so a banner journaled twice also fails.
            EXPECT_EQ(journalAdded.count(c.banner), 1) << journalAdded.toStdString();
        }
        // Only the rows leaving mode 0 for 2 or 3 expect the instrument disabled.
        EXPECT_EQ(!rig.engine().bInstrumentEnabled, c.shutdown);
        // ASSERT rather than EXPECT, so that back() below is never read from a list without the
        // new box.
        ASSERT_EQ(rig.boxes().shown().size(), boxesBefore + (c.box ? 1 : 0));
        if (c.box) {
            const MessageBoxRequest& box = rig.boxes().shown().back();
            EXPECT_EQ(box.caption, "Unrecoverable Error!");
            EXPECT_EQ(box.buttons, MbButtons::Ok);
        }
    }
}

TEST(ModeTable, TheLostConnectionBoxIsLoggedAroundAndSeesModeZero)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.frame().eOperatoinMode = omSequenceRun;
    qint32 modeWhileOpen = -1;
    // The callback runs while the box is open and records the mode the frame is in at that moment.
    rig.boxes().expect("Lost connection", MbAnswer::Ok, [&] { modeWhileOpen = rig.frame().eOperatoinMode; });
    rig.frame().setMode(omNotConnected);
    // The mode is already zero while the box is open, so the change happens before the box and is
    // not held back by it.
    EXPECT_EQ(modeWhileOpen, omNotConnected);
    const QStringList lines = rig.logLines();
    const qsizetype opened = lines.indexOf("#main: SetMode(): pop-up Connection Lost message");
    const qsizetype closed = lines.indexOf("#main: SetMode(): pop-up Connection Lost message closed, Instrument Halted");
    ASSERT_GE(opened, 0);
    // The closing line follows the opening one directly: nothing else is logged while the box is
    // open.
    EXPECT_EQ(closed, opened + 1);
}

} // namespace
