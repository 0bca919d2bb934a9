// The maintenance plan store on a real registry file: the activity table, the schedules and their
// periods, reading typed dates by the user's short-date picture, due dates (also across a clock change),
// the numbered dates, the start date per serial number, custom schedules and the off switch, and a
// serial number that cannot name a key.
#include "platform/RegKey.h"
#include "records/CMaintenanceSchedule.h"
#include "support/StoredValue.h"
#include "support/TestEnvironment.h"
#include "support/ZonedManualClock.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace {

// Registry path passed to Initialize; the store keeps each instrument's plan in a key below it,
// under Plans.
const QString Root = "Software\\KelstromLabs\\Vexa";
const QString Plans = Root + "\\Maintenance";

// Midnights (UTC) of the days the cases use.
constexpr qint64 Mar1_2024 = 1709251200;
constexpr qint64 Mar2_2024 = 1709337600;
constexpr qint64 Mar12_2024 = 1710201600;
constexpr qint64 Mar13_2024 = 1710288000;
constexpr qint64 Mar15_2024 = 1710460800;
constexpr qint64 Jan1_2024 = 1704067200;
constexpr qint64 Jul1_2024 = 1719792000;
constexpr qint64 Feb1_2024 = 1706745600;
constexpr qint64 Jan1_2025 = 1735689600;
constexpr qint64 Dec31_2023 = 1703980800;
constexpr qint64 May5_2023 = 1683244800;
constexpr qint64 Jan1_2023 = 1672531200;
// Seconds in a day, the unit that every period and due date below is checked in. For example,
// Mar2_2024 - Mar1_2024 = 86400.
constexpr qint64 Day = 86400;

struct MaintenanceStoreTest : ::testing::Test {
    // Every test starts at local midnight on 1 March 2024. The first open() records that moment as
    // the serial number's start date, which the tests compare with Mar1_2024.
    MaintenanceStoreTest() { env.clock.setLocal(2024, 3, 1, 0, 0, 0); }

    // Each call initializes the store again under the given serial number. Later calls then read
    // and write that instrument's key, so a test can switch instruments by calling open again.
    void open(const QString& serial = "ZKV-1001") { store.Initialize(Root, serial); }

    // Reads a value straight from the registry, not through the store. The optional is empty when
    // the value is absent, as the "off" check after the first custom schedule relies on.
    std::optional<RegValue> stored(const QString& path, const QString& name)
    {
        return storedValue(env.registry, path, name);
    }
    bool keyExists(const QString& path) { return storedKeyExists(env.registry, path); }
    // Writes a dated entry under Plans\serial\activity\Dates without going through AddDate, so
    // tests can build gaps and missing first numbers. An ASSERT failing here returns only from
    // this helper, not from the test.
    void writeDate(const QString& serial, int activity, const QString& number, qint64 time)
    {
        RegKey key(&env.registry);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, Plans + "\\" + serial + "\\" + QString::number(activity) + "\\Dates"),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetQWORDValue(number, ULONGLONG(time)), ERROR_SUCCESS);
    }
    // Path of one activity's key for the given serial number. The default serial number matches
    // open()'s default.
    QString activityKey(int activity, const QString& serial = "ZKV-1001")
    {
        return Plans + "\\" + serial + "\\" + QString::number(activity);
    }

    TestEnvironment env;
    // Built on env.services, so it works against the test registry, clock and locale that the
    // cases change between calls.
    CMaintenanceSchedule store {env.services};
};

