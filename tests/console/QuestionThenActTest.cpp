// The commands that ask before they act, with the box's script doing what a real box lets happen while
// the operator reads it: the ticks run, the instrument goes (and maybe comes back), then the answer.
// A Yes that comes after the link was lost, after a critical error disabled the instrument, or after
// another mode came, starts nothing and journals nothing; where what ran only ended meanwhile, or nothing
// happened, the same Yes starts the command.
#include "ConsoleRig.h"

#include "console/MenuId.h"
#include "instrument/InstrumentErrorCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct QuestionCase {
    const char* what;
    int command;
    QString question;
    bool disabledFirst; // the question is the one that asks to enable the instrument first
    qint32 mode;        // entered on a Yes that holds
    QString journal;    // written on a Yes that holds
};

const QuestionCase questionCases[] = {
    {"empty 1", MenuId::EmptyPump1, "You are asking to empty the Pump 1. Continue?", false, omEmptyPumps,
     "Empty Pump started for the pump 1"},
    {"empty 2", MenuId::EmptyPump2, "You are asking to empty the Pump 2. Continue?", false, omEmptyPumps,
     "Empty Pump started for the pump 2"},
    {"empty both", MenuId::EmptyBoth, "You are asking to empty both pumps. Continue?", false, omEmptyPumps,
     "Empty Pumps started for both pumps."},
    {"refill 1", MenuId::RefillPump1, "You requested the Refill Pump1 procedure.", false, omRefillPumps,
     "Refill Pump started for pump 1"},
    {"refill 2", MenuId::RefillPump2, "You requested the Refill Pump2 procedure.", false, omRefillPumps,
     "Refill Pump started for pump 2"},
    {"refill both", MenuId::RefillBoth, "You requested the Refill Pumps procedure.", false, omRefillPumps,
     "Refill Pumps started for both pumps."},
    {"flush 1", MenuId::FlushPump1, "You requested the Flush Pump1 procedure.", false, omFlushPumps,
     "Flush Pump started for the pump 1"},
    {"flush 2", MenuId::FlushPump2, "You requested the Flush Pump2 procedure.", false, omFlushPumps,
     "Flush Pump started for the pump 2"},
    {"flush both", MenuId::FlushBoth, "You requested the Flush Pumps procedure.", false, omFlushPumps,
     "Flush Pumps started for both pumps."},
    {"storage", MenuId::PrepareForStorage, "You requested the Prepare for Storage/Shipping Procedure.", false,
     omPrepareForStorage, "Prepare for Shipping procedure started."},
    {"Flush Instrument", MenuId::FlushInstrument, "Can not start Instrument Flush Procedure. You have to Enable",
     true, omInstrumentFlush, "Instrument Enabled."},
    {"Pump 1 On", MenuId::Pump1On, "You have to Enable Instrument first. Do you want to Enable Instrument?", true,
     omPumpsOn, "Instrument Enabled."},
    {"Both Pumps On", MenuId::BothPumpsOn, "You have to Enable Instrument first. Do you want to Enable Instrument?",
     true, omPumpsOn, "Instrument Enabled."},
    {"Start Sequence", MenuId::SequenceStart, "Can not start Sequence. You have to Enable Instrument first.", true,
     omReady, "Instrument Enabled."},
};

// A critical error the error list finds at its next check, while `critical` is set.
class CriticalError final : public InstrumentErrorCheck {
public:
    bool CheckInstrumentErrors(bool) override { return critical; }
    bool critical = false;
};

enum class Outcome { Acts, LinkLost, Refused };

struct Meanwhile {
    const char* what;
    bool enabledFirst; // the instrument is enabled when the question comes (so not one that asks to enable it)
    Outcome outcome;
    const char* reason; // in the log's line for a Yes that starts nothing
    // What happens while the question is open, with the ticks running.
    std::function<void(ConsoleRig&, CriticalError&)> whileOpen;
};

