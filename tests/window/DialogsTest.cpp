// What the main window opens: the diagnostics dialog on Ctrl+Alt+D with the six texts the tick keeps
// current, the About box, the blank page of Ctrl+P, and the document commands of Ctrl+N, Ctrl+O and
// Ctrl+S with the recent-file list.
#include "WindowRig.h"

#include "console/RecentFileList.h"
#include "console/ui/AboutBox.h"
#include "instrument/ui/DiagnosticsDialog.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.startConnected());
        rig.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.window()));
    }
    void press(int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(&rig.view(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }

    WindowRig rig;
};

TEST_F(Dialogs, ControlAltDShowsTheDiagnosticsWithTheTicksTexts)
{
    DiagnosticsDialog* dialog = rig.program->dialogs().diagnostics();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &rig.window());
    EXPECT_EQ(dialog->windowTitle(), "Dialog");
    EXPECT_EQ(dialog->text(2), "Relay state: N/A");

    press(Qt::Key_D, Qt::ControlModifier);
    press(Qt::Key_D, Qt::AltModifier);
    EXPECT_FALSE(dialog->isVisible());
    press(Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(dialog->isVisible());

    // The tick refreshes the texts once a second while the dialog is shown.
    rig.advance(1000);
    EXPECT_EQ(dialog->text(2), "Relay state reported: Open (0)");
    // Without a data system the run signal is always on.
    EXPECT_EQ(dialog->text(3), "HPLC Run Signal: 1");
    EXPECT_TRUE(dialog->text(0).startsWith("ChemStation DDE Status: "));
    EXPECT_TRUE(dialog->text(1).startsWith("ChemStation Connection State: "));
    EXPECT_TRUE(dialog->text(4).startsWith("HPLC State Enum: "));
    EXPECT_TRUE(dialog->text(5).startsWith("ChemStation DDE Name: "));
    rig.sim().setRemoteInput(true);
    rig.advance(2000);
    EXPECT_EQ(dialog->text(2), "Relay state reported: Closed (1)");

    // Close hides it; the texts then stand still.
    QPushButton* close = dialog->findChild<QPushButton*>("closeButton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    rig.sim().setRemoteInput(false);
    rig.advance(2000);
    EXPECT_EQ(dialog->text(2), "Relay state reported: Closed (1)");
    // The pressure-test button opens the results dialog with sample results, over the main window.
    PressureTestResultsDialog* results = rig.program->dialogs().pressureTestDialog();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->parentWidget(), &rig.window());
    EXPECT_FALSE(results->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton*>("pressureTestButton"), Qt::LeftButton);
    EXPECT_TRUE(results->isVisible());
}

TEST_F(Dialogs, AboutBoxShowsTheProgramAndTheInstrument)
{
    QStringList lines;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        for (int i = 0; i < 5; ++i)
            lines << box->line(i);
        box->grab().save(qEnvironmentVariable("VEXA_BUILD_DIR", QDir::currentPath()) + "/about-box.png");
        box->accept();
    });
    rig.log.lines.clear();
    ASSERT_TRUE(rig.choose(MenuId::About));
    EXPECT_EQ(caption, "About ZKV7100");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "VexaZKV, Version 1.0.0");
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], "Instrument Serial Number: SIM7100-0001");
    EXPECT_EQ(lines[3], "Instrument Firmware version: 3.12");
    EXPECT_EQ(lines[4], "Instrument Screen Firmware version: 1.4");
    EXPECT_TRUE(rig.log.lines.isEmpty());

    // Before the instrument reported them.
    CQuellantAPI& model = rig.app().quellantAPI;
    model.FirmwareVersion = {0, 0};
    model.ScreenFirmwareVersion = {0, 0};
    model.SerialNumber = "N/A";
    EXPECT_EQ(AboutBox::serialNumberLine(model), "Instrument Serial Number: N/A");
    EXPECT_EQ(AboutBox::firmwareLine(model), "Instrument Firmware version: N/A");
    EXPECT_EQ(AboutBox::screenFirmwareLine(model), "Instrument Screen Firmware version: N/A");
    // Major and minor in their order; a zero minor alone is still a version.
    model.FirmwareVersion = {2, 0};
    model.ScreenFirmwareVersion = {7, 0};
    EXPECT_EQ(AboutBox::firmwareLine(model), "Instrument Firmware version: 2.0");
    EXPECT_EQ(AboutBox::screenFirmwareLine(model), "Instrument Screen Firmware version: 0.7");
}

TEST_F(Dialogs, ControlPPrintsOneBlankPage)
{
    rig.printDialogs.expectCancel();
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(rig.printDialogs.opened(), 1);

    const QString pdf = rig.env.root() + "/page.pdf";
    rig.printDialogs.expectPrintToPdf(pdf);
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(rig.printDialogs.opened(), 2);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).trimmed().isEmpty());
}

