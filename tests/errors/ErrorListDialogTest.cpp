// The error list window under the offscreen platform: what it shows, how it hides, and the monitor's
// tick opening it over the main window, raising it and giving it the focus back.
#include "MonitorRig.h"

#include "instrument/ui/ErrorListDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Suffix that ends every list text shown in these tests, after a blank line.
const QString Disabled = "\n\nInstrument was Disabled";

// Each test gets a fresh main window, shown and active, with a hidden error list dialog as its
// child.
struct ErrorListWindowTest : ::testing::Test {
    ErrorListWindowTest()
    {
        mainWindow.resize(700, 480);
        mainWindow.show();
        mainWindow.activateWindow();
        // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a
        // constructor; the focus checks below rely on the main window starting out active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    }

    // Looks the label up by object name; findChild gives null when no child matches, hence the
    // ASSERT_NE before use.
    QLabel* text() { return dialog->findChild<QLabel*>("errorText"); }
    QPushButton* button(const char* name) { return dialog->findChild<QPushButton*>(name); }

    QMainWindow mainWindow;
    // Declared after mainWindow so it is built once the parent exists; the main window deletes it
    // as its child, so the fixture never deletes it itself.
    ErrorListDialog* dialog = new ErrorListDialog(&mainWindow); // owned by the main window
};
} // namespace

TEST_F(ErrorListWindowTest, CreatedHiddenWithItsCaptionTextAndButtons)
{
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isShown());
    EXPECT_EQ(dialog->parentWidget(), &mainWindow);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "Dialog");
    ASSERT_NE(text(), nullptr);
    EXPECT_EQ(text()->text(), "No errors at this point");
    ASSERT_NE(button("ok"), nullptr);
    ASSERT_NE(button("cancel"), nullptr);
    EXPECT_TRUE(button("ok")->isDefault());
    EXPECT_EQ(button("ok")->text().remove('&'), "OK");
    EXPECT_EQ(button("cancel")->text().remove('&'), "Cancel");
}

TEST_F(ErrorListWindowTest, OkCancelAndEscOnlyHideIt)
{
    // One way of closing the dialog, named for SCOPED_TRACE so a failure says which way broke.
    struct Close {
        const char* name;
        std::function<void(ErrorListWindowTest&)> close;
    };
    const Close ways[] = {
        {"OK", [](ErrorListWindowTest& t) { QTest::mouseClick(t.button("ok"), Qt::LeftButton); }},
        {"Cancel", [](ErrorListWindowTest& t) { QTest::mouseClick(t.button("cancel"), Qt::LeftButton); }},
        {"Enter", [](ErrorListWindowTest& t) { QTest::keyClick(t.dialog, Qt::Key_Return); }},
        {"Esc", [](ErrorListWindowTest& t) { QTest::keyClick(t.dialog, Qt::Key_Escape); }},
    };
    // A QPointer turns null if the dialog is deleted, which proves that closing only hid it.
    QPointer<ErrorListDialog> alive(dialog);
    for (const Close& way : ways) {
        SCOPED_TRACE(way.name);
        // Shown and focused again on each pass, because the previous pass hid it; the wait makes
        // the key clicks land on an active dialog.
        dialog->showErrorList("High Pressure on Pump1" + Disabled);
        dialog->focusErrorList();
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->isActive(); }));
        way.close(*this);
        // Lets the events posted by the click or key press run before the checks.
        QCoreApplication::processEvents();
        ASSERT_FALSE(alive.isNull());
        EXPECT_FALSE(dialog->isShown());
        // Hiding keeps the last list text.
        EXPECT_EQ(dialog->listText(), "High Pressure on Pump1" + Disabled);
    }
}

TEST_F(ErrorListWindowTest, ShowsMessageTextsAsTheyAre)
{
    const QString list = "<b>Valve1 Lost</b> & more\nReactor Temp at MAX" + Disabled;
    dialog->showErrorList(list);
    EXPECT_TRUE(dialog->isShown());
    // Plain text format, so the bold tags and the ampersand show literally and the text
    // round-trips unchanged.
    EXPECT_EQ(text()->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog->listText(), list);
    // A long list grows the window instead of being cut.
    dialog->showErrorList(QStringList(12, "High Pressure on Pump2").join("\n") + Disabled);
    EXPECT_GE(dialog->height(), dialog->sizeHint().height());
    EXPECT_GE(dialog->width(), dialog->sizeHint().width());
}

TEST_F(ErrorListWindowTest, TickOpensRaisesAndFocusesTheList)
{
    MonitorRig rig;
    ASSERT_TRUE(rig.connectAndHold());
    // From here on, ticks of this rig's monitor drive the dialog.
    rig.monitor.setErrorListWindow(dialog);

    // Nothing wrong: the list stays closed.
    EXPECT_FALSE(rig.tick());
    EXPECT_FALSE(dialog->isShown());

    // These two values raise the high pump 1 pressure and column overtemperature errors in one
    // tick, listed in that order.
    rig.model().pump1.Pressure = 495.0f;
    rig.model().column.Temperature = 85.0f;
    EXPECT_TRUE(rig.tick());
    ASSERT_TRUE(dialog->isShown());
    EXPECT_EQ(dialog->listText(), "High Pressure on Pump1\nColumn Temp at MAX" + Disabled);

    // Whatever took the focus, the next tick gives it back to the list.
    mainWindow.activateWindow();
    // Takes the focus away so the next tick has to give it back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    EXPECT_FALSE(dialog->isActive());
    rig.tick();
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog->isActive(); }));

    // Saves a screenshot of the open list in the build directory; the path comes from a macro set
    // by the build.
    const QString shot = QStringLiteral(VEXA_BUILD_DIR) + "/errorlist.png";
    EXPECT_TRUE(dialog->grab().save(shot));

    // Raised meanwhile: not added to the open list; after OK the next tick shows it alone.
    rig.model().reactor.Temperature = 145.0f;
    rig.tick();
    EXPECT_EQ(dialog->listText(), "High Pressure on Pump1\nColumn Temp at MAX" + Disabled);
    QTest::mouseClick(button("ok"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isShown());
    rig.tick();
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(dialog->listText(), "Reactor Temp at MAX" + Disabled);
    // The journal gets one entry per list shown, not one per error.
    EXPECT_EQ(rig.journalEntries(),
              (QStringList {"High Pressure on Pump1\nColumn Temp at MAX" + Disabled, "Reactor Temp at MAX" + Disabled}));
    // Detaches the dialog so the monitor holds no pointer to it once the rig goes away.
    rig.monitor.setErrorListWindow(nullptr);
}