const Meanwhile meanwhiles[] = {
    {"the ticks only", false, Outcome::Acts, "", [](ConsoleRig& rig, CriticalError&) { rig.ticks(4); }},
    {"unplugged", false, Outcome::LinkLost, "the link was lost",
     [](ConsoleRig& rig, CriticalError&) {
         rig.advance(300);
         rig.sim().unplug();
         rig.advance(3700);
         ASSERT_EQ(rig.frame().eOperatoinMode, omNotConnected);
     }},
    {"unplugged and back", false, Outcome::LinkLost, "the link was lost",
     [](ConsoleRig& rig, CriticalError&) {
         rig.advance(300);
         rig.sim().unplug();
         ASSERT_TRUE(rig.runUntilMode(omNotConnected, 5));
         rig.sim().plugIn();
         ASSERT_TRUE(rig.runUntilMode(omReady, 10));
         rig.ticks(1);
     }},
    // What ran may end meanwhile, through STOP to READY: the Yes still holds.
    {"stopped and ready again", false, Outcome::Acts, "",
     [](ConsoleRig& rig, CriticalError&) {
         rig.frame().setMode(omStop);
         ASSERT_TRUE(rig.runUntilMode(omReady, 3));
     }},
    {"another mode came", false, Outcome::Refused, "the mode changed",
     [](ConsoleRig& rig, CriticalError&) {
         rig.ticks(1);
         rig.frame().setMode(omHplcError);
     }},
    // The critical error disables the instrument, which goes through STOP to READY: the mode alone
    // would let the Yes start its command on an instrument shut down for an error.
    {"a critical error disabled the instrument", true, Outcome::Refused, "the instrument was disabled",
     [](ConsoleRig& rig, CriticalError& error) {
         error.critical = true;
         rig.ticks(1);
         error.critical = false;
         ASSERT_TRUE(rig.runUntilMode(omReady, 3));
         ASSERT_FALSE(rig.engine().bInstrumentEnabled);
     }},
};

void askAndAnswerYes(const QuestionCase& c, const Meanwhile& meanwhile)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));
    CriticalError error;
    rig.frame().setErrorCheck(&error);
    if (meanwhile.enabledFirst) {
        ASSERT_TRUE(rig.frame().bEnableInstrument(true));
    }
    rig.ticks(2);
    ASSERT_EQ(rig.frame().eOperatoinMode, omReady);
    ASSERT_EQ(rig.engine().bInstrumentEnabled, meanwhile.enabledFirst);
    const QString journalBefore = rig.journalText();

    rig.boxes().expect(c.question, MbAnswer::Yes, [&] { meanwhile.whileOpen(rig, error); });
    rig.program().OnCommand(c.command);
    EXPECT_EQ(rig.boxes().pending(), 0);

    const QString written = rig.journalText().mid(journalBefore.size());
    if (meanwhile.outcome == Outcome::Acts) {
        EXPECT_EQ(rig.frame().eOperatoinMode, c.mode);
        EXPECT_TRUE(written.contains(c.journal)) << written.toStdString();
        return;
    }
    // The tick has told the operator (NOT CONNECTED, then READY when it came back; the error list); the
    // command added nothing to it.
    if (meanwhile.outcome == Outcome::LinkLost) {
        EXPECT_EQ(rig.frame().eOperatoinMode, rig.sim().pluggedIn() ? omReady : omNotConnected);
    }
    EXPECT_FALSE(written.contains(c.journal)) << written.toStdString();
    EXPECT_FALSE(written.contains("STARTED")) << written.toStdString();
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
    EXPECT_TRUE(rig.logged(QString::asprintf("#main: Yes came after %s (mode=%d, when asked 2); nothing is started",
                                             meanwhile.reason, rig.frame().eOperatoinMode)));
    if (meanwhile.outcome != Outcome::LinkLost)
        return;
    // And once the instrument is back it stays ready, with nothing running.
    rig.sim().plugIn();
    ASSERT_TRUE(rig.runUntilMode(omReady, 10));
    rig.ticks(5);
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    EXPECT_FALSE(rig.sim().pump(0).running());
    EXPECT_FALSE(rig.sim().pump(1).running());
}

TEST(QuestionThenAct, AYesActsOnlyWhereWhatHeldBeforeTheQuestionStillHolds)
{
    for (const Meanwhile& meanwhile : meanwhiles) {
        for (const QuestionCase& c : questionCases) {
            // The questions that ask to enable the instrument come only while it is disabled.
            if (meanwhile.enabledFirst && c.disabledFirst)
                continue;
            SCOPED_TRACE(std::string(c.what) + ", " + meanwhile.what);
            askAndAnswerYes(c, meanwhile);
        }
    }
}

} // namespace
