// The sequence store through a real registry file: layout, line order, repeat counts, names, listing,
// add and delete, and a save that fails half-way.
#include "StoreFixture.h"

#include "records/CSequence.h"
#include "records/CSequenceRegistry.h"
#include "records/RegistryHelpers.h"
#include "support/Recorded.h"

namespace {

// Each sequence is a subkey under this key in HKEY_CURRENT_USER. Each of its lines is a subkey
// numbered with seven digits, holding a Name string value and a Repeat string value, as the dumps
// below show.
const QString sequencesKey = "Software\\KelstromLabs\\Vexa\\Sequences";

struct SequenceStoreTest : StoreFixture {
    // A new CSequenceRegistry is built on every call, over the fixture's services, configuration
    // and journal.
    CSequenceRegistry store() { return CSequenceRegistry(env.services, configuration, journal); }

    static void addLine(CSequence& s, const QString& method, const QString& repeat)
    {
        s.MethodNames << method;
        s.RepeatTexts << repeat;
    }
    // Only the name is set before loading. The load's result goes to *ok when a pointer is given.
    CSequence load(const QString& name, bool* ok = nullptr)
    {
        CSequence s;
        s.SequenceName = name;
        const bool loaded = store().LoadSequenceRecord(s);
        if (ok)
            *ok = loaded;
        return s;
    }
    QStringList names()
    {
        // The list is seeded with a stale entry that none of the expected lists contains, so these
        // checks also show that ListSequenceNames replaces the list's contents instead of
        // appending to it.
        QStringList list {"stale entry"};
        store().ListSequenceNames(list);
        return list;
    }
    QStringList lineKeys(const QString& path)
    {
        RegKey key(&env.registry);
        key.Open(HKEY_CURRENT_USER, path, KEY_READ);
        return enumerateSubkeys(key);
    }
    // AddSequenceKey fails until this key exists, as AddListAndDelete checks on a fresh store.
    void makeSequencesKey()
    {
        RegKey key(&env.registry);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, sequencesKey), ERROR_SUCCESS);
    }
};

TEST_F(SequenceStoreTest, LinesWithoutAMethodAreLeftOutAndUseNoNumber)
{
    CSequence s;
    s.SequenceName = "Daily";
    addLine(s, "M1", "2");
    addLine(s, "", "3");
    addLine(s, "M2", "1");
    ASSERT_TRUE(store().StoreSequenceRecord(s));
    // The line with an empty method is not written, and the numbering runs on without a gap: M2
    // becomes 0000002, not 0000003.
    EXPECT_EQ(dump(sequencesKey + "\\Daily"),
              "0000001\\\n"
              "  Name = REG_SZ:M1\n"
              "  Repeat = REG_SZ:2\n"
              "0000002\\\n"
              "  Name = REG_SZ:M2\n"
              "  Repeat = REG_SZ:1\n");
    bool ok = false;
    // The lookup ignores case, and the loaded record keeps the name as it was asked for ("daily"),
    // not as it was stored.
    const CSequence back = load("daily", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.SequenceName, "daily");
    EXPECT_EQ(back.MethodNames, (QStringList {"M1", "M2"}));
    EXPECT_EQ(back.RepeatTexts, (QStringList {"2", "1"}));
    EXPECT_EQ(back.RepeatCounts, (QList<int> {2, 1}));
    EXPECT_TRUE(journalText().contains(encoded("Sequence saved: ")));
}

TEST_F(SequenceStoreTest, ManyLinesLoadInLineOrderWithTheirCounts)
{
    CSequence s;
    s.SequenceName = QString::fromUtf8("Séquence");
    // These load back as counts 1, 2, 3, 1, 0, 0, -2, 7, 10, 4, 5 and 12. For example, " 3"→3,
    // "1,5"→1, "x"→0, "007"→7 and "10 runs"→10.
    const char* repeats[] = {"1", "2", " 3", "1,5", "x", "", "-2", "007", "10 runs", "4", "5", "12"};
    for (int i = 0; i < 12; ++i)
        addLine(s, QString("Method %1").arg(i + 1), repeats[i]);
    ASSERT_TRUE(store().StoreSequenceRecord(s));

    // Case is ignored for the accented letter as well.
    const CSequence back = load(QString::fromUtf8("SÉQUENCE"));
    EXPECT_EQ(back.MethodNames, s.MethodNames);
    EXPECT_EQ(back.RepeatTexts, s.RepeatTexts);
    EXPECT_EQ(back.RepeatCounts, (QList<int> {1, 2, 3, 1, 0, 0, -2, 7, 10, 4, 5, 12}));
    // Twelve lines end at 0000012, which shows the numbering is zero-padded.
    EXPECT_EQ(lastOf(lineKeys(sequencesKey + "\\" + s.SequenceName)), "0000012");
}

