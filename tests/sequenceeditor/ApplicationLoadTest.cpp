// The editor as the program builds it, on the headless application object: its Load makes the
// sequence current in the run engine and the status panes, and its next showing selects it.
#include "../console/ConsoleRig.h"
#include "../editorsui/WidgetTestSupport.h"

#include "editors/ui/CSequenceEdit.h"
#include "support/ScriptedTextPrompt.h"

#include <QListWidget>
#include <QPushButton>

namespace {

TEST(SequenceEditorInTheProgram, LoadMakesTheSequenceCurrent)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeMethod("M2"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "1"}}));
    ASSERT_TRUE(rig.storeSequence("SEQ-B", {{"M2", "2"}, {"M1", "1"}}));
    CZKV7100App& app = rig.program();
    ScriptedTextPrompt prompt;
    CSequenceEdit dialog(app.services, app.configuration, app.journal, app.log, app.instrumentModule.CurrentSequence,
                         app, prompt, nullptr);
    showActive(dialog);
    QListWidget* list = dialog.sequenceList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(dialog.loadButton(), Qt::LeftButton);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(app.instrumentModule.CurrentSequence.SequenceName, "SEQ-B");
    EXPECT_EQ(app.instrumentModule.CurrentMethod.MethodName, "M2");
    EXPECT_EQ(rig.frame().StatusBar.text(3), "Sequence: SEQ-B");
    EXPECT_EQ(rig.frame().StatusBar.text(2), "Method: M2");
    EXPECT_TRUE(rig.logged("#SetDefaultSequence: SEQ-B"));

    showActive(dialog);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(), "SEQ-B");
}

}
