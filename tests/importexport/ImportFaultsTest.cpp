// Hand-edited and damaged import files: each record is stored whole or not at all, under its own name,
// with nothing taken over from the record before it, and the rest of the file is still read.
#include "ImportExportFixture.h"

namespace {

using ImportFaults = ImportExportFixture;

// A method element with the given option lines between its name and its closing line.
QString method(const QString& name, const QString& body, bool closed = true)
{
    // With closed false the closing line is left out. This is how a record that runs into the next
    // one, or into the end of the file, is made.
    return "<method name=\"" + name + "\">\n" + body + (closed ? "</method>\n" : "");
}

TEST_F(ImportFaults, EveryRecordStartsWithBothFlagsOff)
{
    // Without their heater temperatures neither can run.
    env.messageBoxes.expect(notRunnable({"On", "Silent"}), MbAnswer::Ok);
    // "On" sets both flags but no temperatures. "Silent" follows it and sets neither flag. If the
    // flags carried over from one record to the next, Silent would be stored with them on.
    io.ImportExpFile(writeExp("flags.exp", method("On", "\t<option flushMethod=\"1\" />\n"
                                                        "\t<option powerCoolingMethod=\"1\" />\n")
                                               + method("Silent", "\t<option ColumnT=\"40\" />\n")));
    MethodTexts on("On", true, true);
    MethodTexts silent("Silent");
    silent.ColumnT = "40";
    EXPECT_EQ(storedMethod("On"), describe(makeMethod(on)));
    EXPECT_EQ(storedMethod("Silent"), describe(makeMethod(silent)));

    // The registry is emptied so the .sav reader is checked against the same two expected records,
    // from a store of its own.
    emptyRegistry();
    env.messageBoxes.expect(notRunnable({"On", "Silent"}), MbAnswer::Ok);
    io.ImportSavFile(writeFile("flags.sav", "[Method1]\nName=On\nflushMethod=1\npowerCoolingMethod=1\n"
                                            "[Method2]\nName=Silent\nColumnT=40\n"));
    EXPECT_EQ(storedMethod("On"), describe(makeMethod(on)));
    EXPECT_EQ(storedMethod("Silent"), describe(makeMethod(silent)));
}

TEST_F(ImportFaults, NamesThatCannotBeKeyNamesAreRefusedAndNamedInOneBox)
{
    // A method's name is a text of every sequence line that runs it, read back up to 199 characters.
    const QString tooLong(200, u'n');
    // A lone surrogate cannot be kept in the registry's UTF-8.
    const QString lone = QString("Lone ") + QChar(0xD834);
    env.messageBoxes.expect("Some records were not imported.", MbAnswer::Ok);
    // Refused, in file order: a backslash in a name, an empty sequence name, 200 characters, a
    // path climbing with "..", a lone surrogate, and a name of blanks only. "Good" and the
    // 199-character name sit among them and must still be stored.
    io.ImportExpFile(writeExp("names.exp", method("Methods\\Other", "") + method("Good", "")
                                               + "<sequence name=\"\">\n</sequence>\n" + method(tooLong, "")
                                               + "<sequence name=\"..\\..\\Settings\">\n</sequence>\n"
                                               + method(lone, "") + method(tooLong.left(199), "")
                                               + "<sequence name=\"   \">\n</sequence>\n"));
    // Only the two acceptable names are stored; "Methods\Other" did not create "Other" under the
    // method key.
    EXPECT_EQ(methodNames(), (QStringList {"Good", tooLong.left(199)}));
    EXPECT_TRUE(sequenceNames().isEmpty());
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    const MessageBoxRequest& box = env.messageBoxes.shown()[0];
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.buttons, MbButtons::Ok);
    // The box lists refused names in file order, under one heading. An empty name reads "(no
    // name)", and the blanks-only name is printed as it stands. A blank line separates this list
    // from the list of methods that cannot run.
    EXPECT_EQ(box.text, "Some records were not imported.\n\n"
                        "These names cannot be used for a method or a sequence:\n"
                        "Method: Methods\\Other\nSequence: (no name)\nMethod: " + tooLong + "\nSequence: ..\\..\\Settings\n"
                        "Method: " + lone + "\nSequence:    \n\n"
                        + notRunnable({"Good", tooLong.left(199)}));
    EXPECT_TRUE(capture.contains("ImportExport: Import: method name refused: Methods\\Other"));
    EXPECT_TRUE(capture.contains("ImportExport: Import: sequence name refused: ..\\..\\Settings"));
    // Nothing was written under another key either.
    EXPECT_TRUE(storedMethod("Other").isEmpty());

