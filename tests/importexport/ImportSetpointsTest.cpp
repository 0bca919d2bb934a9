// What an import tells about the records it took: methods stored with a set point beyond the method
// editor's limits are kept as they stand and named as not runnable, and the box stays on the screen
// however many records it has to name, the log naming every one.
#include "ImportExportFixture.h"

namespace {

using ImportSetpoints = ImportExportFixture;

// The heading that opens the box's part naming the methods that were stored but cannot run,
// compared as the fixture gives it.
const QString Unrunnable = ImportExportFixture::NotRunnableHeader;

// A method within every limit, with `changes` (option lines) after its settings and `timetables`.
QString method(const QString& name, const QString& changes = QString(), const QString& timetables = QString())
{
    // The four settings come first and `changes` after them, so a later option line for the same
    // key wins: "Hot" below gets ColumnT 250 over the 40 here, and the stored method holds 250.
    return "<method name=\"" + name + "\">\n\t<option ColumnT=\"40\" />\n\t<option ReactorT=\"50\" />\n"
           "\t<option Pump1Flow=\"0.5\" />\n\t<option Pump2Flow=\"0.3\" />\n" + changes + timetables + "</method>\n";
}

QString option(const QString& key, const QString& value)
{
    return "\t<option " + key + "=\"" + value + "\" />\n";
}

// One column timetable row at time 1, holding only the temperature under test.
QString columnRow(const QString& temperature)
{
    return "\t<methodColumnTT>\n\t\t<option columnTemp=\"" + temperature + "\" />\n\t\t<option time=\"1\" />\n"
           "\t</methodColumnTT>\n";
}

// One pump timetable row at time 1 with the two flows under test.
QString pumpRow(const QString& pump1, const QString& pump2)
{
    return "\t<methodFlowTT>\n\t\t<option Pump1Flow=\"" + pump1 + "\" />\n\t\t<option Pump2Flow=\"" + pump2
           + "\" />\n\t\t<option time=\"1\" />\n\t</methodFlowTT>\n";
}

} // namespace

TEST_F(ImportSetpoints, MethodsBeyondTheLimitsAreStoredAsTheyStandAndNamedAsNotRunnable)
{
    // Edge sits on every limit (75, 130, 1.5, 0.05, a pump row of 1.5 and 0, a column row of 30)
    // and must pass. Each of the others is one step past a limit: Over at 131, Row's pump 2 at
    // 1.51, and Cold's column row at 29. Hot is far past on three keys, and a\b has a name that is
    // refused.
    const QString file = method("Edge", option("ColumnT", "75") + option("ReactorT", "130") + option("Pump1Flow", "1.5")
                                            + option("Pump2Flow", "0.05"),
                                pumpRow("1.5", "0") + columnRow("30"))
                         + method("Hot", option("ColumnT", "250") + option("ReactorT", "400") + option("Pump1Flow", "9.5"))
                         + method("Over", option("ReactorT", "131"))
                         + method("Row", QString(), pumpRow("0.5", "1.51"))
                         + method("Cold", QString(), columnRow("29")) + method("a\\b");
    // The one box this import shows is answered with Ok.
    env.messageBoxes.expect("", MbAnswer::Ok);
    io.ImportExpFile(writeExp("other-lab.exp", file));

    // Names come back in alphabetical order rather than file order. The refused a\b is absent, and
    // every method that cannot run is still stored.
    EXPECT_EQ(methodNames(), (QStringList {"Cold", "Edge", "Hot", "Over", "Row"}));
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Warning");
    // One box holds both parts, refused names first. The methods that cannot run keep their file
    // order, and Edge is not among them.
    EXPECT_EQ(env.messageBoxes.shown()[0].text, "Some records were not imported.\n\n"
                                                "These names cannot be used for a method or a sequence:\nMethod: a\\b\n\n"
                                                + Unrunnable + "\nMethod: Hot\nMethod: Over\nMethod: Row\nMethod: Cold");
    // Stored as the file gives them: the operator corrects them in the editor.
    EXPECT_TRUE(storedMethod("Hot").contains("ColumnT=250\n"));
    // Hot's reactor temperature is kept too, although its log line names only the column
    // temperature.
    EXPECT_TRUE(storedMethod("Hot").contains("ReactorT=400\n"));
    // There is one line per stored method that cannot run, each naming a single faulty setting.
    // The refused name comes after all of them.
    EXPECT_EQ(importLog(),
              (QStringList {
                  QString::fromUtf8("ImportExport: Import: method Hot stored, but it cannot run until it is corrected in "
                                    "the method editor: Column Temperature is \"250\"; it should be between 30 and 75 °C."),
                  QString::fromUtf8("ImportExport: Import: method Over stored, but it cannot run until it is corrected in "
                                    "the method editor: Reactor Temperature is \"131\"; it should be between 30 and 130 °C."),
                  "ImportExport: Import: method Row stored, but it cannot run until it is corrected in the method editor: "
                  "Pumps Timetable, line 1: Pump2 flow rate is \"1.51\"; it should be 0 or between 0.05 and 1.5 ml/min.",
                  QString::fromUtf8("ImportExport: Import: method Cold stored, but it cannot run until it is corrected in "
                                    "the method editor: Column Timetable, line 1: Column Temperature is \"29\"; it should "
                                    "be between 30 and 75 °C."),
                  "ImportExport: Import: method name refused: a\\b",
              }));

    // The earlier instruments' file alike; a box of only such methods says nothing was left out.
    emptyRegistry();
    // Shown boxes are cleared and a fresh answer is queued, so the count below covers only the
    // second import.
    env.messageBoxes.clear();
    env.messageBoxes.expect("", MbAnswer::Ok);
    io.ImportSavFile(writeFile("old.sav", "[Method1]\nName=Hot\nColumnT=250\nReactorT=50\nPump1Flow=0.5\nPump2Flow=0.3\n"
                                          "[Method2]\nName=Fine\nColumnT=40\nReactorT=50\nPump1Flow=0.5\nPump2Flow=0.3\n"));
    EXPECT_EQ(methodNames(), (QStringList {"Fine", "Hot"}));
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    // With nothing refused, the box has no "Some records were not imported." heading and holds
    // only the part naming methods that cannot run.
    EXPECT_EQ(env.messageBoxes.shown()[0].text, Unrunnable + "\nMethod: Hot");
}