// The activities as the table lists them, with the recommended schedule and whether a one-pump
// instrument has them.
struct ActivityRow {
    const char* text;
    const char* schedule;
    bool onePump;
};
// Indexed by activity number 0 to 12, in the order LoadActivity and GetActivityText number them.
const ActivityRow Activities[13] = {
    {"Visual inspection for leaks", "Daily", true},
    {"Record operating pressure in daily logbook", "Daily", true},
    {"Replace Pump Flush and Piston Wash solution (80:20, Water:Methanol)", "Weekly", true},
    {"10 um Reagent Filter. Manifold 1", "3 months", true},
    {"10 um Reagent Filter. Manifold 2", "3 months", false},
    {"Valve 1 seals", "1 year", true},
    {"Valve 2 seals", "1 year", false},
    {"Pump 1 seals", "1 year", true},
    {"Pump 2 seals", "1 year", false},
    {"Reactor", "2 years", true},
    {"Tubing", "2 years", true},
    {"Pump 1 Rebuild (seals, bearing, grease, and belt).", "5 years", true},
    {"Pump 2 Rebuild (seals, bearing, grease, and belt).", "5 years", false},
};

// LoadActivity reports false while nothing is stored, yet it still loads the activity's text,
// recommended schedule and pump kind. With no custom value the schedule equals the recommended
// one, and the latest date is 0.
TEST_F(MaintenanceStoreTest, TheThirteenActivitiesWithTheirSchedulesAndInstrumentKinds)
{
    open();
    for (int a = 0; a < 13; ++a) {
        SCOPED_TRACE(a);
        EXPECT_FALSE(store.LoadActivity(a)); // nothing stored yet
        EXPECT_EQ(store.GetActivityText(a), Activities[a].text);
        EXPECT_EQ(store.GetDefaultSchedule(), Activities[a].schedule);
        EXPECT_EQ(store.GetSchedule(), Activities[a].schedule);
        EXPECT_EQ(store.AppliesToSinglePump(), Activities[a].onePump);
        EXPECT_FALSE(store.isOff());
        EXPECT_EQ(store.customSchedule(), "");
        EXPECT_EQ(store.latestDate(), 0);
    }
    // Numbers outside 0 to 12, on either side, give an empty text.
    EXPECT_EQ(store.GetActivityText(13), "");
    EXPECT_EQ(store.GetActivityText(-1), "");
}

struct PeriodCase {
    const char* schedule;
    qint64 seconds;
};

// PeriodOf matches whole names only, ignoring case. A trailing blank, a missing blank or an
// unknown name gives -1, and so does the empty text. "monthly" is 30 days, "6 months" 182 days and
// "1 year" 365 days. "4 years" is 1460 days plus one second (126144001), and "5 years" is 1825
// days plus one second.
TEST(MaintenanceSchedulePeriods, EveryScheduleNameIgnoringCase)
{
    const PeriodCase cases[] = {
        {"daily", 86400},         {"Daily", 86400},          {"weekly", 604800},       {"Weekly", 604800},
        {"biweekly", 1209600},    {"monthly", 2592000},      {"bimonthly", 5184000},   {"quarterly", 7776000},
        {"QUARTERLY", 7776000},   {"3 months", 7776000},     {"6 months", 15724800},   {"1 year", 31536000},
        {"2 years", 63072000},    {"3 years", 94608000},     {"4 years", 126144001},   {"5 years", 157680001},
        {"5 Years", 157680001},   {"", -1},                  {"[clear]", -1},          {"fortnightly", -1},
        {"daily ", -1},           {"6months", -1},
    };
    for (const PeriodCase& c : cases)
        EXPECT_EQ(CMaintenanceSchedule::PeriodOf(c.schedule), c.seconds) << c.schedule;
}

struct ParseCase {
    const char* picture;
    const char* text;
    qint64 expected;
};

