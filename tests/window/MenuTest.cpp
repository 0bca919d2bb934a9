// The main window's menu bar as the operator uses it: every command reaches its handler and writes its
// log line, the update handlers set texts, check marks and graying, the top-level menus follow the
// modes, and the status panes stand at the frame's edges.
#include "WindowRig.h"

#include "editors/ui/CLoadSequence.h"
#include "editors/ui/CEditableListCtrl.h"
#include "editors/ui/CMaintenanceTracking.h"
#include "editors/ui/CMethodEdit.h"
#include "editors/ui/CSequenceEdit.h"
#include "records/ui/ConfigurationDialog.h"
#include "records/ui/SendLogDialog.h"

#include <QMenuBar>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

class Menu : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.startConnected()); }

    WindowRig rig;
};

TEST_F(Menu, EveryCommandReachesItsHandlerAndLogsItsLine)
{
    // Every question is answered with its default button (No for the procedures), so nothing starts.
    rig.env.messageBoxes.answerDefaults(true);
    struct Case {
        int id;
        const char* line;
    };
    const Case cases[] = {
        {MenuId::FileExport, "#Menu: File->Export"},
        {MenuId::FileImport, "#Menu: File->Import"},
        {MenuId::ControlEnable, "#Menu: EnableInstrument"},
        {MenuId::RefillPump1, "#Menu: Control->Refill Pumps->Pump 1"},
        {MenuId::RefillPump2, "#Menu: Control->Refill Pumps->Pump 2"},
        {MenuId::RefillBoth, "#Menu: Control->Refill Pumps->Both"},
        {MenuId::FlushPump1, "#Menu: Control->Flush Pumps->Pump 1"},
        {MenuId::FlushPump2, "#Menu: Control->Flush Pumps->Pump 2"},
        {MenuId::FlushBoth, "#Menu: Control->Flush Pumps->Both"},
        {MenuId::EmptyPump1, "#Menu: Control->Empty Pumps->Pump 1"},
        {MenuId::EmptyPump2, "#Menu: Control->Empty Pumps->Pump 2"},
        {MenuId::EmptyBoth, "#Menu: Control->Empty Pumps->Both"},
        {MenuId::Pump1On, "#Menu: Control->Pump 1 On"},
        {MenuId::Pump2On, "#Menu: Control->Pump 2 On"},
        {MenuId::BothPumpsOn, "#Menu: Control->Both Pumps On"},
        {MenuId::BothPumpsOff, "#Menu: Control->Both Pumps Off"},
        {MenuId::MethodEdit, "#Menu: Method->Edit/Delete"},
        {MenuId::MethodPrint, "#Menu: Method->Print"},
        {MenuId::SequenceEdit, "#Menu: Sequence->Edit/Delete"},
        {MenuId::SequenceLoad, "#Menu: LoadSequence selected."},
        {MenuId::SequenceStart, "#Menu: Sequence->Start Sequence"},
        {MenuId::SequencePrint, "#Menu: Sequence->Print"},
        {MenuId::InstrumentConfigure, "#Menu: Instrument Configuration selected."},
        {MenuId::FlushInstrument, "#Menu: Instrument->Maintenance->FlushInstrument"},
        {MenuId::ChangeSeal, "#Menu: Instrument->Maintenance->ChangeSeal"},
        {MenuId::PrepareForStorage, "#Menu: Instrument->Maintenance->PrepareForShipping"},
        {MenuId::PressureTestPump1, "#Menu: Instrument->Maintenance->PressureTest->Pump1"},
        {MenuId::PressureTestPump2, "#Menu: Instrument->Maintenance->PressureTest->Pump2"},
        {MenuId::PressureTestBoth, "#Menu: Instrument->Maintenance->PressureTest->BothPumps"},
        {MenuId::SystemPressureTest, "#Menu: Instrument->Maintenance->SystemPressureTest"},
        {MenuId::MaintenanceTracking, "#Menu: Instrument->Maintenance->Maintenance Tracking->PistonWash"},
        {MenuId::SendLog, "Menu: Help->Send Log to Support"},
        {MenuId::SequenceStop, "#Menu: Sequence->Stop Sequence"},
        {MenuId::StopReset, "#Menu: Stop/Reset"},
    };
    for (const Case& c : cases) {
        rig.log.lines.clear();
        EXPECT_TRUE(rig.choose(c.id)) << c.id;
        EXPECT_TRUE(rig.log.contains(c.line)) << c.id << " " << c.line;
    }
}