    emptyRegistry();
    env.messageBoxes.clear();
    env.messageBoxes.expect("Method: a\\b", MbAnswer::Ok);
    // In a .sav file too, a refused method name does not stop the sequence after it from being
    // stored.
    io.ImportSavFile(writeFile("names.sav", "[Method1]\nName=a\\b\n[Sequence1]\nName=S\n"));
    EXPECT_TRUE(methodNames().isEmpty());
    EXPECT_EQ(sequenceNames(), QStringList {"S"});
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
}

TEST_F(ImportFaults, ARecordWithoutItsClosingLineIsDroppedNotMergedIntoTheNext)
{
    env.messageBoxes.expect(notRunnable({"B"}), MbAnswer::Ok);
    // A is left open inside an open flow timetable, and B's opening line follows. C is left open
    // before the sequence S, and D is open at the end of the file. Each new opening element, or
    // the end of the file, ends the unclosed record, which is dropped.
    io.ImportExpFile(writeExp("open.exp", method("A", "\t<option ColumnD=\"from A\" />\n"
                                                      "\t<methodFlowTT>\n"
                                                      "\t\t<option time=\"1\" />\n",
                                                 false)
                                              + method("B", "\t<option ColumnT=\"42\" />\n")
                                              + method("C", "\t<option ColumnT=\"1\" />\n", false)
                                              + "<sequence name=\"S\">\n\t<option methodName=\"B\" />\n"
                                                "\t<option repeat=\"2\" />\n</sequence>\n"
                                              + method("D", "\t<option ColumnT=\"2\" />\n", false)));
    EXPECT_EQ(methodNames(), QStringList {"B"});
    MethodTexts b("B");
    b.ColumnT = "42";
    EXPECT_EQ(storedMethod("B"), describe(makeMethod(b)));
    EXPECT_EQ(storedSequence("S"), describe(makeSequence("S", {{"B", "2"}})));
    // B's ColumnT 42 lies within 30 to 75, so the first set point out of limits is its missing
    // reactor temperature. The log keeps file order: A, then B, then C and D.
    EXPECT_EQ(importLog(), (QStringList {"ImportExport: Import: method A dropped: it has no closing line",
                                         notRunnableLog("B", noReactorTemperature()),
                                         "ImportExport: Import: method C dropped: it has no closing line",
                                         "ImportExport: Import: method D dropped: it has no closing line"}));
}

TEST_F(ImportFaults, EmptyLinesDoNotEndTheImport)
{
    env.messageBoxes.expect(notRunnable({"A", "B"}), MbAnswer::Ok);
    // Blank lines inside a record, between records, and a line of only a space and tabs are all
    // skipped. None ends the reading early, so B and S are still found.
    io.ImportExpFile(writeExp("blank.exp", method("A", "\n\t<option ColumnT=\"1\" />\n") + "\n\n \t \n"
                                               + method("B", "") + "\n" + "<sequence name=\"S\">\n</sequence>\n"));
    EXPECT_EQ(methodNames(), (QStringList {"A", "B"}));
    EXPECT_EQ(sequenceNames(), QStringList {"S"});
    MethodTexts a("A");
    a.ColumnT = "1";
    EXPECT_EQ(storedMethod("A"), describe(makeMethod(a)));

    emptyRegistry();
    env.messageBoxes.expect(notRunnable({"A", "B"}), MbAnswer::Ok);
    // The .sav file has blank lines between a record's keys and a line that is only a carriage
    // return. It also has a blank line between [Sequence1] and its Name, and none of these ends
    // the record.
    io.ImportSavFile(writeFile("blank.sav", "[Method1]\nName=A\n\nColumnT=1\n\n\r\n[Method2]\nName=B\n\n"
                                            "[Sequence1]\n\nName=S\n"));
    EXPECT_EQ(methodNames(), (QStringList {"A", "B"}));
    EXPECT_EQ(sequenceNames(), QStringList {"S"});
    EXPECT_EQ(storedMethod("A"), describe(makeMethod(a)));
}