TEST_F(MaintenanceStoreTest, ParseDateReadsTheUsersPicture)
{
    // The short-date picture decides which part is day, month and year, and what separates them.
    // Parts out of range roll over as on a calendar. A year before 1970, a missing part or a
    // non-number gives -1. Both "24" and an enormous year are refused rather than wrapped.
    const ParseCase cases[] = {
        {"M/d/yyyy", "3/15/2024", Mar15_2024},
        {"M/d/yyyy", "03/15/2024", Mar15_2024},
        {"M/d/yyyy", " 3/15/2024", Mar15_2024},
        {"M/d/yyyy", "3/15/2024 and more", Mar15_2024},
        {"M/d/yyyy", "13/1/2024", Jan1_2025},   // month 13 is January of the next year
        {"M/d/yyyy", "1/32/2024", Feb1_2024},   // 32 January is 1 February
        {"M/d/yyyy", "3/15/24", -1},            // the year 24
        {"M/d/yyyy", "12/2023", -1},            // only two parts
        {"M/d/yyyy", "1/1/1969", -1},           // before 1970
        {"M/d/yyyy", "", -1},
        {"M/d/yyyy", "today", -1},
        {"M/d/yyyy", "3/15/", -1},
        {"M/d/yyyy", "3/15/99999999999999999999", -1}, // far beyond any year: refused, no overflow
        {"dd.MM.yyyy", "15.03.2024", Mar15_2024},
        {"dd.MM.yyyy", "15.3.2024", Mar15_2024},
        {"dd.MM.yyyy", "15. 03. 2024", Mar15_2024},
        {"dd.MM.yyyy", "15.03.", -1},
        {"dd.MM.yyyy", "15/03/2024", -1},       // no "." ends the day: the whole text is one part
        {"d/M/yyyy", "31/12/2023", Dec31_2023},
        {"d/M/yyyy", "12/2023", -1},
        {"d/M/yyyy", "1/1/1969", -1},
        {"d/M/yyyy", "1/1/1970", 0 * Day},
        {"yyyy-MM-dd", "2024-03-15", Mar15_2024},
        {"yyyy-MM-dd", "2023-12-31", Dec31_2023},
        {"yyyy-MM-dd", "2024-3", -1},
        // The two-digit pictures of several locales still read the dates the program shows.
        {"M/d/yy", "3/15/2024", Mar15_2024},
        {"dd.MM.yy", "15.03.2024", Mar15_2024},
        // A picture without separators reads one part and stops.
        {"yyyyMMdd", "20240315", -1},
        {"yyyyMMdd", "2024/03/15", -1},
    };
    // The picture is read from the locale at each ParseDate call, so one open() serves every case.
    open();
    for (const ParseCase& c : cases) {
        env.services.locale.shortDateFormat = c.picture;
        EXPECT_EQ(store.ParseDate(c.text), c.expected) << c.picture << " " << c.text;
    }
}

// Several locales separate the parts of a date by more than one character: a dot and a blank, or a
// right-to-left mark and a slash. The part after a separator begins past all of its characters.
TEST_F(MaintenanceStoreTest, ParseDateSkipsSeparatorsOfSeveralCharacters)
{
    struct Case {
        const char* locale;
        QString typed;
    };
    const Case cases[] = {
        {"ko_KR", "2024. 3. 15."},
        {"hu_HU", "2024. 03. 15."},
        {"sk_SK", "15. 3. 2024"},
        {"ar_EG", QString::fromUtf8("15\u200F/3\u200F/2024")},
    };
    open();
    env.clock.setLocal(2024, 3, 15, 17, 30, 0);
    for (const Case& c : cases) {
        env.services.locale = UserLocale::named(c.locale);
        const QString picture = env.services.locale.shortDateFormat;
        SCOPED_TRACE(std::string(c.locale) + " " + picture.toStdString());
        // Guards the case itself: if a locale's picture ever lost its multi-character separator,
        // this test would no longer exercise the skipping it is named for.
        ASSERT_TRUE(picture.contains(QRegularExpression("[dMy][^dMy]{2,}[dMy]"))) << "a separator of several characters";
        EXPECT_EQ(store.ParseDate(c.typed), Mar15_2024);
        // What the program shows in that locale, it reads back as the same day.
        EXPECT_EQ(store.ParseDate(store.GetTodayText()), Mar15_2024) << store.GetTodayText().toStdString();
    }
}

struct FormatCase {
    const char* picture;
    const char* expected;
};

