// The export file's element names and option keys are compared without regard to case, in every state
// of the reader: a file written by hand or by another tool in other capitals is read as the program's own.
#include "ImportExportFixture.h"

namespace {

using ExpFormat = ImportExportFixture;

// Every tag and key below is in other capitals than the export writes, and each closing tag
// differs in case from its opening tag: `</METHODFLOWTT>` closes `<MethodFlowTT>`, and `</Method>`
// closes `<METHOD>`. If closing tags were matched by case, each record would count as unclosed and
// be dropped whole.
TEST_F(ExpFormat, ElementNamesAndKeysAreComparedWithoutRegardToCase)
{
    // The method-level PUMP1FLOW and PUMP2FLOW (0.5 and 0.3) are separate from the keys of the
    // same name inside the flow timetable (0.4 and 0.2). The reader keeps them apart by the
    // element it is in, whatever its capitals.
    io.ImportExpFile(writeExp("capitals.exp", "<METHOD name=\"Mixed\">\n"
                                              "\t<Option COLUMND=\"C18\" />\n"
                                              "\t<OPTION columnt=\"45\" />\n"
                                              "\t<option EQUILTIME=\"2\" />\n"
                                              "\t<option FLUSHMETHOD=\"1\" />\n"
                                              "\t<option PowerCoolingMethod=\"1\" />\n"
                                              "\t<option pump1flow=\"0.5\" />\n"
                                              "\t<option PUMP2FLOW=\"0.3\" />\n"
                                              "\t<option reactort=\"130\" />\n"
                                              "\t<option REACTORV=\"0.5\" />\n"
                                              "\t<option reagent1d=\"OPA\" />\n"
                                              "\t<option REAGENT2D=\"Borate\" />\n"
                                              "\t<option RUNTIME=\"30\" />\n"
                                              "\t<MethodFlowTT>\n"
                                              "\t\t<Option PUMP1FLOW=\"0.4\" />\n"
                                              "\t\t<option pump2FLOW=\"0.2\" />\n"
                                              "\t\t<option TIME=\"0\" />\n"
                                              "\t</METHODFLOWTT>\n"
                                              "\t<METHODCOLUMNTT>\n"
                                              "\t\t<option COLUMNTEMP=\"50\" />\n"
                                              "\t\t<option Time=\"5\" />\n"
                                              "\t</MethodColumnTT>\n"
                                              "</Method>\n"
                                              "<SEQUENCE name=\"Daily\">\n"
                                              "\t<Option METHODNAME=\"Mixed\" />\n"
                                              "\t<option Repeat=\"2\" />\n"
                                              "</Sequence>\n"));
    // The two true arguments stand for FLUSHMETHOD and PowerCoolingMethod given as 1. The same
    // constructor is used for the method "On" in the fault tests.
    MethodTexts mixed("Mixed", true, true);
    mixed.ColumnD = "C18";
    mixed.ColumnT = "45";
    mixed.EquilTime = "2";
    mixed.Pump1Flow = "0.5";
    mixed.Pump2Flow = "0.3";
    mixed.ReactorT = "130";
    mixed.ReactorV = "0.5";
    mixed.Reagent1D = "OPA";
    mixed.Reagent2D = "Borate";
    mixed.Runtime = "30";
    // A pump row is time, pump 1, pump 2: TIME 0, PUMP1FLOW 0.4, PUMP2FLOW 0.2.
    mixed.pumpRows = {{"0", "0.4", "0.2"}};
    // A column row is time first, then temperature. The file gives COLUMNTEMP before Time, yet the
    // row is {5, 50}.
    mixed.columnRows = {{"5", "50"}};
    EXPECT_EQ(methodNames(), QStringList {"Mixed"});
    EXPECT_EQ(storedMethod("Mixed"), describe(makeMethod(mixed)));
    EXPECT_EQ(storedSequence("Daily"), describe(makeSequence("Daily", {{"Mixed", "2"}})));
    // No box at all: ColumnT 45 lies within 30 to 75 and ReactorT 130 within 30 to 130. So the
    // method is not named as one that cannot run.
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

} // namespace