// Ctrl+S writes an empty file and Ctrl+P can write a PDF file: neither goes through a link another
// user made to one of the operator's files, which would otherwise be emptied or replaced.
TEST_F(Dialogs, ControlSAndControlPRefuseAnotherUsersLink)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    const QString note = rig.env.root() + "/home/note.txt";
    writeFile(note, "the operator's note");
    const QString shared = rig.env.root() + "/shared";
    QDir().mkpath(shared);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString document = shared + "/notes.zkv";
    const QString pdf = shared + "/page.pdf";
    ASSERT_TRUE(makeStrangersLink(note, document));
    ASSERT_TRUE(makeStrangersLink(note, pdf));
    rig.env.messageBoxes.clear(); // the start-up's box
    const QString refusal = " is a symbolic link that belongs to another user (nobody), and every user can write to the "
                            "folder " + QDir::cleanPath(shared) + " that holds it (mode 0777), so the link is not "
                            "followed: someone else could have made it lead the file onto any file of yours.";

    const QString title = rig.window().windowTitle();
    rig.env.fileDialogs.nextResult(document);
    rig.env.messageBoxes.expect("Failed to save document.", MbAnswer::Ok);
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(rig.env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(rig.env.messageBoxes.shown()[0].text,
              "Failed to save document.\n" + document + "\n\n" + QDir::cleanPath(document) + refusal);
    EXPECT_EQ(rig.window().windowTitle(), title);

    rig.printDialogs.expectPrintToPdf(pdf);
    rig.env.messageBoxes.expect("The page could not be printed to " + pdf, MbAnswer::Ok);
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(rig.env.messageBoxes.shown().size(), 2u);
    EXPECT_EQ(rig.env.messageBoxes.shown()[1].text,
              "The page could not be printed to " + pdf + ".\n\n" + QDir::cleanPath(pdf) + refusal);
    EXPECT_EQ(rig.env.messageBoxes.shown()[1].caption, "Error");

    EXPECT_EQ(readFile(note), "the operator's note");
    EXPECT_TRUE(QFileInfo(document).isSymLink());
    EXPECT_TRUE(QFileInfo(pdf).isSymLink());
}

TEST_F(Dialogs, DocumentCommandsNameTheWindowAndKeepTheRecentFiles)
{
    const QString opened = rig.env.root() + "/notes.zkv";
    {
        QFile file(opened);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    // Ctrl+O: the file becomes the document's name, nothing is read or written.
    rig.env.fileDialogs.nextResult(opened);
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(rig.window().windowTitle(), "notes.zkv - ZKV7100");
    RecentFileList recent(&rig.env.registry);
    EXPECT_EQ(recent.Entries(), QStringList({opened}));

    // Ctrl+S asks where to save even for an opened document; cancelling leaves the file alone.
    rig.env.fileDialogs.nextResult(std::nullopt);
    press(Qt::Key_S, Qt::ControlModifier);
    QFile check(opened);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("keep me"));
    check.close();

    // Saving elsewhere writes an empty file and puts it first in the list.
    const QString saved = rig.env.root() + "/empty.zkv";
    rig.env.fileDialogs.nextResult(saved);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(QFileInfo(saved).size(), 0);
    EXPECT_EQ(rig.window().windowTitle(), "empty.zkv - ZKV7100");
    EXPECT_EQ(recent.Entries(), QStringList({saved, opened}));
    EXPECT_EQ(rig.env.fileDialogs.captions, QStringList({"Open", "Save As", "Save As"}));

    // Ctrl+N: a new untitled document.
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(rig.window().windowTitle(), "Untitled - ZKV7100");
    // A file that cannot be read is refused with a box.
    rig.env.fileDialogs.nextResult(rig.env.root() + "/missing.zkv");
    rig.env.messageBoxes.expect("Failed to open document.", MbAnswer::Ok);
    press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(rig.window().windowTitle(), "Untitled - ZKV7100");
    EXPECT_EQ(rig.env.messageBoxes.pending(), 0);
}

TEST(RecentFiles, KeepsFourNewestFirstWithoutRepeats)
{
    TestEnvironment env;
    RecentFileList recent(&env.registry);
    EXPECT_TRUE(recent.Entries().isEmpty());
    for (const char* path : {"/a", "/b", "/c", "/d", "/e"})
        ASSERT_TRUE(recent.Add(path));
    EXPECT_EQ(recent.Entries(), QStringList({"/e", "/d", "/c", "/b"}));
    ASSERT_TRUE(recent.Add("/C"));
    EXPECT_EQ(recent.Entries(), QStringList({"/C", "/e", "/d", "/b"}));
}

}

namespace {

TEST(ErrorList, TheMonitorShowsItsListOverTheMainWindow)
{
    WindowRig rig;
    ASSERT_TRUE(rig.startConnected());
    ErrorListDialog* list = rig.program->dialogs().errorListDialog();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), &rig.window());
    EXPECT_EQ(rig.app().dialogs.errorListWindow(), list);
    EXPECT_FALSE(list->isVisible());

    // Pump 1's pressure climbs too high: the monitor opens the list and shows its alarm on the band.
    rig.sim().pump(0).setPressure(495.0);
    ASSERT_TRUE(rig.advanceUntil([&] { return list->isVisible(); }, 10000));
    EXPECT_TRUE(list->listText().startsWith("High Pressure on Pump1")) << list->listText().toStdString();
    rig.advance(1000);
    EXPECT_EQ(rig.app().screenInstrument.bannerText, "HIGH PRESSURE ON PUMP1");
    EXPECT_EQ(rig.view().backBuffer().pixelColor(8, 352), QColor(0, 0, 255));
    // Just below the scale: all five segments of pump 1's gauge lit blue.
    EXPECT_EQ(rig.view().backBuffer().pixelColor(90 + 6, 220 + 60), QColor(51, 153, 255));
    rig.saveScreenshot("window-alarm.png");
}

}