TEST_F(MaintenanceStoreTest, FormatDateAndTodayShowFourDigitYearsInTheUsersPicture)
{
    // Whatever the picture's year field, the year is written with four digits. A quoted 'y' is
    // copied as literal text, not read as a year field.
    const FormatCase cases[] = {
        {"M/d/yyyy", "3/15/2024"},   {"M/d/yy", "3/15/2024"},      {"dd.MM.yyyy", "15.03.2024"},
        {"dd.MM.yy", "15.03.2024"},  {"d/M/yyyy", "15/3/2024"},    {"yyyy-MM-dd", "2024-03-15"},
        {"yy/MM/dd", "2024/03/15"},  {"d.M.yy 'y'", "15.3.2024 y"},
    };
    open();
    env.clock.setLocal(2024, 3, 15, 17, 30, 0);
    for (const FormatCase& c : cases) {
        env.services.locale.shortDateFormat = c.picture;
        // 17:00 on 15 March still shows as that day. The time of day is dropped, not rounded to
        // the next day.
        EXPECT_EQ(store.FormatDate(Mar15_2024 + 17 * 3600), c.expected) << c.picture;
        EXPECT_EQ(store.GetTodayText(), c.expected) << c.picture;
        // What the program shows, it reads back as the same day.
        EXPECT_EQ(store.ParseDate(store.GetTodayText()), Mar15_2024) << c.picture;
    }
    // A stored time beyond any calendar shows no date.
    EXPECT_EQ(store.FormatDate(std::numeric_limits<qint64>::max()), "");
    EXPECT_EQ(store.FormatDate(-1 - 62135596800LL), "");
}

// With no dates stored, the due date counts from the start date: Mar1_2024 + 86400 = Mar2_2024.
// Once a date is added, it counts from the latest date instead.
TEST_F(MaintenanceStoreTest, DueDateFromTheStartDateAndThenFromTheLatestDate)
{
    open(); // tracking starts now, 1 March 2024 00:00
    EXPECT_EQ(store.startDate(), Mar1_2024);
    store.LoadActivity(0); // "Visual inspection for leaks", daily
    EXPECT_EQ(store.GetPeriod(), Day);
    EXPECT_EQ(store.dueDate(), Mar2_2024);
    EXPECT_EQ(store.FormatDate(store.dueDate()), "3/2/2024");

    // ParseDate feeds AddDate here, so the stored value is a local midnight, and the due date one
    // day later shows as 3/13/2024.
    ASSERT_TRUE(store.AddDate(0, store.ParseDate("3/12/2024")));
    store.LoadActivity(0);
    EXPECT_EQ(store.latestDate(), Mar12_2024);
    EXPECT_EQ(store.dueDate(), Mar13_2024);
    EXPECT_EQ(store.FormatDate(store.dueDate()), "3/13/2024");
}

// A custom schedule overrides the recommended one for due dates but leaves GetDefaultSchedule
// unchanged. An unknown custom name makes both the period and the due date -1, rather than falling
// back.
TEST_F(MaintenanceStoreTest, CustomScheduleReplacesTheRecommendedOneUntilCleared)
{
    open();
    ASSERT_TRUE(store.AddDate(9, Jan1_2024)); // "Reactor", 2 years
    store.LoadActivity(9);
    // "2 years" is 63072000 seconds, 730 days, so the due date is 730 days after 1 January 2024.
    EXPECT_EQ(store.dueDate(), Jan1_2024 + 730 * Day);

    ASSERT_TRUE(store.SetCustomSchedule(9, "6 months"));
    store.LoadActivity(9);
    EXPECT_EQ(store.customSchedule(), "6 months");
    EXPECT_EQ(store.GetSchedule(), "6 months");
    EXPECT_EQ(store.GetDefaultSchedule(), "2 years");
    // 182 days from 1 January 2024 is 1 July, since 31+29+31+30+31+30 = 182 in the leap year.
    EXPECT_EQ(store.dueDate(), Jul1_2024); // 182 days later
    EXPECT_EQ(store.FormatDate(store.dueDate()), "7/1/2024");

    ASSERT_TRUE(store.SetCustomSchedule(9, "4 years"));
    store.LoadActivity(9);
    EXPECT_EQ(store.dueDate(), Jan1_2024 + 126144001);

    ASSERT_TRUE(store.SetCustomSchedule(9, "fortnightly"));
    store.LoadActivity(9);
    EXPECT_EQ(store.GetPeriod(), -1);
    EXPECT_EQ(store.dueDate(), -1);

    // Clearing writes an empty REG_SZ "sch_cust" instead of deleting the value. An empty custom
    // schedule then reads as "use the recommended one".
    ASSERT_TRUE(store.SetCustomSchedule(9, ""));
    store.LoadActivity(9);
    EXPECT_EQ(store.GetSchedule(), "2 years");
    EXPECT_EQ(store.dueDate(), Jan1_2024 + 730 * Day);
    const std::optional<RegValue> value = stored(activityKey(9), "sch_cust");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, REG_SZ);
    EXPECT_EQ(value->text, "");
}

