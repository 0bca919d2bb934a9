// Export, an emptied registry and the import give back every record as it was, through the stores and
// their journal entries; an imported record replaces a stored one of the same name.
#include "ImportExportFixture.h"

#include "support/JournalReader.h"
#include "support/JournalText.h"

namespace {

using RoundTrip = ImportExportFixture;

std::vector<CMethod> methodsToKeep()
{
    std::vector<CMethod> methods;
    // This method fills every field with text an export could mangle: markup-like characters in
    // the name, a degree sign, a line feed, a decimal comma, an empty text and twelve pump rows.
    MethodTexts full("Amino acids <OPA> = 1/2");
    full.ColumnT = "45";
    full.ColumnD = "C18, 150 x 4.6 mm";
    full.ReactorT = "130";
    full.ReactorV = "0.5";
    full.Reagent1D = QString::fromUtf8("Ninhydrin, 2 °C");
    full.Reagent2D = "line one\nline two";
    full.Runtime = "30";
    full.EquilTime = "";
    full.Pump1Flow = "0,5";
    full.Pump2Flow = "0.25";
    full.flush = true;
    full.powerCooling = true;
    full.columnRows = {{"0", "45"}, {"10", "50"}, {"20", "45"}};
    // Texts come from QString::number, e.g. i = 3 gives times and flows "7.5", "0.3" and "0.27".
    for (int i = 0; i < 12; ++i)
        full.pumpRows.push_back({QString::number(i * 2.5), QString::number(0.1 * i), QString::number(0.3 - 0.01 * i)});
    methods.push_back(makeMethod(full));

    // The name and reagent use characters outside the basic plane, each stored as a surrogate
    // pair. Without temperatures, this method cannot run.
    MethodTexts sparse(QString::fromUcs4(U"Clef \U0001D11E"));
    sparse.Reagent2D = QString::fromUcs4(U"\U0001F9EA tube");
    sparse.powerCooling = true;
    methods.push_back(makeMethod(sparse));

    MethodTexts flush("flush", true);
    flush.Pump1Flow = "1.0";
    // The empty pump 2 flow must come back as an empty text in the row.
    flush.pumpRows = {{"0", "1.0", ""}};
    methods.push_back(makeMethod(flush));

    // The blanks around the name are kept as they stand.
    methods.push_back(makeMethod(MethodTexts("  blanks around  ")));
    return methods;
}

std::vector<CSequence> sequencesToKeep()
{
    std::vector<CSequence> sequences;
    // These sequences cover one naming a method that is not stored, one with no lines, a decimal
    // comma and an empty repeat.
    sequences.push_back(makeSequence("Daily", {{"Amino acids <OPA> = 1/2", "3"}, {"flush", "1"}}));
    sequences.push_back(makeSequence("empty", {}));
    sequences.push_back(makeSequence(QString::fromUtf8("Nacht °"), {{"missing", "1,5"}, {"flush", ""}}));
    return sequences;
}

TEST_F(RoundTrip, EveryRecordComesBackEqual)
{
    const std::vector<CMethod> methods = methodsToKeep();
    const std::vector<CSequence> sequences = sequencesToKeep();
    for (const CMethod& m : methods)
        ASSERT_TRUE(store(m));
    for (const CSequence& s : sequences)
        ASSERT_TRUE(store(s));
    QStringList before;
    for (const CMethod& m : methods)
        before << storedMethod(m.MethodName);
    for (const CSequence& s : sequences)
        before << storedSequence(s.SequenceName);
    // What was stored is what the records hold (the row with an empty pump 2 flow included).
    for (size_t i = 0; i < methods.size(); ++i)
        EXPECT_EQ(before[qsizetype(i)], describe(methods[i]));

    const QString file = path("all.exp");
    ASSERT_TRUE(io.ExportToFile(file));
    emptyRegistry();
    // The old journal is removed, so the entries counted below come only from the import.
    QFile::remove(journal.JournalFilePath());
    // The sparse methods have no heater temperatures; the import says again that they cannot run.
    const QStringList sparse {"  blanks around  ", QString::fromUcs4(U"Clef \U0001D11E"), "flush"};
    // All three sparse methods lack heater temperatures, and the box names them in this order.
    env.messageBoxes.expect(notRunnable(sparse), MbAnswer::Ok);
    EXPECT_TRUE(io.ImportExpFile(file));

    QStringList after;
    for (const CMethod& m : methods)
        after << storedMethod(m.MethodName);
    for (const CSequence& s : sequences)
        after << storedSequence(s.SequenceName);
    EXPECT_EQ(after, before);
    EXPECT_EQ(methodNames().size(), qsizetype(methods.size()));
    EXPECT_EQ(sequenceNames().size(), qsizetype(sequences.size()));
    // Nothing was refused.
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].text, notRunnable(sparse));
    // Each log line names only the missing column temperature, although the reactor temperature is
    // missing too.
    EXPECT_EQ(importLog(), (QStringList {notRunnableLog(sparse[0], noColumnTemperature()),
                                         notRunnableLog(sparse[1], noColumnTemperature()),
                                         notRunnableLog(sparse[2], noColumnTemperature())}));

    // Each record went through its store, which journals it.
    const QStringList entries = journalEntries(journal.JournalFilePath());
    // Each record gives exactly one journal entry of its kind.
    EXPECT_EQ(entries.count("Method saved: "), qsizetype(methods.size()));
    EXPECT_EQ(entries.count("Sequence saved: "), qsizetype(sequences.size()));
    EXPECT_TRUE(decodedJournalText(journal.JournalFilePath()).contains("Method name: <b>Amino acids <OPA> = 1/2</b>"));
}

TEST_F(RoundTrip, AnImportedRecordReplacesTheStoredOneWithoutAQuestion)
{
    MethodTexts old("M", true);
    old.ColumnT = "30";
    old.pumpRows = {{"0", "1", "1"}, {"5", "2", "2"}};
    ASSERT_TRUE(store(makeMethod(old)));
    ASSERT_TRUE(store(makeSequence("S", {{"M", "1"}, {"M", "2"}})));
    QFile::remove(journal.JournalFilePath());

    // The names are in lower case, and the method has no pump flows.
    io.ImportSavFile(writeFile("new.sav", "[Method1]\nName=m\nColumnT=40\nReactorT=50\n[Sequence1]\nName=s\n"
                                          "SequenceLine1=m;4\n"));
    // The stored M holds only the imported texts: the old flush setting and pump rows are gone, so
    // the whole record is replaced and not merged. Looking it up as "M" still finds it, so the
    // lookup ignores case.
    MethodTexts replaced("M");
    replaced.ColumnT = "40";
    replaced.ReactorT = "50";
    EXPECT_EQ(storedMethod("M"), describe(makeMethod(replaced)));
    EXPECT_EQ(storedSequence("S"), describe(makeSequence("S", {{"m", "4"}})));
    // The key keeps the case of the name it was stored under last.
    EXPECT_EQ(methodNames(), QStringList {"m"});
    // There is neither a question about replacing nor a warning, because the settings lie within
    // the limits.
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    // Exactly two entries are journaled, the method first and then the sequence.
    EXPECT_EQ(journalEntries(journal.JournalFilePath()), (QStringList {"Method saved: ", "Sequence saved: "}));
}

} // namespace