TEST_F(ImportFaults, ListsOfUnequalLengthRejectTheRecord)
{
    // The flow timetable has one Pump1Flow against two Pump2Flow and two time values, so the lists
    // hold 1, 2 and 2 entries.
    const QString flowShort = method("Flow", "\t<methodFlowTT>\n"
                                             "\t\t<option Pump1Flow=\"0.5\" />\n\t\t<option Pump2Flow=\"0.3\" />\n"
                                             "\t\t<option time=\"0\" />\n"
                                             "\t\t<option Pump2Flow=\"0.2\" />\n\t\t<option time=\"5\" />\n"
                                             "\t</methodFlowTT>\n");
    // The column timetable has two temperatures but one time.
    const QString columnLong = method("Column", "\t<methodColumnTT>\n"
                                                "\t\t<option columnTemp=\"40\" />\n\t\t<option columnTemp=\"45\" />\n"
                                                "\t\t<option time=\"0\" />\n"
                                                "\t</methodColumnTT>\n");
    // The sequence has two method names but one repeat.
    const QString sequenceShort = "<sequence name=\"Seq\">\n\t<option methodName=\"A\" />\n\t<option repeat=\"1\" />\n"
                                  "\t<option methodName=\"B\" />\n</sequence>\n";
    const QString good = method("Good", "\t<methodColumnTT>\n\t\t<option columnTemp=\"40\" />\n"
                                        "\t\t<option time=\"0\" />\n\t</methodColumnTT>\n");
    // Named in the one box, or the import would seem to have taken them.
    env.messageBoxes.expect("", MbAnswer::Ok);
    // "Good" comes last, so the three refusals before it must not stop it from being read and
    // stored.
    io.ImportExpFile(writeExp("uneven.exp", flowShort + columnLong + sequenceShort + good));
    EXPECT_EQ(methodNames(), QStringList {"Good"});
    EXPECT_TRUE(sequenceNames().isEmpty());
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].text,
              "Some records were not imported.\n\n"
              "These records hold timetable columns or sequence lines of unequal length:\n"
              "Method: Flow\nMethod: Column\nSequence: Seq\n\n"
                  + notRunnable({"Good"}));
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Warning");
    // Good has a column timetable but no method-level ColumnT. Its first set point out of limits
    // is therefore the empty column temperature, which the store reads as 0.
    EXPECT_EQ(importLog(),
              (QStringList {"ImportExport: Import: method Flow has timetable columns of unequal length, not stored",
                            "ImportExport: Import: method Column has timetable columns of unequal length, not stored",
                            "ImportExport: Import: sequence Seq has lists of unequal length, not stored",
                            notRunnableLog("Good", noColumnTemperature())}));
    MethodTexts expected("Good");
    expected.columnRows = {{"0", "40"}};
    EXPECT_EQ(storedMethod("Good"), describe(makeMethod(expected)));
}

