// Name lookups of the editors' lists: case-insensitive existence, the row a name selects, and the
// order of a sorted list.
#include "editors/NameLists.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(NameLists, ExistsIgnoresCase)
{
    const QStringList names {"Alpha", "M1", "Überlauf"};
    struct Case {
        QString name;
        bool exists;
    };
    const Case cases[] = {
        {"alpha", true},  {"ALPHA", true}, {"m1", true},  {"überlauf", true},
        {"Alph", false},  {"M10", false},  {"", false},   {"Alpha ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(existsCI(names, c.name), c.exists) << c.name.toStdString();
    EXPECT_FALSE(existsCI({}, "Alpha"));
}

// The row a name selects: an exact match apart from case before any prefix, then the first row that
// begins with the name, then none.
TEST(NameLists, SelectsTheExactNameBeforeAPrefix)
{
    struct Case {
        const char* what;
        QStringList names;
        QString name;
        int row;
    };
    const Case cases[] = {
        {"exact after a longer name", {"M10", "M1", "M2"}, "M1", 1},
        {"exact, other case", {"M10", "m1"}, "M1", 1},
        {"exact in first place", {"M1", "M10"}, "m1", 0},
        {"prefix: first row in list order", {"Beta", "M10", "M1x"}, "m1", 1},
        {"prefix, other case", {"Alpha", "beta"}, "BE", 1},
        {"none", {"Alpha", "beta"}, "gamma", -1},
        {"longer than every name", {"M1"}, "M1x", -1},
        {"empty list", {}, "M1", -1},
        {"empty name: the first row", {"Alpha", "beta"}, "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectPrefixCI(c.names, c.name), c.row) << c.what;
}

struct CollationLocale : ::testing::Test {
    // Collation follows the default locale; the test fixes one so that it does not depend on the
    // environment it runs in.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

TEST_F(CollationLocale, SortsCaseInsensitivelyAsASortedListBox)
{
    struct Case {
        const char* what;
        QStringList names;
        QStringList sorted;
    };
    const Case cases[] = {
        {"case ignored", {"beta", "Alpha", "alpha2", "Gamma"}, {"Alpha", "alpha2", "beta", "Gamma"}},
        // As the registry enumerates (folded code points) "Éclair" would follow "Zeta".
        {"accents collate with their letter", {"Zeta", "Éclair", "Alpha"}, {"Alpha", "Éclair", "Zeta"}},
        {"digits are characters, not numbers", {"M2", "M10", "M1"}, {"M1", "M10", "M2"}},
        {"names equal apart from case keep their order", {"beta", "ALPHA", "alpha"}, {"ALPHA", "alpha", "beta"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sortedForListBox(c.names), c.sorted) << c.what;
}

}