TEST_F(Menu, CommandsShowTheHiddenDialogs)
{
    QtDialogFactory& dialogs = rig.program->dialogs();
    struct Case {
        int id;
        HiddenDialog dialog;
        const QMetaObject* type;
    };
    const Case cases[] = {
        {MenuId::InstrumentConfigure, HiddenDialog::Configuration, &ConfigurationDialog::staticMetaObject},
        {MenuId::SendLog, HiddenDialog::LogFile, &SendLogDialog::staticMetaObject},
        {MenuId::SequenceLoad, HiddenDialog::LoadSequence, &CLoadSequence::staticMetaObject},
        {MenuId::MethodEdit, HiddenDialog::MethodEditor, &CMethodEdit::staticMetaObject},
        {MenuId::SequenceEdit, HiddenDialog::SequenceEditor, &CSequenceEdit::staticMetaObject},
        {MenuId::MaintenanceTracking, HiddenDialog::MaintenanceTracking, &CMaintenanceTracking::staticMetaObject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* dialog = dialogs.dialog(c.dialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->metaObject(), c.type);
        // Created hidden at start-up, a child of the main window.
        EXPECT_EQ(dialog->parentWidget(), &rig.window());
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_TRUE(rig.choose(c.id));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialogs.isDialogVisible(c.dialog));
        dialog->hide();
    }
    rig.log.lines.clear();
    ASSERT_TRUE(rig.choose(MenuId::MaintenanceTracking));
    EXPECT_TRUE(rig.log.contains("#Menu: Instrument->Maintenance->Maintenance Tracking->PistonWash"));
    dialogs.dialog(HiddenDialog::MaintenanceTracking)->hide();
}

// A hidden dialog opens again where it was when it was hidden, also after the operator moved it: placed
// anew at each showing, it would come back centred, and lower by its title bar on a window manager that
// puts the frame where the dialog's client area was.
TEST_F(Menu, AHiddenDialogOpensAgainWhereItWas)
{
    QtDialogFactory& dialogs = rig.program->dialogs();
    const std::pair<int, HiddenDialog> cases[] = {
        {MenuId::MethodEdit, HiddenDialog::MethodEditor},
        {MenuId::SequenceEdit, HiddenDialog::SequenceEditor},
        {MenuId::SequenceLoad, HiddenDialog::LoadSequence},
    };
    for (const auto& [id, which] : cases) {
        SCOPED_TRACE(id);
        QWidget* dialog = dialogs.dialog(which);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(rig.choose(id));
        const QPoint first = dialog->pos();
        dialog->hide();
        ASSERT_TRUE(rig.choose(id));
        EXPECT_EQ(dialog->pos(), first);

        // The operator drags it: the window system moves it, not the program.
        const QPoint dragged = first - QPoint(40, 30);
        dialog->windowHandle()->setFramePosition(dragged);
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog->pos(), dragged);
        dialog->hide();
        ASSERT_TRUE(rig.choose(id));
        EXPECT_EQ(dialog->pos(), dragged);
        dialog->hide();
    }
}

// The plan is kept under the serial number the instrument reported, for the kind of instrument the
// settings report at each showing.
TEST_F(Menu, MaintenanceTrackingShowsThePlanOfTheConnectedInstrument)
{
    auto* tracking = qobject_cast<CMaintenanceTracking*>(rig.program->dialogs().dialog(HiddenDialog::MaintenanceTracking));
    ASSERT_NE(tracking, nullptr);
    ASSERT_TRUE(rig.choose(MenuId::MaintenanceTracking));
    EXPECT_EQ(tracking->schedule().keyPath(), "Software\\KelstromLabs\\Vexa\\Maintenance\\SIM7100-0001");
    EXPECT_EQ(tracking->table()->rowCount(), 13);
    tracking->hide();

    rig.app().configuration.ForceOnePumpSystem = true;
    ASSERT_TRUE(rig.choose(MenuId::MaintenanceTracking));
    EXPECT_EQ(tracking->table()->rowCount(), 9);
    tracking->hide();
}

TEST_F(Menu, IndexAndExitWriteNoLine)
{
    rig.log.lines.clear();
    ASSERT_TRUE(rig.choose(MenuId::HelpIndex));
    EXPECT_EQ(rig.env.help.opened, 1);
    rig.env.messageBoxes.expect("Would you like to close VexaZKV Software?", MbAnswer::No);
    ASSERT_TRUE(rig.choose(MenuId::FileExit));
    EXPECT_TRUE(rig.window().isVisible());
    EXPECT_FALSE(rig.log.lines.join('\n').contains("Menu"));
    EXPECT_EQ(rig.env.messageBoxes.pending(), 0);
}

