// A method whose set points lie beyond the method editor's limits, from another laboratory's export
// file or written into the store by another program, on the whole program and the simulated
// instrument: Load, Enable, the start of a run and the refill refuse it with a box that names it, and
// the instrument's set points, read after every exchange, never go beyond the limits.
#include "ConsoleRig.h"

#include "console/MenuId.h"
#include "support/SetpointWatch.h"
#include "support/VexaReg.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

const QString Refusal = QString::fromUtf8("Method \"Hot\" can't be run: Column Temperature is \"250\"; it should be "
                                          "between 30 and 75 °C.\n\nPlease, correct the method in the method "
                                          "editor (Method -> Edit/Delete).");

// The record another laboratory made: heaters at 250 and 400 °C, a flow of 9.5 ml/min, and timetables
// that go there too.
const QString HotExport = "<method name=\"Hot\">\n"
                          "\t<option ColumnD=\"C18\" />\n"
                          "\t<option ColumnT=\"250\" />\n"
                          "\t<option EquilTime=\"1\" />\n"
                          "\t<option flushMethod=\"0\" />\n"
                          "\t<option powerCoolingMethod=\"0\" />\n"
                          "\t<option Pump1Flow=\"9.5\" />\n"
                          "\t<option Pump2Flow=\"0.3\" />\n"
                          "\t<option ReactorT=\"400\" />\n"
                          "\t<option ReactorV=\"0.5\" />\n"
                          "\t<option Reagent1D=\"A\" />\n"
                          "\t<option Reagent2D=\"B\" />\n"
                          "\t<option Runtime=\"1\" />\n"
                          "\t<methodFlowTT>\n"
                          "\t\t<option Pump1Flow=\"9.5\" />\n"
                          "\t\t<option Pump2Flow=\"0.3\" />\n"
                          "\t\t<option time=\"0.5\" />\n"
                          "\t</methodFlowTT>\n"
                          "\t<methodColumnTT>\n"
                          "\t\t<option columnTemp=\"200\" />\n"
                          "\t\t<option time=\"0.5\" />\n"
                          "\t</methodColumnTT>\n"
                          "</method>\n";

QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

enum class Source { ImportedFile, WrittenIntoTheStore };

struct MethodBeyondLimits : ::testing::TestWithParam<Source> {
    MethodBeyondLimits()
    {
        EXPECT_TRUE(rig.startConnected());
        watch = std::make_unique<SetpointWatch>(rig.sim());
    }
    ~MethodBeyondLimits() override { EXPECT_EQ(rig.boxes().pending(), 0) << "a scripted box was not shown"; }

    // Puts the hot record in the store under the name "Hot", replacing what was there.
    void bringInTheHotMethod()
    {
        if (GetParam() == Source::ImportedFile) {
            const QString file = rig.env.root() + "/other-lab.exp";
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(utf16le(HotExport));
            out.close();
            rig.env.fileDialogs.nextResult(file);
            rig.boxes().expect("These methods were imported, but they cannot run until they are corrected in the "
                               "method editor (Method -> Edit/Delete): a set point is beyond its limits.\nMethod: Hot",
                               MbAnswer::Ok);
            rig.program().OnCommand(MenuId::FileImport);
            return;
        }
        const QString key = "Software\\KelstromLabs\\Vexa\\Methods\\Hot";
        const QStringList values[] = {
            {key, "ColumnT", "sz", "250"},         {key, "ReactorT", "sz", "400"},
            {key, "Runtime", "sz", "1"},           {key, "EquilTime", "sz", "1"},
            {key, "Pump1Flow", "sz", "9.5"},       {key, "Pump2Flow", "sz", "0.3"},
            {key + "\\Columns\\1", "time", "sz", "0.5"}, {key + "\\Columns\\1", "1", "sz", "200"},
            {key + "\\Pumps\\1", "time", "sz", "0.5"},   {key + "\\Pumps\\1", "1", "sz", "9.5"},
            {key + "\\Pumps\\1", "2", "sz", "0.3"},
        };
        ASSERT_EQ(runVexaReg(rig.env.services.paths.registryFile, {"delete", key}).err, QString());
        for (const QStringList& value : values) {
            const VexaRegResult r = runVexaReg(rig.env.services.paths.registryFile, QStringList {"set"} + value);
            ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        }
    }

