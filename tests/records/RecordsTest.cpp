// The method and sequence records: emptying, their queries and the repeat-count sum; the small text
// helpers of the records.
#include "platform/SystemText.h"
#include "records/CMethod.h"
#include "records/CSequence.h"
#include "records/LeadingInteger.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A method as the store leaves it after loading a flush method with both timetables.
void fillLoadedFlushMethod(CMethod& m)
{
    // Each text is set together with its parsed value, and both flags are set, so that the reset
    // tests can tell the fields that Reset and Clear empty from the ones they keep.
    m.MethodName = "Flush A";
    m.ColumnT = "40";
    m.ColumnTValue = 40;
    m.ColumnD = "C18";
    m.ReactorT = "130";
    m.ReactorTValue = 130;
    m.ReactorV = "0.5";
    m.Reagent1D = "OPA";
    m.Reagent2D = "Water";
    m.Runtime = "30";
    m.RuntimeValue = 30;
    m.EquilTime = "5";
    m.EquilTimeValue = 5;
    m.Pump1Flow = "0.3";
    m.Pump1FlowValue = 0.3f;
    m.Pump2Flow = "0.2";
    m.Pump2FlowValue = 0.2f;
    m.flushMethod = true;
    m.powerCoolingMethod = true;
    // In each timetable column the first list holds the texts and the second holds the parsed
    // values, so the emptiness check below can catch a column that empties only one of the two
    // lists.
    m.PumpTimeTT = {{"0", "10"}, {0, 10}};
    m.Pump1FlowTT = {{"0.3", "0.4"}, {0.3f, 0.4f}};
    m.Pump2FlowTT = {{"0.2", "0.1"}, {0.2f, 0.1f}};
    m.ColumnTimeTT = {{"0"}, {0}};
    m.ColumnTempTT = {{"40"}, {40}};
}

void expectSettingsAndTimetablesEmpty(const CMethod& m)
{
    for (const QString* text : {&m.ColumnT, &m.ColumnD, &m.ReactorT, &m.ReactorV, &m.Reagent1D, &m.Reagent2D,
                                &m.Runtime, &m.EquilTime, &m.Pump1Flow, &m.Pump2Flow})
        EXPECT_TRUE(text->isEmpty()) << text->toStdString();
    // After Reset or Clear, both temperature values read -100. A new record reads 0 instead, as
    // NewRecordIsEmptyWithZeroValues checks. Runtime, equilibration and both flows go back to 0.
    EXPECT_EQ(m.ColumnTValue, -100.0f);
    EXPECT_EQ(m.ReactorTValue, -100.0f);
    for (float value : {m.RuntimeValue, m.EquilTimeValue, m.Pump1FlowValue, m.Pump2FlowValue})
        EXPECT_EQ(value, 0.0f);
    for (const TimetableColumn* c : {&m.Pump1FlowTT, &m.Pump2FlowTT, &m.PumpTimeTT, &m.ColumnTempTT, &m.ColumnTimeTT}) {
        EXPECT_TRUE(c->texts.isEmpty());
        EXPECT_TRUE(c->values.isEmpty());
    }
    EXPECT_FALSE(m.HasTimetable());
}

TEST(CMethod, NewRecordIsEmptyWithZeroValues)
{
    CMethod m;
    EXPECT_TRUE(m.MethodName.isEmpty());
    EXPECT_FALSE(m.HasTimetable());
    EXPECT_FALSE(m.IsFlushMethod());
    EXPECT_FALSE(m.powerCoolingMethod);
    for (float value : {m.ColumnTValue, m.ReactorTValue, m.RuntimeValue, m.EquilTimeValue, m.Pump1FlowValue, m.Pump2FlowValue})
        EXPECT_EQ(value, 0.0f);
}

// Neither Reset nor Clear touches the flush flag or the power-cooling flag. Clear does everything
// Reset does and also empties MethodName.
TEST(CMethod, ResetKeepsNameAndFlagsAndClearAlsoEmptiesTheName)
{
    CMethod m;
    fillLoadedFlushMethod(m);
    m.Reset();
    EXPECT_EQ(m.MethodName, "Flush A");
    EXPECT_TRUE(m.IsFlushMethod());
    EXPECT_TRUE(m.powerCoolingMethod);
    expectSettingsAndTimetablesEmpty(m);

    fillLoadedFlushMethod(m);
    m.Clear();
    EXPECT_TRUE(m.MethodName.isEmpty());
    EXPECT_TRUE(m.IsFlushMethod());
    EXPECT_TRUE(m.powerCoolingMethod);
    expectSettingsAndTimetablesEmpty(m);
}