TEST_F(SequenceStoreTest, MissingOrUnreadableLineValuesGiveEmptyTexts)
{
    CSequence s;
    s.SequenceName = "Gaps";
    addLine(s, "M1", "2");
    addLine(s, "M2", "3");
    ASSERT_TRUE(store().StoreSequenceRecord(s));
    RegKey key(&env.registry);
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, sequencesKey + "\\Gaps\\0000001", KEY_ALL_ACCESS), ERROR_SUCCESS);
    // A 200-character name is longer than the load reads, so it comes back as "". A Repeat stored
    // as a DWORD is not read as text, so it gives "" and a count of 0.
    ASSERT_EQ(key.SetStringValue("Name", QString(200, 'M')), ERROR_SUCCESS);
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, sequencesKey + "\\Gaps\\0000002", KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue("Repeat", 3), ERROR_SUCCESS);
    const CSequence back = load("Gaps");
    EXPECT_EQ(back.MethodNames, (QStringList {"", "M2"}));
    EXPECT_EQ(back.RepeatTexts, (QStringList {"2", ""}));
    EXPECT_EQ(back.RepeatCounts, (QList<int> {2, 0}));
}

TEST_F(SequenceStoreTest, AddListAndDelete)
{
    // Without the Sequences key, add and delete both fail with no message box.
    EXPECT_FALSE(store().AddSequenceKey("First")) << "no sequences key on a fresh installation";
    EXPECT_FALSE(store().DeleteSequenceKey("First"));
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(names(), QStringList {});

    makeSequencesKey();
    for (const char* name : {"b", "A", "c2", "C1"})
        ASSERT_TRUE(store().AddSequenceKey(name));
    // Names are listed sorted without regard to case.
    EXPECT_EQ(names(), (QStringList {"A", "b", "C1", "c2"}));
    bool ok = false;
    const CSequence empty = load("a", &ok);
    EXPECT_TRUE(ok) << "a sequence key without lines is a sequence with no lines";
    EXPECT_TRUE(empty.MethodNames.isEmpty());
    EXPECT_EQ(journalText(), "") << "adding is not journaled";

    CSequence s;
    s.SequenceName = "B";
    addLine(s, "M", "1");
    ASSERT_TRUE(store().StoreSequenceRecord(s));
    // Storing "B" reuses the existing key "b", so the list still holds one entry for it.
    EXPECT_EQ(names(), (QStringList {"A", "B", "C1", "c2"})) << "one sequence, now spelt as last stored";

    // Deleting a name that is not there shows a box with the caption "Info".
    env.messageBoxes.expect("Can't Delete Sequence!", MbAnswer::Ok);
    EXPECT_FALSE(store().DeleteSequenceKey("Nope"));
    EXPECT_EQ(lastOf(env.messageBoxes.shown()).caption, "Info");
    EXPECT_TRUE(store().DeleteSequenceKey("b"));
    EXPECT_EQ(names(), (QStringList {"A", "C1", "c2"}));

    // The flag starts as true so that the check shows load set it to false.
    bool loaded = true;
    load("B", &loaded);
    EXPECT_FALSE(loaded);
}

TEST_F(SequenceStoreTest, InvalidNamesAreRefused)
{
    makeSequencesKey();
    CSequence keep;
    keep.SequenceName = "Keep";
    addLine(keep, "M", "1");
    ASSERT_TRUE(store().StoreSequenceRecord(keep));
    const QString before = dump("Software");
    const QString journalBefore = journalText();

    // The empty name and names containing a backslash are refused by all four operations. The
    // backslash names would open a nested key or reach a line key. Load also empties the lines,
    // and add and delete each show a box.
    for (const char* name : {"", "A\\B", "Keep\\0000001", "\\"}) {
        SCOPED_TRACE(name);
        CSequence s;
        s.SequenceName = name;
        addLine(s, "M", "2");
        EXPECT_FALSE(store().StoreSequenceRecord(s));
        EXPECT_FALSE(store().LoadSequenceRecord(s));
        EXPECT_TRUE(s.MethodNames.isEmpty());
        env.messageBoxes.expect("Can't Add Sequence!", MbAnswer::Ok);
        EXPECT_FALSE(store().AddSequenceKey(name));
        env.messageBoxes.expect("Can't Delete Sequence!", MbAnswer::Ok);
        EXPECT_FALSE(store().DeleteSequenceKey(name));
        EXPECT_EQ(dump("Software"), before) << "the store is untouched";
    }
    EXPECT_EQ(journalText(), journalBefore);
}