// The first write to an activity creates its key and its Dates subkey. Setting a custom schedule
// does not write an "off" value. After that write, LoadActivity reports true because the key
// exists.
TEST_F(MaintenanceStoreTest, FirstChangeCreatesTheActivityKeyWithItsDatesKey)
{
    open();
    EXPECT_FALSE(keyExists(activityKey(3)));
    ASSERT_TRUE(store.SetCustomSchedule(3, "monthly"));
    EXPECT_TRUE(keyExists(activityKey(3) + "\\Dates"));
    EXPECT_FALSE(stored(activityKey(3), "off"));
    EXPECT_TRUE(store.LoadActivity(3));

    ASSERT_TRUE(store.SetOff(5, "off"));
    EXPECT_TRUE(keyExists(activityKey(5) + "\\Dates"));
    ASSERT_TRUE(store.AddDate(7, May5_2023));
    EXPECT_TRUE(keyExists(activityKey(7)));
}

TEST_F(MaintenanceStoreTest, OffSwitchIsOneBinaryByte)
{
    struct Case {
        const char* text;
        char stored;
    };
    // Only "off", in any case and with nothing around it, stores byte 1. Every other text, the
    // empty one included, stores byte 0.
    const Case cases[] = {{"off", 1}, {"on", 0}, {"OFF", 1}, {"Off", 1}, {"", 0}, {"of", 0}, {"off ", 0}};
    open();
    for (const Case& c : cases) {
        ASSERT_TRUE(store.SetOff(4, c.text)) << c.text;
        const std::optional<RegValue> value = stored(activityKey(4), "off");
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->type, REG_BINARY);
        EXPECT_EQ(value->bytes, QByteArray(1, c.stored)) << c.text;
        store.LoadActivity(4);
        EXPECT_EQ(store.isOff(), c.stored == 1) << c.text;
    }
}

// "off" counts only as one binary byte equal to 1. Two bytes, or a DWORD of 1, read as on, while
// the activity's other values still load.
TEST_F(MaintenanceStoreTest, AnOffValueOfAnotherShapeReadsAsOn)
{
    open();
    ASSERT_TRUE(store.SetCustomSchedule(2, "monthly"));
    RegKey key(&env.registry);
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, activityKey(2)), ERROR_SUCCESS);
    ASSERT_EQ(key.SetBinaryValue("off", QByteArray(2, 1)), ERROR_SUCCESS);
    EXPECT_TRUE(store.LoadActivity(2));
    EXPECT_FALSE(store.isOff());
    ASSERT_EQ(key.SetDWORDValue("off", 1), ERROR_SUCCESS);
    store.LoadActivity(2);
    EXPECT_FALSE(store.isOff());
    EXPECT_EQ(store.customSchedule(), "monthly");
}