TEST_F(Menu, TextsMnemonicsAndTheStopCommandOnTheBar)
{
    QStringList bar;
    for (QAction* a : rig.window().menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Control", "&Method", "Se&quence", "&Instrument", "Stop", "&Help"}));
    EXPECT_EQ(rig.window().topLevelAction(MenuId::StopMenuPosition), rig.window().commandAction(MenuId::StopReset));
    EXPECT_EQ(rig.window().commandAction(MenuId::FileExit)->text(), "E&xit");
    EXPECT_EQ(rig.window().commandAction(MenuId::About)->text(), "&About ZKV7100...");
    // Maintenance is item 1 of the Instrument popup, with its own popup.
    QMenu* instrument = rig.window().topLevelAction(MenuId::InstrumentMenuPosition)->menu();
    ASSERT_NE(instrument->actions().at(MenuId::MaintenanceItemPosition)->menu(), nullptr);
    EXPECT_EQ(instrument->actions().at(MenuId::MaintenanceItemPosition)->text(), "Maintenance");
}

TEST_F(Menu, UpdateHandlersFollowTheInstrument)
{
    rig.env.messageBoxes.answerDefaults(true);
    rig.openMenu(MenuId::ControlMenuPosition);
    QAction* pump1 = rig.window().commandAction(MenuId::Pump1On);
    QAction* pump2 = rig.window().commandAction(MenuId::Pump2On);
    QAction* both = rig.window().commandAction(MenuId::BothPumpsOn);
    EXPECT_FALSE(pump1->isChecked());
    EXPECT_TRUE(both->isEnabled());

    // Both pumps on by hand (the instrument is enabled on the way): check marks, and Both Pumps On gray.
    ASSERT_TRUE(rig.storeMethod("Amino"));
    ASSERT_TRUE(rig.storeSequence("Daily", "Amino", "1"));
    ASSERT_TRUE(rig.app().SetDefaultSequence("Daily"));
    rig.env.messageBoxes.expect("Do you want to Enable Instrument?", MbAnswer::Yes);
    ASSERT_TRUE(rig.choose(MenuId::BothPumpsOn));
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.app().mainFrame.IsPumpOn(0) && rig.app().mainFrame.IsPumpOn(1); }, 20000));
    rig.openMenu(MenuId::ControlMenuPosition);
    EXPECT_TRUE(pump1->isChecked());
    EXPECT_TRUE(pump2->isChecked());
    EXPECT_FALSE(both->isEnabled());
    // Maintenance is gray in the pumps-on mode.
    rig.advance(1000);
    QMenu* instrument = rig.window().topLevelAction(MenuId::InstrumentMenuPosition)->menu();
    EXPECT_FALSE(instrument->actions().at(MenuId::MaintenanceItemPosition)->isEnabled());

    ASSERT_TRUE(rig.choose(MenuId::BothPumpsOff));
    rig.openMenu(MenuId::ControlMenuPosition);
    EXPECT_FALSE(pump1->isChecked());
    EXPECT_FALSE(pump2->isChecked());
    EXPECT_TRUE(both->isEnabled());

    // The link goes down: Enable is gray, with its text kept.
    rig.sim().unplug();
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.app().mainFrame.eOperatoinMode == omNotConnected; }, 10000));
    rig.openMenu(MenuId::ControlMenuPosition);
    QAction* enable = rig.window().commandAction(MenuId::ControlEnable);
    EXPECT_FALSE(enable->isEnabled());
    EXPECT_EQ(enable->text(), "Disable");
    rig.advance(1000);
    EXPECT_EQ(rig.panes().text(0), "NOT CONNECTED");
}

TEST_F(Menu, StatusPanesStandAtTheFrameEdges)
{
    // The frame's edges for a 700-pixel window, in the window's coordinates.
    const std::array<int, 4> expected {140, 244, 454, -1};
    EXPECT_EQ(rig.panes().edges(), expected);
    auto rightEdge = [&](int pane) {
        return rig.panes().mapTo(&rig.window(), rig.panes().paneRect(pane).topRight() + QPoint(1, 0)).x();
    };
    EXPECT_EQ(rightEdge(0), 140);
    EXPECT_EQ(rightEdge(1), 244);
    EXPECT_EQ(rightEdge(2), 454);
    EXPECT_EQ(rightEdge(3), rig.panes().mapTo(&rig.window(), QPoint(rig.panes().width(), 0)).x());

    rig.window().resize(1000, 480);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.panes().edges(), (std::array<int, 4> {200, 350, 649, -1}));
    EXPECT_EQ(rightEdge(2), 649);
}

}
