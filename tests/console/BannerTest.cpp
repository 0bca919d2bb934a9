// The schematic banner: types, colours and display schemes, its timeout and expiry, and the commands
// every show and clear queues to the instrument's display.
#include "console/CScreenInstrument.h"
#include "support/InstrumentRig.h"

#include <gtest/gtest.h>

namespace {

using Rgb = CScreenInstrument::Rgb;
using DisplayRgb = SimulatedDisplay::Rgb;

// Fixture that connects a simulated instrument rig and builds a screen fed by the rig's clock and
// the model's status bar text, so each test moves expiry by advancing that clock and sees commands
// on the rig's history.
class Banner : public ::testing::Test {
protected:
    // ASSERT in SetUp ends the test at once when the link cannot be set up, so no check below runs
    // against an unconnected instrument.
    void SetUp() override { ASSERT_TRUE(rig.connect()); }

    // Lets the link carry the queued display commands to the instrument.
    void deliver() { rig.advance(500); }
    // Keeps only the status bar commands from the instrument's history, in the order received, so
    // the counts below ignore any other traffic on the link.
    QStringList displayCommands()
    {
        QStringList lines;
        for (const QString& line : rig.instrument.history().lines(false))
            if (line.startsWith("SET_STATUS_BAR"))
                lines << line;
        return lines;
    }

