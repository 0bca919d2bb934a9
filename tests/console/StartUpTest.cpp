// Start-up of the headless program on the simulated instrument: the order of the hidden dialogs and of
// what their creation does, the window, the settings' title, and the log header filled from the
// instrument and the run engine.
#include "ConsoleRig.h"
#include "Version.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(StartUp, CreatesTheDialogsInOrderAndConnects)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.dialogs.created, std::vector<HiddenDialog>(HiddenDialogOrder.begin(), HiddenDialogOrder.end()));
    EXPECT_EQ(rig.window.shows, 1);
    EXPECT_EQ(rig.window.focusTaken, 1);
    EXPECT_TRUE(rig.program().bRunning);
    EXPECT_EQ(rig.frame().eOperatoinMode, omNotConnected);
    EXPECT_EQ(rig.frame().StatusBar.text(0), "INITIALIZING");
    EXPECT_TRUE(rig.frame().StatusBar.text(1).isEmpty());
    EXPECT_EQ(rig.frame().StatusBar.text(2), "Method: NOT LOADED");
    EXPECT_EQ(rig.frame().StatusBar.text(3), "Sequence: NOT LOADED");
    EXPECT_EQ(rig.frame().pScreenInstrument, &rig.screen());
    ASSERT_TRUE(rig.runUntilMode(omReady, 15));
    EXPECT_EQ(rig.screen().bannerText, "INSTRUMENT CONNECTED AND READY");
}

TEST(StartUp, TheSettingsAreLoadedAndTitleTheWindowBeforeTheLogOpens)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.window.title, "VexaZKV");
    EXPECT_EQ(rig.program().windowTitle(), "VexaZKV");
    EXPECT_EQ(rig.program().log.state(), CLogFile::Open);
    // The settings' complaint about a fresh registry came before the log file was open: it is lost
    // from the file, as on the instrument PC.
    QFile file(rig.program().log.logFilePath(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains("Problem with reading from Registry!"));
    // Saving a label retitles the window through the settings' peers.
    rig.program().configuration.InstrumentLabel = "Bench 2";
    rig.program().configuration.setRegistryValues();
    EXPECT_EQ(rig.window.title, "VexaZKV: Bench 2");
    EXPECT_TRUE(rig.model().bConfigurationChanged);
}

TEST(StartUp, ThePeersOfTheSettingsAreTheInstrumentAndTheRunEngine)
{
    ConsoleRig rig(true);
    EXPECT_EQ(rig.program().configuration.GetInstrumentSerialNumber(), "N/A");
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.model().bOnePumpSystem; }, 5000));
    EXPECT_EQ(rig.program().configuration.GetInstrumentSerialNumber(), "SIM7100-0001");
    EXPECT_TRUE(rig.program().configuration.IsOnePumpSystem());
}

TEST(StartUp, ANewLogFileHeaderShowsTheInstrumentAndTheCurrentRecords)
{
    ConsoleRig rig;
    rig.sim().setFirmwareVersion(4, 7);
    rig.sim().setDisplayFirmwareVersion(2, 5);
    rig.env.clock.setLocal(2026, 6, 15, 23, 59, 0);
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.model().bCommunicating() && rig.model().SerialNumber != "N/A"; },
                                 10000));
    rig.ticks(2);
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));
    // The first line after midnight starts a new file with its header.
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.program().log.logFileDate().day == 16; }, 120000));
    QFile file(rig.program().log.logFilePath(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("00:00:"));
    EXPECT_TRUE(text.contains("\nInstrument S/N: SIM7100-0001\n")) << text.left(600).toStdString();
    EXPECT_TRUE(text.contains("\nFW version: 4.7\n"));
    EXPECT_TRUE(text.contains("\nScreen FW version: 2.5\n"));
    EXPECT_TRUE(text.contains("\nOne pump system: false\n"));
    EXPECT_TRUE(text.contains("\nCurrent Sequence: SEQ-A\n"));
    EXPECT_TRUE(text.contains("\nCurrent Method:   M1\n"));
}

// The configuration dialog's creation reads the version texts that the About box and the log print.
TEST(StartUp, TheConfigurationsCreationTakesTheVersionTexts)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.program().configuration.ProductVersion, VersionInfo::productVersion);
    EXPECT_EQ(rig.program().configuration.ProductName, VersionInfo::productName);
    EXPECT_EQ(rig.program().configuration.LegalNotice, VersionInfo::legalNotice);
}

} // namespace

namespace {

// Every file below the folder, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

TEST(StartUp, ASecondInstanceOfTheSameUserIsRefusedBeforeItTouchesAFile)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.program().log.Log("first instance running");
    const QStringList before = filesBelow(rig.env.root());
    QFile logFile(rig.program().log.logFilePath(0));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray logBefore = logFile.readAll();
    logFile.close();

    rig.boxes().expect("already running", MbAnswer::Ok);
    NoDialogs none;
    {
        CZKV7100App second(rig.env.services, none);
        EXPECT_FALSE(second.InitInstance());
        EXPECT_FALSE(second.bRunning);
        second.log.Log("second instance must not write");
        second.journal.JournalWriteLine("second instance must not write");
    }
    ASSERT_FALSE(rig.boxes().shown().empty());
    EXPECT_EQ(rig.boxes().shown().back().caption, "Error");
    EXPECT_EQ(rig.boxes().pending(), 0);
    EXPECT_EQ(filesBelow(rig.env.root()), before);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(logFile.readAll(), logBefore);
}

} // namespace