// The stores read a text back with room for 199 characters: an imported longer text would be stored
// and read back empty without a word. Such records are refused and named in the one box, together with
// refused names and unequal lists, each under its reason.
TEST_F(ImportFaults, ARecordWithATextLongerThanTheStoresReadBackIsRefusedAndNamed)
{
    // 200 characters are one more than the stores read back; 199 is the most a text may hold and
    // still be read back whole.
    const QString tooLong(200, u'x');
    const QString longest(199, u'x');
    // Each over-long text sits in a different place: an option value (Setting), a timetable cell
    // (Cell), a sequence repeat (Runs) and a sequence's method name (Line). Uneven has a method
    // name without a repeat, and a\b has a refused name.
    const QString expFile = method("Setting", "\t<option Reagent1D=\"" + tooLong + "\" />\n")
                            + method("Cell", "\t<methodColumnTT>\n\t\t<option columnTemp=\"" + tooLong
                                                 + "\" />\n\t\t<option time=\"0\" />\n\t</methodColumnTT>\n")
                            + method("Longest", "\t<option Reagent1D=\"" + longest + "\" />\n")
                            + "<sequence name=\"Runs\">\n\t<option methodName=\"Longest\" />\n"
                              "\t<option repeat=\"" + tooLong + "\" />\n</sequence>\n"
                            + "<sequence name=\"Line\">\n\t<option methodName=\"" + tooLong + "\" />\n"
                              "\t<option repeat=\"1\" />\n</sequence>\n"
                            + "<sequence name=\"Uneven\">\n\t<option methodName=\"Longest\" />\n</sequence>\n"
                            + method("a\\b", "");
    env.messageBoxes.expect("", MbAnswer::Ok);
    io.ImportExpFile(writeExp("long.exp", expFile));
    EXPECT_EQ(methodNames(), QStringList {"Longest"});
    EXPECT_TRUE(sequenceNames().isEmpty());
    MethodTexts kept("Longest");
    kept.Reagent1D = longest;
    EXPECT_EQ(storedMethod("Longest"), describe(makeMethod(kept))) << "199 characters are read back whole";
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    // The sections come in a fixed order: names, then long texts, then unequal lists, then methods
    // that cannot run. They do not follow file order, which is why a\b, last in the file, is named
    // first.
    EXPECT_EQ(env.messageBoxes.shown()[0].text,
              "Some records were not imported.\n\n"
              "These names cannot be used for a method or a sequence:\nMethod: a\\b\n\n"
              "These records hold a text longer than 199 characters:\n"
              "Method: Setting\nMethod: Cell\nSequence: Runs\nSequence: Line\n\n"
              "These records hold timetable columns or sequence lines of unequal length:\nSequence: Uneven\n\n"
                  + notRunnable({"Longest"}));
    EXPECT_TRUE(capture.contains("ImportExport: Import: method Setting holds a text longer than 199 characters, not stored"));
    EXPECT_TRUE(capture.contains("ImportExport: Import: sequence Runs holds a text longer than 199 characters, not stored"));

    emptyRegistry();
    env.messageBoxes.clear();
    env.messageBoxes.expect("", MbAnswer::Ok);
    // In a .sav file, timetable and sequence lines hold fields split by ';'. Row's over-long text
    // is the third field of a pump row, and Runs' is the repeat field of its sequence line.
    io.ImportSavFile(writeFile("long.sav", ("[Method1]\nName=Setting\nColumnD=" + tooLong + "\n"
                                            "[Method2]\nName=Row\nPumpFlowTT1=0;0.5;" + tooLong + "\n"
                                            "[Method3]\nName=Longest\nReagent1D=" + longest + "\n"
                                            "[Sequence1]\nName=Runs\nSequenceLine1=Longest;" + tooLong + "\n")
                                               .toUtf8()));
    EXPECT_EQ(methodNames(), QStringList {"Longest"});
    EXPECT_TRUE(sequenceNames().isEmpty());
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].text, "Some records were not imported.\n\n"
                                                "These records hold a text longer than 199 characters:\n"
                                                "Method: Setting\nMethod: Row\nSequence: Runs\n\n"
                                                    + notRunnable({"Longest"}));
}

TEST_F(ImportFaults, AMissingTokenReadsAsAnEmptyText)
{
    // The last element, `<method>`, has no name. It is named as "(no name)" in the box and is not
    // stored.
    env.messageBoxes.expect("Method: (no name)", MbAnswer::Ok);
    // A key without a value sets an empty text, replacing the earlier value. So ColumnD "x" ends
    // empty and flushMethod "1" ends with the flag off. Lines with no key, no tag or only quotes
    // are passed over without ending the record.
    io.ImportExpFile(writeExp("tokens.exp", method("M", "\t<option ColumnD=\"x\" />\n"
                                                        "\t<option ColumnD />\n"
                                                        "\t<option flushMethod=\"1\" />\n"
                                                        "\t<option flushMethod />\n"
                                                        "\t<option />\n"
                                                        "\t<>\n"
                                                        "\t< >\n"
                                                        "\t\"\"\n"
                                                        "\t<option Runtime=\"5\" />\n"
                                                        "\t<methodFlowTT>\n"
                                                        "\t\t<option time />\n\t\t<option Pump1Flow />\n"
                                                        "\t\t<option Pump2Flow=\"0.1\" />\n"
                                                        "\t</methodFlowTT>\n")
                                                 + "<sequence name=\"S\">\n\t<option methodName=\"M\" />\n"
                                                   "\t<option repeat />\n</sequence>\n"
                                                 + "<method>\n</method>\n"));
    // Only Runtime survives. ColumnD and the flush flag were emptied by the bare keys that
    // followed them.
    MethodTexts m("M");
    m.Runtime = "5";
    // The pump row has an empty time, which the store leaves out.
    EXPECT_EQ(storedMethod("M"), describe(makeMethod(m)));
    // The bare repeat key leaves the sequence line with an empty repeat, not without the line.
    EXPECT_EQ(storedSequence("S"), describe(makeSequence("S", {{"M", ""}})));
    EXPECT_EQ(methodNames(), QStringList {"M"});
}