    InstrumentRig rig;
    CScreenInstrument screen {rig.env.clock, rig.model.statusBarText};
};

TEST_F(Banner, EachTypeHasItsColoursAndItsDisplayScheme)
{
    struct Case {
        int type;
        Rgb band;
        Rgb text;
        DisplayRgb displayText;
        DisplayRgb displayBackground;
    };
    // Each row pairs a type with the band and text colours on screen and the text and background
    // colours on the display; rows 7 and -1 repeat row 0 exactly.
    const Case cases[] = {
        {0, {240, 240, 240}, {112, 112, 112}, {0, 0, 0}, {255, 255, 255}},
        {1, {112, 112, 112}, {240, 240, 240}, {255, 255, 255}, {128, 128, 128}},
        {2, {240, 240, 240}, {0, 0, 255}, {240, 0, 0}, {255, 255, 255}},
        {3, {0, 0, 255}, {240, 240, 240}, {255, 255, 255}, {240, 0, 0}},
        // Any other type behaves as 0, on the screen and on the display.
        {7, {240, 240, 240}, {112, 112, 112}, {0, 0, 0}, {255, 255, 255}},
        {-1, {240, 240, 240}, {112, 112, 112}, {0, 0, 0}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Clearing the history and the changed flag per case makes each pass see only its own
        // commands and prove that this show sets the flag again.
        rig.instrument.history().clear();
        screen.bannerChanged = false;
        screen.ShowBannerTyped(QString("TYPE %1").arg(c.type), 5, c.type);
        EXPECT_EQ(screen.bannerText, QString("TYPE %1").arg(c.type));
        EXPECT_EQ(screen.bannerType, c.type);
        EXPECT_TRUE(screen.bannerChanged);
        const auto colours = CScreenInstrument::BannerColoursOf(screen.bannerType);
        EXPECT_EQ(colours.band, c.band);
        EXPECT_EQ(colours.text, c.text);
        deliver();
        // Colours first, then the text.
        const QStringList sent = displayCommands();
        // One show queues exactly one colour command and one text command.
        ASSERT_EQ(sent.size(), 2);
        EXPECT_TRUE(sent[0].startsWith("SET_STATUS_BAR_COLORS"));
        EXPECT_TRUE(sent[1].startsWith("SET_STATUS_BAR_TEXT"));
        EXPECT_EQ(rig.instrument.display().shown(), QString("TYPE %1").arg(c.type));
        EXPECT_EQ(rig.instrument.display().textColor(), c.displayText);
        EXPECT_EQ(rig.instrument.display().backgroundColor(), c.displayBackground);
    }
}

TEST_F(Banner, AlarmFlagChoosesTheAlarmType)
{
    screen.ShowAlarmBanner("PUMP 1 OVERPRESSURE", 2, true);
    EXPECT_EQ(screen.bannerType, ScreenBanner::TypeAlarm);
    screen.ShowAlarmBanner("PUMP 1 OVERPRESSURE", 2, false);
    EXPECT_EQ(screen.bannerType, ScreenBanner::TypePlain);
}

TEST_F(Banner, SecondsOfZeroOrLessKeepTheTextForADay)
{
    const struct {
        int seconds;
        qint64 remaining;
    } cases[] = {{10, 10}, {1, 1}, {0, 86400}, {-1, 86400}, {-5, 86400}};
    for (const auto& c : cases) {
        screen.ShowBanner("TEXT", c.seconds);
        EXPECT_EQ(screen.bannerTimeout.Remaining(), c.remaining) << c.seconds;
    }
}

TEST_F(Banner, AnExpiredTextIsClearedByThePaintsCheckAndLeavesTheDisplayEmpty)
{
    // With painted set, IsBannerDue depends on the banner alone, not on a pending full repaint.
    screen.painted = true; // a whole schematic stands
    screen.ShowBannerTyped("REFILL STARTED", 20, ScreenBanner::TypeInstruction);
    EXPECT_TRUE(screen.IsBannerDue());
    screen.BannerDrawn();
    deliver();
    rig.instrument.history().clear();

    // Twenty seconds lands exactly on the expiry; the next second is the first one past it.
    rig.env.clock.advanceSeconds(20);
    // At the expiry second the text is still due to stay.
    EXPECT_FALSE(screen.IsBannerDue());
    EXPECT_EQ(screen.bannerText, "REFILL STARTED");
    rig.env.clock.advanceSeconds(1);
    // The due check itself clears the expired text, so the text is already empty right after this
    // call.
    EXPECT_TRUE(screen.IsBannerDue());
    EXPECT_TRUE(screen.bannerText.isEmpty());
    // The empty band keeps the colours of the last banner.
    EXPECT_EQ(screen.bannerType, ScreenBanner::TypeInstruction);
    deliver();
    EXPECT_EQ(displayCommands().size(), 2);
    EXPECT_EQ(rig.instrument.display().shown(), QString());
    EXPECT_EQ(rig.instrument.display().textColor(), (DisplayRgb {0, 0, 0}));
    EXPECT_EQ(rig.instrument.display().backgroundColor(), (DisplayRgb {255, 255, 255}));
    // Once drawn, an empty band is not due again.
    screen.BannerDrawn();
    EXPECT_FALSE(screen.IsBannerDue());
    rig.env.clock.advanceSeconds(100000);
    EXPECT_FALSE(screen.IsBannerDue());
}

TEST_F(Banner, AfterAnAlarmExpiresTheEmptyBandStaysBlue)
{
    screen.painted = true;
    screen.ShowAlarmBanner("HIGH PRESSURE", 2, true);
    rig.env.clock.advanceSeconds(3);
    EXPECT_TRUE(screen.IsBannerDue());
    EXPECT_TRUE(screen.bannerText.isEmpty());
    // The expired alarm keeps its type, whose band is the same blue as type 3 in the colour table.
    EXPECT_EQ(CScreenInstrument::BannerColoursOf(screen.bannerType).band, (Rgb {0, 0, 255}));
}

TEST_F(Banner, ClearingWithoutABannerStillSendsTheEmptyText)
{
    // Clearing with nothing shown still marks the banner changed and leaves its timeout expired,
    // so the empty text is sent anyway.
    screen.ClearBanner();
    EXPECT_TRUE(screen.bannerChanged);
    EXPECT_TRUE(screen.bannerTimeout.IsExpired());
    deliver();
    const QStringList sent = displayCommands();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[1].startsWith("SET_STATUS_BAR_TEXT"));
    EXPECT_EQ(rig.instrument.display().shown(), QString());
    EXPECT_EQ(rig.instrument.display().backgroundColor(), (DisplayRgb {255, 255, 255}));
}

TEST_F(Banner, ANewBannerReplacesTextTypeAndExpiryAtOnce)
{
    screen.ShowBannerTyped("FIRST", 100, ScreenBanner::TypeAlarm);
    screen.BannerDrawn();
    screen.ShowBannerTyped("SECOND", 5, ScreenBanner::TypeInstruction);
    EXPECT_EQ(screen.bannerText, "SECOND");
    EXPECT_EQ(screen.bannerType, ScreenBanner::TypeInstruction);
    // Five remaining shows that the earlier 100 second expiry is replaced, not kept.
    EXPECT_EQ(screen.bannerTimeout.Remaining(), 5);
    screen.painted = true;
    EXPECT_TRUE(screen.IsBannerDue());
}

TEST_F(Banner, AFullRepaintDrawsTheBandEvenWhenNothingChanged)
{
    // A fresh screen has a frame pending and the band due; painted hides the band until it is
    // reset, as a paint message does.
    EXPECT_TRUE(screen.FramePending());
    EXPECT_TRUE(screen.IsBannerDue());
    screen.painted = true;
    EXPECT_FALSE(screen.IsBannerDue());
    screen.painted = false; // a paint message
    EXPECT_TRUE(screen.IsBannerDue());
}

TEST_F(Banner, TheDisplayShowsAtMostSixtyCharactersAndTheScreenTheWholeText)
{
    // Eighty characters: the screen keeps all of them, the display only the first sixty.
    const QString text = QString("0123456789").repeated(8);
    screen.ShowBanner(text, 10);
    deliver();
    EXPECT_EQ(screen.bannerText, text);
    EXPECT_EQ(rig.instrument.display().shown(), text.left(60));
}

} // namespace
