// Start-up of the headless program on the simulated instrument: the order of the hidden dialogs and of
// what their creation does, the window, the settings' title, and the log header filled from the
// instrument and the run engine.
#include "ConsoleRig.h"
#include "support/DamagedDatabase.h"
#include "Version.h"

#include <QDirIterator>
#include <sys/stat.h>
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
    // The settings' complaint about a fresh registry came before the log file was open: it waited and
    // follows the header.
    QFile file(rig.program().log.logFilePath(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\n\n10:00:00.000,ERROR: CConfiguration::getRegistryValues: Problem with reading from "
                              "Registry!\n"))
        << text.toStdString();
    // Saving a label retitles the window through the settings' peers.
    rig.program().configuration.InstrumentLabel = "Bench 2";
    rig.program().configuration.setRegistryValues();
    EXPECT_EQ(rig.window.title, "VexaZKV: Bench 2");
    EXPECT_TRUE(rig.model().bConfigurationChanged);
}

// The first search for the instrument runs before the log opens; an instrument the user may not open
// is reached by no later search, so its one line must reach the file.
TEST(StartUp, TheLinesOfTheFirstInstrumentSearchReachTheLogFile)
{
    ConsoleRig rig;
    rig.sim().setAccessDenied(true);
    ASSERT_TRUE(rig.start());
    rig.ticks(3);
    QFile file(rig.program().log.logFilePath(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const qsizetype header = text.indexOf("\n\n");
    const qsizetype registry = text.indexOf("ERROR: CConfiguration::getRegistryValues: Problem with reading from Registry!");
    const qsizetype instrument = text.indexOf("ERROR: CCommUSB::FindTheHID(): can't open the instrument at sim:instrument "
                                              "(Permission denied); install the udev rule");
    ASSERT_GT(header, 0);
    EXPECT_GT(registry, header) << text.toStdString();
    EXPECT_GT(instrument, registry) << text.toStdString();
    EXPECT_TRUE(text.contains("#main: Connection lost"));
}

// A damaged settings database at start: one box that names the file and SQLite's reason, the same
// text in the log after its header, the defaults in use and the file untouched.
TEST(StartUp, ADamagedSettingsDatabaseIsNamedInTheBoxAndTheLogAndKeptAsItIs)
{
    ScopedEnvironment simulator;
    simulator.set("VEXA_INSTRUMENT", "simulator");
    TestEnvironment env;
    const auto [file, damaged] =
        writeDamagedDatabase(env.root(), databaseDamages().at(0), writeFilledDatabase(env.root() + "/good.sqlite"));
    RegistryDatabase registry(file);
    PlatformServices services = env.services;
    services.registry = &registry;
    RecordingDialogs dialogs;
    RecordingWindow window;
    CZKV7100App app(services, dialogs);
    app.mainFrame.setWindow(&window);
    const QString detail = "The settings database " + file
                           + " cannot be read: database disk image is malformed. The program runs on its default "
                             "settings, and the file is kept as it is.";
    env.messageBoxes.expect("cannot be read: database disk image is malformed", MbAnswer::Ok);
    ASSERT_TRUE(app.InitInstance());
    app.StopTimers();
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].text,
              "Error: Problem with reading from Registry!\n" + QString(detail).replace(". The program", ".\nThe program"));
    EXPECT_EQ(app.configuration.HPLCType, "No Connection to HPLC");
    QFile log(app.log.logFilePath(0));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("\n\n10:00:00.000,ERROR: CConfiguration::getRegistryValues: Problem with reading from "
                              "Registry! " + detail.toUtf8() + "\n"))
        << text.toStdString();
    EXPECT_TRUE(readFile(file) == damaged);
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

// A data folder another user made, or that others can write, is not used: the program says which
// folder and why, and ends before it writes anything, there or anywhere else.
TEST(StartUp, ADataFolderThatIsNotTheUsersAloneEndsTheStartWithABox)
{
    TestEnvironment env;
    const QString data = env.services.paths.appData;
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0777), 0);
    const QStringList before = filesBelow(env.root());
    const QString told = "VexaZKV does not use its data folder, because every user can write to the folder " + data
                         + " (mode 0777). Another user could read your diagnostic log there, write into it, or hold "
                           "the lock that keeps a second VexaZKV off the instrument, so VexaZKV writes nothing there "
                           "and does not start.\n\nKeep the program's data in a folder of your own that only you can "
                           "write (XDG_DATA_HOME, by default ~/.local/share), then start VexaZKV again.";
    env.messageBoxes.expect(told, MbAnswer::Ok);
    NoDialogs none;
    {
        CZKV7100App app(env.services, none);
        EXPECT_FALSE(app.InitInstance());
        app.log.Log("nothing of this may be written");
    }
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].text, told);
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Error");
    EXPECT_EQ(filesBelow(env.root()), before);
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList {});
}

} // namespace