// Dates are numbered in the order they are added, not sorted: May 2023 is "0" and January 2023 is
// "1". The latest date is the largest stored value, not the last added.
TEST_F(MaintenanceStoreTest, DatesAreAppendedInOrderAndAnOlderOneKeepsTheLatest)
{
    open();
    ASSERT_TRUE(store.AddDate(0, May5_2023));
    ASSERT_TRUE(store.AddDate(0, Jan1_2023));
    const std::optional<RegValue> first = stored(activityKey(0) + "\\Dates", "0");
    const std::optional<RegValue> second = stored(activityKey(0) + "\\Dates", "1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->type, REG_QWORD);
    EXPECT_EQ(first->number, quint64(May5_2023));
    EXPECT_EQ(second->number, quint64(Jan1_2023));
    EXPECT_EQ(store.CountDates(0), 2);
    store.LoadActivity(0);
    EXPECT_EQ(store.latestDate(), May5_2023);
    EXPECT_EQ(store.GetLatestDate(0), May5_2023);
    // Another activity's latest date comes from the registry, leaving the loaded one alone.
    ASSERT_TRUE(store.AddDate(1, Jan1_2024));
    EXPECT_EQ(store.GetLatestDate(1), Jan1_2024);
    EXPECT_EQ(store.loadedActivity(), 0);
    EXPECT_EQ(store.latestDate(), May5_2023);
}

// Dates are read upward from "0" until the first missing number, so "3" is invisible while "2" is
// absent. AddDate writes into that first missing number, which closes the gap and makes "3",
// Jan1_2025, the latest.
TEST_F(MaintenanceStoreTest, AGapEndsTheDatesAndTheNextDateFillsIt)
{
    writeDate("ZKV-1001", 10, "0", Jan1_2023);
    writeDate("ZKV-1001", 10, "1", May5_2023);
    writeDate("ZKV-1001", 10, "3", Jan1_2025); // after the gap: neither counted nor read
    open();
    EXPECT_EQ(store.CountDates(10), 2);
    store.LoadActivity(10);
    EXPECT_EQ(store.latestDate(), May5_2023);

    ASSERT_TRUE(store.AddDate(10, Jan1_2024));
    const std::optional<RegValue> filled = stored(activityKey(10) + "\\Dates", "2");
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->number, quint64(Jan1_2024));
    // With the gap closed the walk reaches "3" too.
    EXPECT_EQ(store.CountDates(10), 4);
    store.LoadActivity(10);
    EXPECT_EQ(store.latestDate(), Jan1_2025);
}

// Without a "0" the walk stops at once, so an existing "1" counts for nothing. Adding writes "0",
// which makes "1" reachable; its January 2024 then beats the May 2023 just added.
TEST_F(MaintenanceStoreTest, DatesWithoutAFirstNumberAreNone)
{
    writeDate("ZKV-1001", 11, "1", Jan1_2024);
    open();
    EXPECT_EQ(store.CountDates(11), 0);
    store.LoadActivity(11);
    EXPECT_EQ(store.latestDate(), 0);
    ASSERT_TRUE(store.AddDate(11, May5_2023));
    EXPECT_EQ(stored(activityKey(11) + "\\Dates", "0")->number, quint64(May5_2023));
    store.LoadActivity(11);
    EXPECT_EQ(store.latestDate(), Jan1_2024);
}