TEST_F(ImportFaults, ALeadingByteOrderMarkIsSkipped)
{
    env.messageBoxes.expect(notRunnable({"A"}), MbAnswer::Ok);
    env.messageBoxes.expect(notRunnable({"B"}), MbAnswer::Ok);
    // The UTF-16LE byte order mark FF FE comes before the text; without skipping it, the first
    // line would not read as a method.
    io.ImportExpFile(writeFile("bom.exp", "\xFF\xFE" + utf16le(method("A", "\t<option ColumnT=\"1\" />\n"))));
    // A .sav file may start with the UTF-8 byte order mark EF BB BF.
    io.ImportSavFile(writeFile("bom.sav", "\xEF\xBB\xBF[Method1]\nName=B\n"));
    EXPECT_EQ(methodNames(), (QStringList {"A", "B"}));
}

TEST_F(ImportFaults, ALineLongerThanOneMebibyteAbandonsItsRecord)
{
    // Each 'x' takes two bytes in UTF-16LE, so MaxLineBytes / 2 + 1 characters make a line of more
    // than MaxLineBytes bytes.
    const QString huge(CImportExport::MaxLineBytes / 2 + 1, u'x');
    env.messageBoxes.expect(notRunnable({"B"}), MbAnswer::Ok);
    io.ImportExpFile(writeExp("long.exp", method("A", "\t<option ColumnD=\"" + huge + "\" />\n"
                                                      "\t<option ColumnT=\"1\" />\n")
                                              + method("B", "\t<option ColumnT=\"2\" />\n")));
    EXPECT_EQ(methodNames(), QStringList {"B"});
    // A is dropped although its ColumnT line comes after the long line. B's ColumnT of 2 is below
    // 30, so B is named as one that cannot run.
    EXPECT_EQ(importLog(), (QStringList {"ImportExport: Import: a line longer than 1 MiB skipped",
                                         "ImportExport: Import: method A dropped: it holds a line longer than 1 MiB",
                                         notRunnableLog("B", QString::fromUtf8("Column Temperature is \"2\"; it should be "
                                                                               "between 30 and 75 °C."))}));

    emptyRegistry();
    // The captured lines are cleared so the log below holds only the .sav run.
    capture.lines.clear();
    // A .sav file is read as single bytes here, so MaxLineBytes + 1 bytes is one byte past the
    // limit.
    const QByteArray hugeBytes(CImportExport::MaxLineBytes + 1, 'x');
    // The record's name comes after the long line: no part of the record may be stored.
    env.messageBoxes.expect(notRunnable({"B"}), MbAnswer::Ok);
    // The method's Name comes after its long line, so it is logged as "(no name)" and none of its
    // keys are stored. The sequence S was named before its long line and is logged by name.
    // Method2 after both is still read.
    io.ImportSavFile(writeFile("long.sav", "[Method1]\nColumnD=" + hugeBytes + "\nName=A\nColumnT=1\n"
                                           "[Sequence1]\nName=S\nSequenceLine1=" + hugeBytes + "\n"
                                           "[Method2]\nName=B\n"));
    EXPECT_EQ(methodNames(), QStringList {"B"});
    EXPECT_TRUE(sequenceNames().isEmpty());
    EXPECT_EQ(importLog(), (QStringList {"ImportExport: Import: a line longer than 1 MiB skipped",
                                         "ImportExport: Import: method (no name) dropped: it holds a line longer than 1 MiB",
                                         "ImportExport: Import: a line longer than 1 MiB skipped",
                                         "ImportExport: Import: sequence S dropped: it holds a line longer than 1 MiB",
                                         notRunnableLog("B", noColumnTemperature())}));
}

} // namespace