    ConsoleRig rig;
    std::unique_ptr<SetpointWatch> watch;
};

} // namespace

TEST_P(MethodBeyondLimits, NeverReachesTheInstrumentFromLoadEnableRunOrRefill)
{
    // "Hot" is a sound method when its sequence is loaded; then the other laboratory's record takes
    // its place in the store.
    ASSERT_TRUE(rig.storeMethod("Good", "1", "1"));
    ASSERT_TRUE(rig.storeMethod("Hot", "1", "1"));
    ASSERT_TRUE(rig.storeSequence("Hot only", {{"Hot", "1"}}));
    ASSERT_TRUE(rig.storeSequence("Good then hot", {{"Good", "1"}, {"Hot", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("Hot only"));
    bringInTheHotMethod();
    rig.ticks(2);

    // Enable loads the method again and refuses it.
    rig.boxes().expect("Can't Enable Instrument:\n\n" + Refusal, MbAnswer::Ok);
    EXPECT_FALSE(rig.frame().bEnableInstrument(true));
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
    EXPECT_TRUE(rig.logged(QString::fromUtf8("ERROR: #GetMethodParams(): Method Hot refused: Column Temperature is "
                                             "\"250\"; it should be between 30 and 75 °C.")));
    // Nothing of it stays in the engine for the pump commands.
    EXPECT_EQ(rig.engine().CurrentMethod.Pump1FlowValue, 0.0f);
    EXPECT_TRUE(rig.engine().CurrentMethod.PumpTimeTT.values.isEmpty());

    // Loading its sequence is refused too; the loaded sequence stays.
    rig.boxes().expect(Refusal, MbAnswer::Ok);
    EXPECT_FALSE(rig.program().SetDefaultSequence("Hot only"));

    // A sequence that reaches it runs its first line and stops at the start of the run of the second.
    ASSERT_TRUE(rig.program().SetDefaultSequence("Good then hot"));
    ASSERT_TRUE(rig.frame().bEnableInstrument(true));
    rig.program().OnCommand(MenuId::SequenceStart);
    ASSERT_EQ(rig.frame().eOperatoinMode, omSequenceRun);
    rig.boxes().expect(Refusal, MbAnswer::Ok);
    ASSERT_TRUE(rig.runUntilMode(omReady, 3600));
    EXPECT_EQ(rig.engine().iRunsDone, 1);
    EXPECT_EQ(rig.engine().iStopReason, TInstrumentModule::StopReasonError);
    EXPECT_EQ(rig.screen().bannerText, "SEQUENCE STOPPED ON ERROR");
    EXPECT_EQ(rig.boxes().shown().back().caption, "Error");

    // The refill reloads the method and says so; the pumps then run by hand at what is left of it.
    rig.boxes().expect("You requested the Refill Pumps procedure.", MbAnswer::Yes);
    rig.boxes().expect(Refusal, MbAnswer::Ok);
    rig.program().OnCommand(MenuId::RefillBoth);
    ASSERT_TRUE(rig.runUntilMode(omReady, 3600));
    rig.frame().BothPumpsOn();
    rig.ticks(60);

    EXPECT_EQ(watch->beyondLimits(), QStringList());
    // The watch saw the exchanges and the good method's set points and delivery.
    EXPECT_GT(watch->exchanges(), 100);
    EXPECT_DOUBLE_EQ(watch->highestColumnSetpoint(), 30.0);
    EXPECT_DOUBLE_EQ(watch->highestReactorSetpoint(), 40.0);
    EXPECT_NEAR(watch->highestDeliveryFlow(), 0.5, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(FromEitherSource, MethodBeyondLimits,
                         ::testing::Values(Source::ImportedFile, Source::WrittenIntoTheStore),
                         [](const ::testing::TestParamInfo<Source>& info) {
                             return info.param == Source::ImportedFile ? std::string("ImportedFile")
                                                                       : std::string("WrittenIntoTheStore");
                         });
