// File -> Export and File -> Import from the menu command map, through the scripted file choosers.
#include "ConsoleRig.h"

#include "console/MenuId.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

TEST(ImportExportCommands, ExportThenImportFromTheFileMenu)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.storeMethod("M1", "12"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "3"}}));

    const QString file = rig.env.root() + "/moved";
    rig.env.fileDialogs.nextResult(file);
    EXPECT_TRUE(rig.program().OnCommand(MenuId::FileExport));
    EXPECT_TRUE(rig.logged("#Menu: File->Export"));
    ASSERT_TRUE(QFile::exists(file + ".exp"));

    CMethodRegistry methods(rig.program().services, rig.program().configuration, rig.program().journal);
    CSequenceRegistry sequences(rig.program().services, rig.program().configuration, rig.program().journal);
    ASSERT_TRUE(methods.DeleteMethodKey("M1"));
    ASSERT_TRUE(sequences.DeleteSequenceKey("SEQ-A"));

    rig.env.fileDialogs.nextResult(file + ".exp");
    EXPECT_TRUE(rig.program().OnCommand(MenuId::FileImport));
    EXPECT_TRUE(rig.logged("#Menu: File->Import"));
    CMethod method;
    method.MethodName = "M1";
    ASSERT_TRUE(methods.LoadMethodRecord(method));
    EXPECT_EQ(method.Runtime, "12");
    EXPECT_EQ(method.ColumnT, "30");
    CSequence sequence;
    sequence.SequenceName = "SEQ-A";
    ASSERT_TRUE(sequences.LoadSequenceRecord(sequence));
    EXPECT_EQ(sequence.MethodNames, QStringList {"M1"});
    EXPECT_EQ(sequence.RepeatTexts, QStringList {"3"});
    // The store journaled the method once when the test stored it and once when it was imported.
    EXPECT_EQ(rig.journalText().count("Method name: <b>M1</b>"), 2);
    EXPECT_EQ(rig.env.fileDialogs.captions, (QStringList {"Save As", "Open"}));
    // Only the start-up box of the new registry.
    EXPECT_EQ(rig.boxes().shown().size(), 1u);
}

} // namespace