// A line whose method name or runs the load could not read back (more than 199 characters) would come
// back empty and be lost at the next save: the store refuses the whole record and keeps the old one.
TEST_F(SequenceStoreTest, ARecordWithATextLongerThanTheLoadReadsIsRefusedWhole)
{
    CSequence keep;
    keep.SequenceName = "Keep";
    addLine(keep, "M1", "2");
    ASSERT_TRUE(store().StoreSequenceRecord(keep));
    const QString before = dump("Software");
    const QString journalBefore = journalText();
    // 200 characters is one more than the 199 the load reads back.
    const QString tooLong(200, QChar('9'));

    struct Case {
        const char* what;
        QString name;
        QString method;
        QString runs;
    };
    const Case cases[] = {
        {"the name", QString(200, QChar('K')), "M1", "1"},
        {"a method name", "Keep", QString(200, QChar('M')), "1"},
        {"the runs", "Keep", "M1", tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSequence s;
        s.SequenceName = c.name;
        addLine(s, "M2", "3");
        // The over-long text is in the second line, after a valid first line, so the refusal shows
        // that every line is checked before anything is written.
        addLine(s, c.method, c.runs);
        EXPECT_FALSE(store().StoreSequenceRecord(s));
        EXPECT_EQ(dump("Software"), before);
    }
    EXPECT_EQ(journalText(), journalBefore);

    CSequence longest;
    // 199 characters in the name, the method and the runs is the longest record accepted, and it
    // loads back unchanged.
    longest.SequenceName = QString(199, QChar('K'));
    addLine(longest, QString(199, QChar('M')), tooLong.left(199));
    ASSERT_TRUE(store().StoreSequenceRecord(longest));
    const CSequence back = load(longest.SequenceName);
    EXPECT_EQ(back.MethodNames, QStringList {QString(199, QChar('M'))});
    EXPECT_EQ(back.RepeatTexts, QStringList {tooLong.left(199)});
}

TEST_F(SequenceStoreTest, ASaveThatFailsHalfWayLeavesTheOldSequenceWhole)
{
    CSequence old;
    old.SequenceName = "Batch";
    addLine(old, "M1", "2");
    addLine(old, "M2", "1");
    ASSERT_TRUE(store().StoreSequenceRecord(old));
    const QString before = dump(sequencesKey);
    const QString journalBefore = journalText();

    CSequence replacement;
    // "BATCH" matches "Batch" regardless of case, so this save replaces the old sequence.
    replacement.SequenceName = "BATCH";
    for (int i = 0; i < 5; ++i)
        addLine(replacement, QString("New %1").arg(i), "3");

    // The writes of the replacing save, counted in a second registry holding the same old sequence.
    const int writes = writesOf<CSequenceRegistry>(
        [&](CSequenceRegistry& probe) { ASSERT_TRUE(probe.StoreSequenceRecord(old)); },
        [&](CSequenceRegistry& probe) { ASSERT_TRUE(probe.StoreSequenceRecord(replacement)); });
    ASSERT_GT(writes, 15);

    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + " fails");
        // Only the nth write fails. Setting the count back to 0 lets the dump and the later saves
        // run without failures. After each failure the whole Sequences tree matches the tree from
        // before the save.
        env.registry.failNthWrite(n);
        EXPECT_FALSE(store().StoreSequenceRecord(replacement));
        env.registry.failNthWrite(0);
        ASSERT_EQ(dump(sequencesKey), before);
    }
    EXPECT_EQ(journalText(), journalBefore) << "a failed save is not journaled";
    EXPECT_EQ(load("Batch").MethodNames, (QStringList {"M1", "M2"}));

    ASSERT_TRUE(store().StoreSequenceRecord(replacement));
    EXPECT_EQ(load("Batch").MethodNames.size(), 5);
    // Two saves are journaled: the old sequence and the replacement that went through.
    EXPECT_EQ(journalText().count(encoded("Sequence saved: ")), 2);
}

TEST_F(SequenceStoreTest, ASaveOfAnEmptyNameChangesNothing)
{
    CSequence s;
    addLine(s, "M", "1");
    // With an empty name nothing is created, not even the Software key, and nothing is journaled.
    EXPECT_FALSE(store().StoreSequenceRecord(s));
    EXPECT_EQ(dump("Software"), "<no key>");
    EXPECT_EQ(journalText(), "");
}

} // namespace
