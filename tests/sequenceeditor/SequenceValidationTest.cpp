// The check of the editor's lines and the record and log line a save builds from them, as plain
// functions over a table of method kinds.
#include "editors/SequenceRecordBuilding.h"
#include "editors/SequenceValidation.h"
#include "records/CSequence.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

namespace {

// M1 and M2 are ordinary methods, F a flush method; any other name is not stored.
StoredMethod lookup(const QString& name)
{
    // The map is built once, and names must match exactly, so "m1" or "M9" fall to the Missing
    // default given to value().
    static const QMap<QString, StoredMethod> stored {
        {"M1", StoredMethod::Ordinary}, {"M2", StoredMethod::Ordinary}, {"F", StoredMethod::Flush}};
    return stored.value(name, StoredMethod::Missing);
}

// what labels the case in the SCOPED_TRACE output, lines are the grid's method and runs texts as
// typed, and errors is the whole expected text, empty when the grid should pass.
struct ValidationCase {
    const char* what;
    SequenceGridLines lines;
    QString errors;
};

TEST(ValidateSequenceLines, CollectsOneLinePerFailedCheckInTheOrderOfTheLines)
{
    // The table fixes how runs are read. A leading number is taken and anything after it is
    // ignored, so "2.5" counts as 2 and "4x" as 4. Blanks only, letters, 0 and negatives fail. A
    // line without a method is skipped, but it still counts as a line after a flush method. Only
    // the empty grid gives a line without the "- " prefix.
    const ValidationCase cases[] = {
        {"empty grid", {}, "at least one method has to be defined\n"},
        {"one good line", {{"M1", "1"}}, ""},
        {"missing method", {{"M9", "1"}}, "- method M9 does not exist\n"},
        {"flush method last", {{"M1", "2"}, {"F", "1"}}, ""},
        {"flush method followed by a line", {{"F", "1"}, {"M1", "1"}},
         "- The Flush method F should be the last one in Sequence\n"},
        {"flush method followed by an empty line", {{"F", "1"}, {"", ""}},
         "- The Flush method F should be the last one in Sequence\n"},
        {"runs empty", {{"M1", ""}}, "- Runs for method M1 should be defined\n"},
        {"runs 0", {{"M1", "0"}}, "- Runs for method M1 should be a positive number\n"},
        {"runs -1", {{"M1", "-1"}}, "- Runs for method M1 should be a positive number\n"},
        {"runs abc", {{"M1", "abc"}}, "- Runs for method M1 should be a positive number\n"},
        {"runs of blanks only", {{"M1", "  "}}, "- Runs for method M1 should be a positive number\n"},
        {"runs 2.5 read as 2", {{"M1", "2.5"}}, ""},
        {"runs with a leading blank", {{"M1", " 3"}}, ""},
        {"runs with text after the number", {{"M1", "4x"}}, ""},
        {"lines without a method are skipped whole", {{"", "0"}, {"M1", "1"}, {"", ""}}, ""},
        {"a grid of empty lines passes", {{"", "0"}, {"", ""}}, ""},
        {"a missing method is not asked for flush, its runs are checked", {{"M9", ""}, {"M1", "1"}},
         "- method M9 does not exist\n- Runs for method M9 should be defined\n"},
        {"the order of the lines, and per line method before runs",
         {{"M2", "x"}, {"M9", "1"}, {"F", "0"}, {"M1", "1"}},
         "- Runs for method M2 should be a positive number\n"
         "- method M9 does not exist\n"
         "- The Flush method F should be the last one in Sequence\n"
         "- Runs for method F should be a positive number\n"},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.what);
        QString errors;
        // The verdict must match the text: true exactly when no error line is expected.
        EXPECT_EQ(ValidateSequenceLines(c.lines, lookup, errors), c.errors.isEmpty());
        // Both sides are turned into std::string so that a mismatch prints as readable text.
        EXPECT_EQ(errors.toStdString(), c.errors.toStdString());
    }
}

TEST(ValidateSequenceLines, AppendsToTheTextItIsGivenAndJudgesOnlyWhatItAppended)
{
    // The text starts non-empty, yet the first call still returns true. This shows the verdict
    // rests only on the lines the call appends, and that it never clears what was already there.
    QString errors = "before\n";
    EXPECT_TRUE(ValidateSequenceLines({{"M1", "1"}}, lookup, errors));
    EXPECT_EQ(errors, "before\n");
    EXPECT_FALSE(ValidateSequenceLines({{"M1", "0"}}, lookup, errors));
    EXPECT_EQ(errors, "before\n- Runs for method M1 should be a positive number\n");
}

TEST(ValidateSequenceLines, AsksTheStoreOncePerNamedLineWithTheNameAsTyped)
{
    QStringList asked;
    QString errors;
    // The recording lambda stands in for the store. The empty-named line is never looked up, and
    // "m1" arrives unchanged, not folded to "M1".
    ValidateSequenceLines({{"m1", "1"}, {"", "1"}, {"M1", "1"}},
                          [&asked](const QString& name) {
                              asked << name;
                              return StoredMethod::Ordinary;
                          },
                          errors);
    EXPECT_EQ(asked, QStringList({"m1", "M1"}));
}

TEST(SequenceRecordBuilding, EveryLineGoesIntoTheRecordAsTyped)
{
    // The line with no method goes into the record as well, unlike in validation, and " 1" keeps
    // its leading blank.
    const CSequence record = BuildSequenceRecord("Night", {{"M1", "2"}, {"", "3"}, {"M2", " 1"}});
    EXPECT_EQ(record.SequenceName, "Night");
    EXPECT_EQ(record.MethodNames, QStringList({"M1", "", "M2"}));
    EXPECT_EQ(record.RepeatTexts, QStringList({"2", "3", " 1"}));
    EXPECT_TRUE(record.RepeatCounts.isEmpty()) << "the counts are the store's to read";
}

TEST(SequenceRecordBuilding, TheSaveLogLineNamesTheResultTheSequenceAndEachLine)
{
    struct Case {
        bool stored;
        SequenceGridLines lines;
        const char* line;
    };
    // The log line is "#EditSequence: SaveSequence(" plus success or failed, then "): ", the name
    // and "||", then method "|" runs "||" for each line. So {"", "3"} gives "|3||", and an empty
    // grid ends right after "Night||".
    const Case cases[] = {
        {true, {{"M1", "2"}, {"", "3"}, {"M2", " 1"}}, "#EditSequence: SaveSequence(success): Night||M1|2|||3||M2| 1||"},
        {false, {{"M1", "2"}}, "#EditSequence: SaveSequence(failed): Night||M1|2||"},
        {true, {}, "#EditSequence: SaveSequence(success): Night||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The record comes from BuildSequenceRecord, so the log line is checked against what a
        // save would hold.
        EXPECT_EQ(SaveSequenceLogLine(c.stored, BuildSequenceRecord("Night", c.lines)).toStdString(), c.line);
    }
}

}
