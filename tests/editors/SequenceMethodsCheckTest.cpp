// The check before a sequence is made current: no lines, missing methods (each line's name listed),
// and the sentence each caller ends the box with.
#include "editors/SequenceMethodsCheck.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Each case names its lines, the caller and the expected verdict: answer 6 with an empty caption
// and text when every named line is stored, answer 7 with a box otherwise.
TEST(SequenceMethodsCheck, VerdictAndBox)
{
    const std::set<QString> stored {"M1", "M2", "Flush"};
    // The store answers by exact name: std::set compares QStrings case-sensitively, so "m1" would
    // count as missing here.
    const auto exists = [&stored](const QString& name) { return stored.count(name) > 0; };
    // The no-lines text is one text for both callers; only the missing-methods text ends with the
    // caller's own sentence, as the last cases show.
    const QString noLines = "Please, define at least one Method.\n\nYou can not continue.";
    struct Case {
        const char* what;
        QStringList names;
        MethodCheckCaller caller;
        int answer;
        QString caption;
        QString text;
    };
    const Case cases[] = {
        {"all stored", {"M1", "M2", "Flush"}, MethodCheckCaller::LoadSequenceDialog, 6, "", ""},
        {"empty names are skipped", {"M1", "", "M2"}, MethodCheckCaller::SequenceEditor, 6, "", ""},
        {"one missing", {"M1", "M9"}, MethodCheckCaller::LoadSequenceDialog, 7, "Warning",
         "The following Method Names for the Sequence are missing: \n- M9\n\nYou can not load this sequence."},
        {"missing twice is listed twice, in line order", {"M9", "M1", "M8", "M9"},
         MethodCheckCaller::LoadSequenceDialog, 7, "Warning",
         "The following Method Names for the Sequence are missing: \n- M9\n- M8\n- M9\n\nYou can not load this sequence."},
        {"the editor's sentence", {"M9"}, MethodCheckCaller::SequenceEditor, 7, "Warning",
         "The following Method Names for the Sequence are missing: \n- M9\n\nYou can not continue."},
        {"no lines, Load Sequence dialog", {}, MethodCheckCaller::LoadSequenceDialog, 7, "Error!", noLines},
        {"no lines, sequence editor", {}, MethodCheckCaller::SequenceEditor, 7, "Error!", noLines},
        {"only empty names", {"", ""}, MethodCheckCaller::LoadSequenceDialog, 7, "Error!", noLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The verdict comes from names, lookup and caller alone, so each case needs no store.
        const SequenceMethodsVerdict v = CheckSequenceMethods(c.names, exists, c.caller);
        EXPECT_EQ(v.answer, c.answer);
        EXPECT_EQ(v.caption, c.caption);
        EXPECT_EQ(v.text, c.text);
    }
}

// A method of the sequence is looked up once per line that names it, and never for an empty name.
TEST(SequenceMethodsCheck, AsksTheStoreForEveryNamedLine)
{
    QStringList asked;
    // The lookup records each name it is asked for and always answers stored, so no box
    // interferes; the empty second line is never asked and the repeated M1 is asked again.
    CheckSequenceMethods({"M1", "", "M2", "M1"},
                         [&asked](const QString& name) {
                             asked << name;
                             return true;
                         },
                         MethodCheckCaller::LoadSequenceDialog);
    EXPECT_EQ(asked, QStringList({"M1", "M2", "M1"}));
}

}