TEST(CMethod, EitherTimetableAloneCountsAsATimetable)
{
    CMethod columnOnly;
    // Only texts are filled here, never values, so HasTimetable is decided by the texts of the
    // time columns.
    columnOnly.ColumnTimeTT.texts << "0";
    columnOnly.ColumnTempTT.texts << "35";
    EXPECT_TRUE(columnOnly.HasTimetable());

    CMethod pumpOnly;
    // A pump time with no flow beside it still counts as a row.
    pumpOnly.PumpTimeTT.texts << "0";
    EXPECT_TRUE(pumpOnly.HasTimetable());

    // Flow columns without times are no rows.
    CMethod flowsOnly;
    // A Pump1Flow text and a ColumnTemp text with no time in PumpTimeTT or ColumnTimeTT give no
    // timetable.
    flowsOnly.Pump1FlowTT.texts << "0.3";
    flowsOnly.ColumnTempTT.texts << "35";
    EXPECT_FALSE(flowsOnly.HasTimetable());
}

// Each case sums the leading whole numbers of the texts. For example, "1,5"→1, "2.9"→2 and "4
// runs"→4 give 7, and " 3"→3, ""→0 and "0"→0 give 3. 2147483647 plus 1 stays INT_MAX, so the sum
// stops at the limit instead of wrapping.
TEST(CSequence, TotalRunsReadsTheWholeNumberAtTheStartOfEachText)
{
    const struct {
        QStringList repeats;
        int total;
    } cases[] = {
        {{}, 0},
        {{"2", "3", "x"}, 5},
        {{"1,5", "2.9", "4 runs"}, 7},
        {{" 3", "", "0"}, 3},
        {{"2147483647", "1"}, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeats.join('|').toStdString());
        CSequence s;
        s.RepeatTexts = c.repeats;
        EXPECT_EQ(s.TotalRuns(), c.total);
    }
}

// ClearLines empties the method names, the repeat texts and the repeat counts but keeps
// SequenceName, so TotalRuns is 0 afterwards. Clear also empties the name.
TEST(CSequence, ClearLinesKeepsTheNameAndClearEmptiesBoth)
{
    CSequence s;
    auto fill = [&] {
        s.SequenceName = "Daily";
        s.MethodNames = {"M1", "M2"};
        s.RepeatTexts = {"2", "1"};
        s.RepeatCounts = {2, 1};
    };
    fill();
    s.ClearLines();
    EXPECT_EQ(s.SequenceName, "Daily");
    EXPECT_TRUE(s.MethodNames.isEmpty());
    EXPECT_TRUE(s.RepeatTexts.isEmpty());
    EXPECT_TRUE(s.RepeatCounts.isEmpty());
    EXPECT_EQ(s.TotalRuns(), 0);

    fill();
    s.Clear();
    EXPECT_TRUE(s.SequenceName.isEmpty());
    EXPECT_TRUE(s.MethodNames.isEmpty());
    EXPECT_TRUE(s.RepeatTexts.isEmpty());
}

// Leading blanks and tabs are skipped. A sign must touch its digits, so "- 3" gives 0. Values past
// the int range give INT_MAX or INT_MIN. A digit outside 0–9 gives 0.
TEST(LeadingInteger, SignsBlanksAndLimits)
{
    const struct {
        const char16_t* text;
        int value;
    } cases[] = {
        {u"12abc", 12}, {u"abc", 0}, {u"", 0}, {u"-7", -7}, {u"+4", 4}, {u"\t 9", 9}, {u"- 3", 0},
        {u"99999999999999999999", INT_MAX}, {u"-99999999999999999999", INT_MIN}, {u"٣", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(leadingInteger(QStringView(c.text)), c.value);
    }
}


// The system's and the walk's words begin with a capital, which after a colon is lowered; a name
// keeps its capitals, and a path or an empty reason stays as it is.
TEST(ReasonAsClause, AReasonAfterAColonBeginsInLowerCaseAndANameKeepsItsCapitals)
{
    // The first word is lowered only when it is an ordinary capitalised word, as in "The", "No" or
    // "A". Words with further capitals stay as they are, as in "VexaZKV", "ACL" or "I/O", and so
    // does text starting with a path or a lower-case letter.
    const struct {
        const char* reason;
        const char* afterColon;
    } cases[] = {
        {"The folder /x does not exist", "the folder /x does not exist"},
        {"No such file or directory", "no such file or directory"},
        {"Input/output error", "input/output error"},
        {"A folder stands there", "a folder stands there"},
        {"VexaZKV holds it", "VexaZKV holds it"},
        {"ACL entry user:lab:rwx", "ACL entry user:lab:rwx"},
        {"I/O error", "I/O error"},
        {"/x is a folder", "/x is a folder"},
        {"every user can write to it", "every user can write to it"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asClause(c.reason), c.afterColon) << c.reason;
}
}
