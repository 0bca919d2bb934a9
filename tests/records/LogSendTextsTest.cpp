// The texts of the log sender: the radio captions from a file's date line, the default save names,
// the entry name inside the archive, the turning status and the mail link.
#include "records/LogSendTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

LocalDateTime dateLine(int year, int month, int day, int hour = 0, int minute = 0)
{
    LocalDateTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    return t;
}

// A zone with summer time: a caption worked out through the local time zone would move by an hour
// on the summer dates below.
struct SummerTimeZone : ::testing::Test {
    SummerTimeZone()
    {
        const char* old = std::getenv("TZ");
        hadZone = old != nullptr;
        if (old)
            savedZone = old;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    ~SummerTimeZone() override
    {
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool hadZone = false;
    std::string savedZone;
};

struct DateCase {
    LocalDateTime date;
    const char* text;
};

TEST_F(SummerTimeZone, FileDatesAreWrittenFromTheirOwnFieldsWithTheWeekdayOfTheDate)
{
    const DateCase cases[] = {
        {dateLine(2026, 12, 14, 9, 15), "Mon Dec 14 09:15:00 2026\n"},
        // Summer: the hour stays as the file wrote it.
        {dateLine(2026, 7, 5, 9, 15), "Sun Jul  5 09:15:00 2026\n"},
        {dateLine(2026, 6, 14, 23, 59), "Sun Jun 14 23:59:00 2026\n"},
        {dateLine(2026, 6, 15, 0, 0), "Mon Jun 15 00:00:00 2026\n"},
        // The hour of the spring change, which does not exist on local clocks there.
        {dateLine(2026, 3, 29, 2, 30), "Sun Mar 29 02:30:00 2026\n"},
        {dateLine(2024, 2, 29, 12, 0), "Thu Feb 29 12:00:00 2024\n"},
        // Fields outside their range carry over as on a calendar.
        {dateLine(2026, 13, 3, 8, 0), "Sun Jan  3 08:00:00 2027\n"},
        {dateLine(2026, 6, 31, 24, 0), "Thu Jul  2 00:00:00 2026\n"},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(LogSendTexts::fileDateText(c.date), c.text) << c.text;
}

TEST(LogSendTexts, OlderFilesAreCaptionedByTheirDateOrByTheirPlace)
{
    EXPECT_EQ(LogSendTexts::olderFileCaption(1, dateLine(2026, 6, 14, 9, 30)), "Log File from Sun Jun 14 09:30:00 2026\n");
    EXPECT_EQ(LogSendTexts::olderFileCaption(3, dateLine(2026, 6, 9, 7, 0)), "Log File from Tue Jun  9 07:00:00 2026\n");
    const LocalDateTime undated;
    EXPECT_EQ(LogSendTexts::olderFileCaption(1, undated), "Log File from Yesterday");
    EXPECT_EQ(LogSendTexts::olderFileCaption(2, undated), "Log File from Day Before");
    EXPECT_EQ(LogSendTexts::olderFileCaption(3, undated), "Log File from 3rd Day");
}

TEST(LogSendTexts, DefaultNamesCarryTheFilesDate)
{
    EXPECT_EQ(LogSendTexts::defaultSaveName(dateLine(2026, 12, 14), "zip"), "Vexa2026-12-14.zip");
    EXPECT_EQ(LogSendTexts::defaultSaveName(dateLine(2026, 6, 9), "log"), "Vexa2026-06-09.log");
    EXPECT_EQ(LogSendTexts::defaultSaveName(LocalDateTime {}, "zip"), "VexaZKV.zip");
    EXPECT_EQ(LogSendTexts::defaultSaveName(LocalDateTime {}, "log"), "VexaZKV.log");
}

TEST(LogSendTexts, TheEntryIsTheTargetsNameWithItsLastThreeCharactersReplaced)
{
    const struct {
        const char* target;
        const char* entry;
    } cases[] = {
        {"/home/op/Desktop/Vexa2026-12-14.zip", "Vexa2026-12-14.log"},
        {"Vexa2026-12-14.zip", "Vexa2026-12-14.log"},
        {"/tmp/for support.ZIP", "for support.log"},
        {"/tmp/Messwerte Köln.zip", "Messwerte Köln.log"},
        {"/tmp/archive", "archlog"},
        {"/tmp/x.7z", "xlog"},
        // Short and empty names are replaced whole, never read before their start.
        {"/tmp/abc", "log"},
        {"/tmp/ab", "log"},
        {"/tmp/a", "log"},
        {"/tmp/", "log"},
        {"", "log"},
        // A backslash in a name ends a folder for the programs that will unpack it.
        {"/tmp/a\\b\\Vexa.zip", "Vexa.log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogSendTexts::zipEntryName(QString::fromUtf8(c.target)), QString::fromUtf8(c.entry)) << c.target;
}

TEST(LogSendTexts, TheStatusTurnsOneStepPerPass)
{
    const char* const turns[] = {"compressing |", "compressing /", "compressing -", "compressing \\",
                                 "compressing |", "compressing /"};
    for (int pass = 0; pass < 6; ++pass)
        EXPECT_EQ(LogSendTexts::compressingText(pass), turns[pass]) << pass;
}

TEST(LogSendTexts, TheMailLinkGoesToSupport)
{
    EXPECT_EQ(LogSendTexts::supportMailLink(),
              "mailto:support@kelstromlabs.example?subject=Log%20File&body=Please,%20attach%20compressed%20file%20to%20this%20email!");
}

}
