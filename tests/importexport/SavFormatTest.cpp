// The earlier instruments' settings file: each key of a method and of a sequence record, the text
// encodings, and where records begin and end.
#include "ImportExportFixture.h"

namespace {

using SavFormat = ImportExportFixture;

TEST_F(SavFormat, MethodKeys)
{
    struct Case {
        QByteArray line;
        MethodTexts expected;
    };
    auto method = [](auto change) {
        MethodTexts t("M");
        change(t);
        return t;
    };
    const Case cases[] = {
        {"flushMethod=", method([](MethodTexts& t) { t.flush = true; })},
        {"flushMethod=0", method([](MethodTexts&) {})},
        {"flushMethod=1", method([](MethodTexts& t) { t.flush = true; })},
        {"FLUSHMETHOD=yes", method([](MethodTexts& t) { t.flush = true; })},
        {"powerCoolingMethod", method([](MethodTexts& t) { t.powerCooling = true; })},
        {"powercoolingmethod=0", method([](MethodTexts&) {})},
        // Pump rows: time;pump 1 flow;pump 2 flow, the last part taking the rest.
        {"PumpFlowTT1=0;0.5;0.25", method([](MethodTexts& t) { t.pumpRows = {{"0", "0.5", "0.25"}}; })},
        {"PumpFlowTT2=1;0.4", method([](MethodTexts& t) { t.pumpRows = {{"1", "0.4", ""}}; })},
        {"PumpFlowTT=2;0.3;0.2;x", method([](MethodTexts& t) { t.pumpRows = {{"2", "0.3", "0.2;x"}}; })},
        {"pumpflowtt9=3", method([](MethodTexts& t) { t.pumpRows = {{"3", "", ""}}; })},
        // Column rows: time;temperature, the temperature taking the rest.
        {"ColTempTT1=0;45", method([](MethodTexts& t) { t.columnRows = {{"0", "45"}}; })},
        {"ColTempTT=5;50;x", method([](MethodTexts& t) { t.columnRows = {{"5", "50;x"}}; })},
        {"coltemptt2=7", method([](MethodTexts& t) { t.columnRows = {{"7", ""}}; })},
        {"ColumnT=45", method([](MethodTexts& t) { t.ColumnT = "45"; })},
        {"ColumnD=C18", method([](MethodTexts& t) { t.ColumnD = "C18"; })},
        {"ReactorT=130", method([](MethodTexts& t) { t.ReactorT = "130"; })},
        {"ReactorV=0.5", method([](MethodTexts& t) { t.ReactorV = "0.5"; })},
        {"reagent1d=OPA", method([](MethodTexts& t) { t.Reagent1D = "OPA"; })},
        {"Reagent2D=Borate", method([](MethodTexts& t) { t.Reagent2D = "Borate"; })},
        {"Runtime=a=b", method([](MethodTexts& t) { t.Runtime = "a=b"; })},
        {"EquilTime=2", method([](MethodTexts& t) { t.EquilTime = "2"; })},
        {"Pump1Flow=0.5", method([](MethodTexts& t) { t.Pump1Flow = "0.5"; })},
        {"Pump2Flow=0.3", method([](MethodTexts& t) { t.Pump2Flow = "0.3"; })},
        // Keys are whole: a blank before "=" is part of the key, and a key is no prefix of another.
        {"ColumnT = 45", method([](MethodTexts&) {})},
        {"Pump1FlowTT=1", method([](MethodTexts&) {})},
        {"Unknown=1", method([](MethodTexts&) {})},
        // White space goes at both ends of the line only; a no-break space is text.
        {"  ColumnD=  x  \r", method([](MethodTexts& t) { t.ColumnD = "  x"; })},
        {"ColumnD=x\xA0", method([](MethodTexts& t) { t.ColumnD = QString("x") + QChar(0xA0); })},
        // The western code page of the earlier instruments, and UTF-8 where a line is valid UTF-8.
        {"Reagent1D=Ninhydrin \xB0", method([](MethodTexts& t) { t.Reagent1D = QString::fromUtf8("Ninhydrin °"); })},
        {"Reagent2D=\x80\x96\x9F\x81", method([](MethodTexts& t) { t.Reagent2D = QString::fromUtf8("€–Ÿ\u0081"); })},
        {"ColumnD=C18 \xC2\xB0", method([](MethodTexts& t) { t.ColumnD = QString::fromUtf8("C18 °"); })},
        {"ColumnD=\xC2", method([](MethodTexts& t) { t.ColumnD = QString::fromUtf8("Â"); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        emptyRegistry();
        env.messageBoxes.clear();
        // A method of one key has no heater temperatures and cannot run; it is stored all the same.
        env.messageBoxes.expect("", MbAnswer::Ok);
        io.ImportSavFile(writeFile("m.sav", "[Method1]\nName=M\n" + c.line + "\n"));
        EXPECT_EQ(storedMethod("M"), describe(makeMethod(c.expected)));
        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        EXPECT_EQ(env.messageBoxes.shown()[0].text, notRunnable({"M"}));
    }
}

TEST_F(SavFormat, SequenceKeys)
{
    struct Case {
        QByteArray line;
        std::vector<std::pair<QString, QString>> lines;
    };
    const Case cases[] = {
        {"SequenceLine1=M1;2", {{"M1", "2"}}},
        {"SequenceLine2=M2", {{"M2", ""}}},
        {"sequenceline=M3;1;x", {{"M3", "1;x"}}},
        {"SequenceLines=M4;3", {{"M4", "3"}}},
        {"Sequence1=M5;1", {}},
        {"Name", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        emptyRegistry();
        io.ImportSavFile(writeFile("s.sav", "[Sequence1]\nName=S\n" + c.line + "\nName=S\n"));
        EXPECT_EQ(storedSequence("S"), describe(makeSequence("S", c.lines)));
    }
}

TEST_F(SavFormat, ARecordEndsAtTheNextHeaderOfItsKindOrAtTheEnd)
{
    const QString file = writeFile("mixed.sav", "Name=Before\n"
                                                "ColumnT=99\n"
                                                "[Method1]\n"
                                                "Name=A\n"
                                                "ColumnT=40\n"
                                                "flushMethod=1\n"
                                                "[Sequence1]\n"
                                                "Name=S\n"
                                                "SequenceLine1=A;2\n"
                                                "[method2]\n"
                                                "Name=B\n"
                                                "ColumnD=C8\n"
                                                "[SEQUENCE2]\n"
                                                "SequenceLine1=B;1\n"
                                                "[Method3]\n"
                                                "ColumnT=50\n");
    env.messageBoxes.expect(notRunnable({"A", "B"}), MbAnswer::Ok);
    io.ImportSavFile(file);
    // A is stored at [method2], after the sequence between; the records without a name are dropped.
    EXPECT_EQ(methodNames(), (QStringList {"A", "B"}));
    EXPECT_EQ(sequenceNames(), QStringList {"S"});
    MethodTexts a("A");
    a.ColumnT = "40";
    a.flush = true;
    EXPECT_EQ(storedMethod("A"), describe(makeMethod(a)));
    MethodTexts b("B");
    b.ColumnD = "C8";
    EXPECT_EQ(storedMethod("B"), describe(makeMethod(b)));
    EXPECT_EQ(storedSequence("S"), describe(makeSequence("S", {{"A", "2"}})));
    // Nothing was refused; neither method has a reactor temperature.
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(importLog(), (QStringList {notRunnableLog("A", noReactorTemperature()),
                                         notRunnableLog("B", noColumnTemperature())}));
}

} // namespace