TEST_F(ImportSetpoints, MethodsWithinTheLimitsGiveNoBox)
{
    // ColumnT 30 and a column row of 75 sit on the lower and upper edges of the column limit, and
    // both count as within it.
    io.ImportExpFile(writeExp("fine.exp", method("Fine") + method("Edge", option("ColumnT", "30"), columnRow("75"))));
    EXPECT_EQ(methodNames(), (QStringList {"Edge", "Fine"}));
    // No box is shown, and none was queued.
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(ImportSetpoints, TheBoxNamesAtMostTwentyRecordsAndTheLogNamesThemAll)
{
    // One import per case, with the text each part of the box must hold.
    struct Case {
        int refusedNames;
        int notRunnable;
        QString namesPart;      // after "Some records were not imported.\n\n", or empty
        QString notRunnablePart;
    };
    // Joins one formatted line per number from `from` to `to`, both included. For example,
    // names("Method: Hot%d", 1, 3) gives three lines, Hot1 to Hot3.
    auto names = [](const char* pattern, int from, int to) {
        QStringList list;
        for (int i = from; i <= to; ++i)
            list << QString::asprintf(pattern, i);
        return list.join('\n');
    };
    const QString refusedHeader = "These names cannot be used for a method or a sequence:\n";
    // The box names twenty records in all, across both parts. With 15 refused and 10 that cannot
    // run, 5 slots are left, so it names Hot1 to Hot5 and adds "and 5 more". With 1000 refused,
    // the rest is 1000 − 20 = 980.
    const Case cases[] = {
        {20, 0, refusedHeader + names("Method: bad\\%d", 1, 20), ""},
        {21, 0, refusedHeader + names("Method: bad\\%d", 1, 20) + "\nand 1 more (see the log)", ""},
        {1000, 0, refusedHeader + names("Method: bad\\%d", 1, 20) + "\nand 980 more (see the log)", ""},
        {0, 21, "", Unrunnable + "\n" + names("Method: Hot%d", 1, 20) + "\nand 1 more (see the log)"},
        {15, 10, refusedHeader + names("Method: bad\\%d", 1, 15),
         Unrunnable + "\n" + names("Method: Hot%d", 1, 5) + "\nand 5 more (see the log)"},
        // No room is left for the second part's names: it counts them.
        {20, 3, refusedHeader + names("Method: bad\\%d", 1, 20), Unrunnable + "\n3 methods (see the log)"},
        {20, 1, refusedHeader + names("Method: bad\\%d", 1, 20), Unrunnable + "\n1 method (see the log)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 refused, %2 not runnable").arg(c.refusedNames).arg(c.notRunnable).toStdString());
        // Registry, boxes and captured log lines are reset, so each case counts only its own
        // import.
        emptyRegistry();
        env.messageBoxes.clear();
        capture.lines.clear();
        QString file;
        for (int i = 1; i <= c.refusedNames; ++i)
            file += method(QString("bad\\%1").arg(i));
        for (int i = 1; i <= c.notRunnable; ++i)
            file += method(QString("Hot%1").arg(i), option("ColumnT", "250"));
        env.messageBoxes.expect("", MbAnswer::Ok);
        io.ImportExpFile(writeExp("many.exp", file));

        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        // The heading goes only with a refused part, and the parts are joined by a blank line.
        QStringList parts;
        if (!c.namesPart.isEmpty())
            parts << "Some records were not imported." << c.namesPart;
        if (!c.notRunnablePart.isEmpty())
            parts << c.notRunnablePart;
        EXPECT_EQ(env.messageBoxes.shown()[0].text, parts.join("\n\n"));
        // The log names every refused record, e.g. all 1000, however few the box shows.
        EXPECT_EQ(importLog().filter("ImportExport: Import: method name refused: bad\\").size(), c.refusedNames);
        EXPECT_EQ(importLog().filter(QRegularExpression("^ImportExport: Import: method Hot\\d+ stored, but")).size(),
                  c.notRunnable);
        // The last refused name, bad\1000 in the largest case, lies beyond the box's twenty and
        // still reaches the captured lines.
        EXPECT_TRUE(c.refusedNames == 0
                    || capture.contains(QString("ImportExport: Import: method name refused: bad\\%1").arg(c.refusedNames)));
    }
}
