// The commands that ask before they act, with the box's script doing what a real box lets happen while
// the operator reads it: the ticks run, the instrument goes (and maybe comes back), then the answer.
// A Yes that comes after the link was lost starts nothing and journals nothing; with the link up all
// along the same Yes starts the command.
#include "ConsoleRig.h"

#include "console/MenuId.h"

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

struct Meanwhile {
    const char* what;
    bool linkLost;
    // What happens while the question is open, with the ticks running.
    std::function<void(ConsoleRig&)> whileOpen;
};

const Meanwhile meanwhiles[] = {
    {"the ticks only", false, [](ConsoleRig& rig) { rig.ticks(4); }},
    {"unplugged", true,
     [](ConsoleRig& rig) {
         rig.advance(300);
         rig.sim().unplug();
         rig.advance(3700);
         ASSERT_EQ(rig.frame().eOperatoinMode, omNotConnected);
     }},
    {"unplugged and back", true,
     [](ConsoleRig& rig) {
         rig.advance(300);
         rig.sim().unplug();
         ASSERT_TRUE(rig.runUntilMode(omNotConnected, 5));
         rig.sim().plugIn();
         ASSERT_TRUE(rig.runUntilMode(omReady, 10));
         rig.ticks(1);
     }},
};

void askAndAnswerYes(const QuestionCase& c, const Meanwhile& meanwhile)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));
    rig.ticks(2);
    ASSERT_EQ(rig.frame().eOperatoinMode, omReady);
    ASSERT_FALSE(rig.engine().bInstrumentEnabled);
    const QString journalBefore = rig.journalText();

    rig.boxes().expect(c.question, MbAnswer::Yes, [&] { meanwhile.whileOpen(rig); });
    rig.program().OnCommand(c.command);
    EXPECT_EQ(rig.boxes().pending(), 0);

    const QString written = rig.journalText().mid(journalBefore.size());
    if (!meanwhile.linkLost) {
        EXPECT_EQ(rig.frame().eOperatoinMode, c.mode);
        EXPECT_TRUE(written.contains(c.journal)) << written.toStdString();
        return;
    }
    // The tick has told the operator (NOT CONNECTED, then READY when it came back); the command
    // added nothing to it.
    EXPECT_EQ(rig.frame().eOperatoinMode, rig.sim().pluggedIn() ? omReady : omNotConnected);
    EXPECT_FALSE(written.contains(c.journal)) << written.toStdString();
    EXPECT_FALSE(written.contains("STARTED")) << written.toStdString();
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
    EXPECT_TRUE(rig.logged(QString::asprintf("#main: Yes came after the link was lost (mode=%d, when asked 2); "
                                             "nothing is started",
                                             rig.frame().eOperatoinMode)));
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
            SCOPED_TRACE(std::string(c.what) + ", " + meanwhile.what);
            askAndAnswerYes(c, meanwhile);
        }
    }
}

} // namespace