// The start date is stored as a QWORD under each serial number's key when that key is first
// opened. A second instrument opened 10 days later starts then, and reopening the first keeps its
// stored value.
TEST_F(MaintenanceStoreTest, StartDateIsKeptPerSerialNumber)
{
    open("ZKV-1001");
    EXPECT_EQ(store.startDate(), Mar1_2024);
    ASSERT_TRUE(stored(Plans + "\\ZKV-1001", "startDate"));
    EXPECT_EQ(stored(Plans + "\\ZKV-1001", "startDate")->type, REG_QWORD);

    env.clock.advanceSeconds(10 * Day);
    open("ZKV-2002");
    EXPECT_EQ(store.startDate(), Mar1_2024 + 10 * Day);
    open("ZKV-1001");
    EXPECT_EQ(store.startDate(), Mar1_2024);
    EXPECT_EQ(store.keyPath(), Plans + "\\ZKV-1001");

    // Each instrument has its own plan.
    ASSERT_TRUE(store.SetOff(0, "off"));
    open("ZKV-2002");
    store.LoadActivity(0);
    EXPECT_FALSE(store.isOff());
    store.LoadActivity(1);
    // Activity 1 is daily, and the second instrument started 10 days after Mar1_2024, so it is due
    // at Mar1_2024 + 11 days.
    EXPECT_EQ(store.dueDate(), Mar1_2024 + 11 * Day);

    // SetStartDate writes through to the registry, so a fresh open of the same serial number reads
    // it back.
    ASSERT_TRUE(store.SetStartDate(Jan1_2024));
    EXPECT_EQ(store.LoadStartDate(), Jan1_2024);
    open("ZKV-2002");
    EXPECT_EQ(store.startDate(), Jan1_2024);
}

// A key that already holds dates but no start date gets the current time written as its start
// date. Its dates are still read.
TEST_F(MaintenanceStoreTest, ExistingKeyWithoutAStartDateStartsNow)
{
    writeDate("ZKV-3003", 0, "0", Jan1_2024);
    open("ZKV-3003");
    EXPECT_EQ(store.startDate(), Mar1_2024);
    EXPECT_EQ(stored(Plans + "\\ZKV-3003", "startDate")->number, quint64(Mar1_2024));
    store.LoadActivity(0);
    EXPECT_EQ(store.latestDate(), Jan1_2024);
}

TEST_F(MaintenanceStoreTest, NoSerialNumberIsNotAvailable)
{
    // An empty serial number is stored under the key name "N/A", and that key is created.
    open("");
    EXPECT_TRUE(store.hasInstrumentKey());
    EXPECT_EQ(store.serialNumber(), "N/A");
    EXPECT_TRUE(stored(Plans + "\\N/A", "startDate"));
}

TEST_F(MaintenanceStoreTest, SerialNumberThatCannotNameOneKeyWritesNothing)
{
    // Every one of these contains a backslash, which would split the name into several keys or
    // climb out of Plans. Each is refused.
    for (const char* serial : {"ZKV\\1001", "..\\Instrument", "\\", "A\\\\B"}) {
        SCOPED_TRACE(serial);
        open(serial);
        EXPECT_FALSE(store.hasInstrumentKey());
        // Even when refused, the start date reads as the current time. Every write and load
        // reports false, and CountDates reports 0.
        EXPECT_EQ(store.startDate(), Mar1_2024);
        EXPECT_FALSE(store.SetCustomSchedule(0, "weekly"));
        EXPECT_FALSE(store.SetOff(0, "off"));
        EXPECT_FALSE(store.AddDate(0, Jan1_2024));
        EXPECT_FALSE(store.SetStartDate(Jan1_2024));
        EXPECT_FALSE(store.CreateActivityKey(0));
        EXPECT_FALSE(store.LoadActivity(0));
        EXPECT_EQ(store.CountDates(0), 0);
    }
    // Not a single key was made, neither below the plans nor beside them.
    EXPECT_FALSE(keyExists(Plans));
    EXPECT_FALSE(keyExists(Root));
}

TEST_F(MaintenanceStoreTest, FailedWritesReportFalseAndLeaveTheLoadedFieldsAsStored)
{
    open();
    ASSERT_TRUE(store.SetCustomSchedule(9, "weekly"));
    store.LoadActivity(9);
    // failNthWrite(1) makes the next registry write fail. After each failed call the loaded custom
    // schedule, the date count and the off switch stay as they were stored before.
    env.registry.failNthWrite(1);
    EXPECT_FALSE(store.SetCustomSchedule(9, "monthly"));
    EXPECT_EQ(store.customSchedule(), "weekly");
    env.registry.failNthWrite(1);
    EXPECT_FALSE(store.AddDate(9, Jan1_2024));
    EXPECT_EQ(store.CountDates(9), 0);
    env.registry.failNthWrite(1);
    EXPECT_FALSE(store.SetOff(9, "off"));
    store.LoadActivity(9);
    EXPECT_FALSE(store.isOff());
    EXPECT_EQ(store.customSchedule(), "weekly");
}

