// The maintenance menu commands of the headless program on the simulated instrument: each one enters its
// procedure's mode, the tick steps the procedure through its boxes to the end, and the program is back
// in the ready mode with the procedure's journal lines and completion banner.
#include "ConsoleRig.h"

#include "console/MenuId.h"
#include "records/CMethodRegistry.h"
#include "records/CSequenceRegistry.h"

#include <gtest/gtest.h>

namespace {
struct Box {
    QString textContains;
    MbAnswer answer;
};

// A stored method and sequence made current, so that the instrument can be enabled.
void loadDefaultSequence(ConsoleRig& rig)
{
    CZKV7100App& app = rig.program();
    CMethod method;
    method.MethodName = "M";
    method.ColumnT = "40";
    method.ReactorT = "50";
    method.Runtime = "10";
    method.EquilTime = "0";
    method.Pump1Flow = "0.5";
    method.Pump2Flow = "0.5";
    ASSERT_TRUE(CMethodRegistry(app.services, app.configuration, app.journal).StoreMethodRecord(method));
    CSequence sequence;
    sequence.SequenceName = "S";
    sequence.MethodNames << "M";
    sequence.RepeatTexts << "1";
    ASSERT_TRUE(CSequenceRegistry(app.services, app.configuration, app.journal).StoreSequenceRecord(sequence));
    ASSERT_TRUE(app.SetDefaultSequence("S"));
}
} // namespace

TEST(MaintenanceCommands, EachMenuCommandRunsItsProcedureToTheEndAndReturnsToReady)
{
    struct Case {
        const char* what;
        int command;
        qint32 mode;
        std::vector<Box> boxes;
        QStringList journal;
        QString banner; // shown when the procedure's mode ends; empty when the banner is cleared
    };
    const Case cases[] = {
        {"Change Seal", MenuId::ChangeSeal, omSealChange,
         {{"You requested Change Seal Procedure.", MbAnswer::Yes}, {"remove the flush line", MbAnswer::Ok},
          {"ready for seal change", MbAnswer::Ok}},
         {"Seal Change procedure started.", "Change Seal procedure finished."}, ""},
        {"Flush Instrument", MenuId::FlushInstrument, omInstrumentFlush,
         {{"You have to Enable Instrument first.", MbAnswer::Yes}},
         {"Instrument Flush procedure started.", "Flush Instrument procedure was finished successfully."},
         "INSTRUMENT FLUSH DONE"},
        {"Prepare for Storage/Shipping", MenuId::PrepareForStorage, omPrepareForStorage,
         {{"You requested the Prepare for Storage/Shipping Procedure.", MbAnswer::Yes},
          {"mixture of water-methanol", MbAnswer::Ok}, {"The pumps will now fill with air.", MbAnswer::Ok}},
         {"Prepare for Shipping procedure started.", "Prepare for Shipping procedure finished."},
         "CLEANUP FLUSH DONE"},
    };
    for (const Case& c : cases) {
        ConsoleRig rig;
        ASSERT_TRUE(rig.startConnected()) << c.what;
        loadDefaultSequence(rig);
        for (const Box& box : c.boxes)
            rig.boxes().expect(box.textContains, box.answer);

        EXPECT_TRUE(rig.program().OnCommand(c.command)) << c.what;
        EXPECT_EQ(rig.frame().eOperatoinMode, c.mode) << c.what;
        ASSERT_TRUE(rig.runUntilMode(omReady, 3600)) << c.what;

        EXPECT_EQ(rig.boxes().pending(), 0) << c.what;
        EXPECT_TRUE(rig.logged(QString::asprintf("#main: setMode(): mode=%d; current mode=%d;", c.mode, omReady)))
            << c.what;
        EXPECT_TRUE(rig.logged(QString::asprintf("#main: setMode(): mode=%d; current mode=%d;", omReady, c.mode)))
            << c.what;
        const QString journal = rig.journalText();
        qsizetype at = 0;
        for (const QString& line : c.journal) {
            at = journal.indexOf(line, at);
            EXPECT_GE(at, 0) << c.what << ": " << line.toStdString();
        }
        EXPECT_EQ(rig.screen().bannerText, c.banner) << c.what;
        // The pumps stand still once the procedure is over.
        rig.ticks(2);
        EXPECT_FALSE(rig.sim().pump(0).running()) << c.what;
        EXPECT_FALSE(rig.sim().pump(1).running()) << c.what;
        EXPECT_EQ(rig.frame().eOperatoinMode, omReady) << c.what;
    }
}