// Berlin leaves summer time on the last Sunday of October (27 October 2024) and enters it on the last
// Sunday of March (31 March 2024).
struct BerlinTest : MaintenanceStoreTest {
    // The zoned clock replaces env.clock in the services after the base constructor has already
    // set it. On 20 November 2024 Berlin is on winter time, and the cases reach back over both
    // changes.
    BerlinTest()
    {
        clock.setZoneLocal(2024, 11, 20, 9, 0, 0);
        env.services.clock = &clock;
    }
    ZonedManualClock clock {"Europe/Berlin"};
};

TEST_F(BerlinTest, DueDaysAcrossTheClockChangesAreCalendarDays)
{
    struct Case {
        const char* latest;
        const char* schedule;
        const char* due;
    };
    // Periods are applied as calendar days from a local midnight. 30 days from 1 October (summer
    // time) lands on 31 October. Counted in seconds, it would land at 23:00 on 30 October in
    // winter time. 365 days from 1 October 2023 reaches 30 September, as 2024 has 29 February.
    // 1460 days and one second from 1 November 2020 reaches 31 October 2024.
    const Case cases[] = {
        {"10/1/2024", "monthly", "10/31/2024"},  // across the autumn change
        {"10/26/2024", "daily", "10/27/2024"},
        {"10/27/2024", "daily", "10/28/2024"},
        {"10/20/2024", "weekly", "10/27/2024"},
        {"3/30/2024", "daily", "3/31/2024"},     // across the spring change
        {"3/1/2024", "monthly", "3/31/2024"},
        {"10/1/2023", "1 year", "9/30/2024"},
        {"11/1/2020", "4 years", "10/31/2024"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latest);
        ASSERT_TRUE(store.SetCustomSchedule(3, c.schedule));
        ASSERT_TRUE(store.AddDate(3, store.ParseDate(c.latest)));
        store.LoadActivity(3);
        EXPECT_EQ(store.FormatDate(store.dueDate()), c.due);
        // A fresh activity for the next case.
        RegKey key(&env.registry);
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, Plans + "\\ZKV-1001"), ERROR_SUCCESS);
        // Deleting activity 3 before the next case keeps the earlier dates from staying the
        // latest. Otherwise a later case with an earlier date, such as 3/30/2024, would count from
        // the October dates.
        ASSERT_EQ(key.RecurseDeleteKey("3"), ERROR_SUCCESS);
    }
}

TEST_F(BerlinTest, TypedWinterAndSummerDaysAreLocalMidnightsAndShowTheSameDay)
{
    open();
    EXPECT_EQ(store.ParseDate("1/15/2024"), 1705273200);  // 23:00 UTC the day before
    EXPECT_EQ(store.ParseDate("7/15/2024"), 1720994400);  // 22:00 UTC the day before
    EXPECT_EQ(store.ParseDate("10/27/2024"), 1729980000); // the day of the change begins in summer time
    // Each typed day formats back to the same text, including the day the clocks change.
    for (const char* day : {"1/15/2024", "7/15/2024", "10/27/2024", "3/31/2024", "12/31/2023"})
        EXPECT_EQ(store.FormatDate(store.ParseDate(day)), day);
    // Today's text follows the zone's date, not the UTC one: 00:30 in Berlin is still yesterday in UTC.
    clock.setZoneLocal(2024, 7, 15, 0, 30, 0);
    EXPECT_EQ(store.GetTodayText(), "7/15/2024");
}

} // namespace
