// The settings object against a real registry file: defaults, fallbacks, save and load, number
// parsing with the user's decimal separator, and the OpenLab hand-shake with an outside process.
#include "platform/RegKey.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/ConfigurationPageValues.h"
#include "records/ConfigurationPeers.h"
#include "support/DamagedDatabase.h"
#include "support/FakeConfigurationPeers.h"
#include "support/SettingsKey.h"
#include "support/LogCapture.h"
#include "support/StrangersLinks.h"
#include "support/TestEnvironment.h"
#include "support/VexaReg.h"
#include "Version.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The key the settings are read from and saved to, which is also the default InstrumentKeyPath and
// the key the outside agent writes its OpenLab values under.
const QString instrumentKey = "Software\\KelstromLabs\\Vexa\\Instrument";

using FakePeers = FakeConfigurationPeers;

// The settings object and the log refer to each other, as they do in the application object.
struct SettingsObjects {
    // Members are built in declaration order, so configuration receives its reference to log
    // before log itself is constructed.
    explicit SettingsObjects(const PlatformServices& services) : configuration(services, log), log(services, configuration) {}
    CConfiguration configuration;
    CLogFile log;
};

// Each test starts on an empty registry file, with the fake peers attached, so title and change
// notifications are recorded in `peers`.
struct ConfigurationTest : ::testing::Test {
    ConfigurationTest() { configuration.setPeers(&peers); }

    // REG_SZ by default; a test passes REG_EXPAND_SZ to show that both string types are read as
    // text.
    void setText(const QString& name, const QString& value, DWORD type = REG_SZ)
    {
        setSettingText(env.registry, name, value, type);
    }
    void setDword(const QString& name, DWORD value) { setSettingDword(env.registry, name, value); }
    // Gives the value with its type, such as "sz:Waters" or "dword:30"; "<absent>" means the key
    // is there but the value is not, and "<no key>" means the key itself is missing.
    QString stored(const QString& name) { return storedSetting(env.registry, name); }

    // env is declared first because objects is built from env.services, and logLines comes after
    // objects so it can attach to the log.
    TestEnvironment env;
    SettingsObjects objects {env.services};
    CConfiguration& configuration = objects.configuration;
    CLogFile& log = objects.log;
    LogCapture logLines {log};
    FakePeers peers;
};

TEST_F(ConfigurationTest, LoadingAnEmptyRegistryGivesEveryDefault)
{
    // The box is answered with Cancel; the read still returns true and every field keeps its
    // default.
    env.messageBoxes.expect("Error: Problem with reading from Registry!", MbAnswer::Cancel);
    EXPECT_TRUE(configuration.getRegistryValues());

    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "ERROR!");
    EXPECT_EQ(env.messageBoxes.shown()[0].buttons, MbButtons::OkCancel);
    EXPECT_TRUE(logLines.contains("ERROR: CConfiguration::getRegistryValues: Problem with reading from Registry!"));
    EXPECT_EQ(configuration.HPLCType, "No Connection to HPLC");
    EXPECT_EQ(configuration.eHPLCType, 6);
    EXPECT_EQ(configuration.ChemInstance, "1");
    EXPECT_EQ(configuration.ReactorVolume, "0.5");
    EXPECT_EQ(configuration.PressureUnits, "psi");
    EXPECT_EQ(configuration.bPressureInBar, 0);
    EXPECT_EQ(configuration.InstrumentLabel, "");
    EXPECT_EQ(configuration.RefillSpeed, 70.0f);
    EXPECT_EQ(configuration.VendorID, 0x1209u);
    EXPECT_EQ(configuration.JournalPath, env.root() + "/Desktop/");
    EXPECT_FALSE(configuration.KeepJournal);
    EXPECT_FALSE(configuration.ForceOnePumpSystem);
    EXPECT_EQ(configuration.RecirculationFan, 0);
    EXPECT_EQ(configuration.ConnectionType, 3);
    EXPECT_EQ(configuration.UsbDevice, "N/A");
    EXPECT_EQ(configuration.PumpVolume, 70);
    EXPECT_EQ(configuration.PressureScale, 500);
    EXPECT_EQ(configuration.InstrumentKeyPath, instrumentKey);
    EXPECT_EQ(configuration.DecimalSeparator, ".");
    // Without a label the title is the bare product name; with one it becomes "VexaZKV: <label>",
    // as the next test shows.
    EXPECT_EQ(peers.titles, QStringList {"VexaZKV"});
}

TEST_F(ConfigurationTest, StoredSettingsAreRead)
{
    setText("HPLCType", "Agilent OpenLab");
    setText("ChemInstance", "3");
    // Stored as REG_EXPAND_SZ and with a comma, the volume is still kept exactly as the text it
    // was.
    setText("ReactorVolume", "1,0", REG_EXPAND_SZ);
    setText("PressureUnits", "BAR");
    setText("InstrumentLabel", "Lab 2");
    setDword("RefillSpeed", 50);
    setDword("VendorID", 0x04D8);
    setText("JournalPath", "/data/journal/");
    setDword("KeepJournal", 1);
    // Any nonzero DWORD counts as true, here 5.
    setDword("ForceOnePumpSystem", 5);
    setDword("RecirculationFan", 2);

    EXPECT_TRUE(configuration.getRegistryValues());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(configuration.HPLCType, "Agilent OpenLab");
    EXPECT_EQ(configuration.eHPLCType, 1);
    EXPECT_EQ(configuration.ChemInstance, "3");
    EXPECT_EQ(configuration.ReactorVolume, "1,0");
    EXPECT_EQ(configuration.PressureUnits, "BAR");
    EXPECT_EQ(configuration.bPressureInBar, 1);
    EXPECT_EQ(configuration.RefillSpeed, 50.0f) << "used as stored until the next save";
    EXPECT_EQ(configuration.VendorID, 0x04D8u);
    EXPECT_EQ(configuration.JournalPath, "/data/journal/");
    EXPECT_TRUE(configuration.KeepJournal);
    EXPECT_TRUE(configuration.ForceOnePumpSystem);
    EXPECT_EQ(configuration.RecirculationFan, 2);
    EXPECT_FALSE(logLines.contains("Using default VendirID value."));
    EXPECT_EQ(peers.titles, QStringList {"VexaZKV: Lab 2"});
}

// Each value here is either of the wrong registry type (a DWORD where text is read, or text where
// a DWORD is read) or 200 characters long.
TEST_F(ConfigurationTest, AbsentWrongTypeOrTooLongValuesTakeTheirFallbacks)
{
    const QString tooLong(200, 'x');
    setText("HPLCType", "agilent chemstation");
    setDword("ChemInstance", 2);
    setText("ReactorVolume", tooLong);
    // "BAR" and "bar" both select bar, but the trailing blank makes this one fall back to psi.
    setText("PressureUnits", "bar ");
    setText("InstrumentLabel", tooLong);
    setText("RefillSpeed", "30");
    // A VendorID stored as text gives the default, and its fallback is logged exactly once.
    setText("VendorID", "0x04D8");
    setText("JournalPath", tooLong);
    setText("KeepJournal", "1");

    EXPECT_TRUE(configuration.getRegistryValues());
    EXPECT_EQ(configuration.HPLCType, "agilent chemstation");
    EXPECT_EQ(configuration.eHPLCType, 6) << "the names compare with case";
    EXPECT_EQ(configuration.ChemInstance, "1");
    EXPECT_EQ(configuration.ReactorVolume, "0.5");
    EXPECT_EQ(configuration.bPressureInBar, 0) << "a trailing blank is not bar";
    EXPECT_EQ(configuration.InstrumentLabel, "");
    EXPECT_EQ(configuration.RefillSpeed, 70.0f);
    EXPECT_EQ(configuration.VendorID, 0x1209u);
    EXPECT_EQ(logLines.count("Using default VendirID value."), 1);
    EXPECT_EQ(configuration.JournalPath, env.root() + "/Desktop/");
    EXPECT_FALSE(configuration.KeepJournal);
    EXPECT_EQ(peers.titles, QStringList {"VexaZKV"});
}

TEST_F(ConfigurationTest, TheFirstSaveCreatesTheKeyAndStoresEverything)
{
    configuration.HPLCType = "Waters";
    configuration.ChemInstance = "2";
    configuration.ReactorVolume = "0,75";
    configuration.PressureUnits = "bar";
    configuration.InstrumentLabel = QString::fromUtf8("Säule Nord");
    // Saved as dword:30 and read back as 30.0: the fraction is cut off, not rounded.
    configuration.RefillSpeed = 30.9f;
    configuration.KeepJournal = true;
    configuration.JournalPath = "/srv/journal/";

    EXPECT_TRUE(configuration.setRegistryValues());
    EXPECT_TRUE(env.messageBoxes.shown().empty()) << "a fresh installation is no error";

    // A save writes eight values; VendorID, ForceOnePumpSystem and RecirculationFan are read but
    // never written.
    const std::pair<const char*, QString> expected[] = {
        {"HPLCType", "sz:Waters"},
        {"ChemInstance", "sz:2"},
        {"ReactorVolume", "sz:0,75"},
        {"PressureUnits", "sz:bar"},
        {"InstrumentLabel", QString::fromUtf8("sz:Säule Nord")},
        {"RefillSpeed", "dword:30"},
        {"KeepJournal", "dword:1"},
        {"JournalPath", "sz:/srv/journal/"},
        {"VendorID", "<absent>"},
        {"ForceOnePumpSystem", "<absent>"},
        {"RecirculationFan", "<absent>"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(stored(name), value) << name;
    // One save sends one change notification.
    EXPECT_EQ(peers.changes, 1);
    EXPECT_EQ(peers.titles, QStringList {QString::fromUtf8("VexaZKV: Säule Nord")});
    EXPECT_TRUE(logLines.contains(QString::fromUtf8(
        "CConfiguration::setRegistryValues: configuration saved! HPLCType:Waters; ChemInstance:2; "
        "ReactorVolume:0,75; PressureUnits:bar; InstrumentLabel:Säule Nord; RefillSpeed:30; KeepJournal:1; "
        "JournalPath:/srv/journal/")));
    // The first save on a fresh installation is no failure, and its INFO line says so in words.
    EXPECT_EQ(logLines.lines.filter("INFO: CConfiguration::setRegistryValues:"),
              QStringList {"INFO: CConfiguration::setRegistryValues: no settings were stored yet; the settings key "
                           "was created for them"});

    // What was saved loads back into a new settings object.
    CConfiguration again(env.services, log);
    again.getRegistryValues();
    EXPECT_EQ(again.HPLCType, "Waters");
    // Reading "Waters" back gives index 4, the same index HplcTypeIndexByExactName expects.
    EXPECT_EQ(again.eHPLCType, 4);
    EXPECT_EQ(again.ReactorVolume, "0,75");
    EXPECT_EQ(again.bPressureInBar, 1);
    EXPECT_EQ(again.InstrumentLabel, QString::fromUtf8("Säule Nord"));
    EXPECT_EQ(again.RefillSpeed, 30.0f);
    EXPECT_TRUE(again.KeepJournal);
    EXPECT_EQ(again.JournalPath, "/srv/journal/");

    // The second save finds the key and logs no INFO line.
    EXPECT_TRUE(configuration.setRegistryValues());
    // The key now exists, so the count of INFO lines is still the one from the first save.
    EXPECT_TRUE(logLines.lines.filter("INFO: CConfiguration::setRegistryValues:").size() == 1);
}

// A damaged settings database is no first start: the box and the log say which file SQLite cannot read
// and why, the program runs on its defaults, and the file is kept as it is, also by a later Save.
TEST_F(ConfigurationTest, ADamagedDatabaseIsNamedWithItsReasonAndKeptAsItIs)
{
    // One filled database is written, and each kind of damage is made from its bytes.
    const QByteArray good = writeFilledDatabase(env.root() + "/good.sqlite");
    for (const DatabaseDamage& d : databaseDamages()) {
        SCOPED_TRACE(d.name);
        // The damaged bytes are kept to show at the end that neither the read nor the save changed
        // the file.
        const auto [file, damaged] = writeDamagedDatabase(env.root(), d, good);
        RegistryDatabase registry(file);
        // Only the registry pointer of a copy of the services is swapped, so just this settings
        // object uses the damaged file.
        PlatformServices services = env.services;
        services.registry = &registry;
        SettingsObjects settings(services);
        LogCapture lines(settings.log);
        const QString problem = QString("Problem with reading from Registry!\nThe settings database %1 cannot be "
                                        "read: %2.\nThe program runs on its default settings, and the file is kept "
                                        "as it is.")
                                    .arg(file, d.reason);
        env.messageBoxes.expect("Error: " + problem, MbAnswer::Ok);
        EXPECT_TRUE(settings.configuration.getRegistryValues());
        ASSERT_EQ(env.messageBoxes.pending(), 0);
        EXPECT_EQ(env.messageBoxes.shown().back().text, "Error: " + problem);
        EXPECT_EQ(env.messageBoxes.shown().back().caption, "ERROR!");
        const QString line = "ERROR: CConfiguration::getRegistryValues: " + problem;
        // The log holds exactly one line: the box text with each newline replaced by a space.
        EXPECT_EQ(lines.lines, QStringList {QString(line).replace('\n', ' ')});
        EXPECT_EQ(settings.configuration.HPLCType, "No Connection to HPLC") << "the defaults, not the stored Waters";
        EXPECT_EQ(settings.configuration.JournalPath, env.root() + "/Desktop/");

        // A Save cannot write and says so with its own box.
        env.messageBoxes.expect("Error: Problem with writing to Registry!", MbAnswer::Ok);
        EXPECT_TRUE(settings.configuration.setRegistryValues());
        EXPECT_EQ(env.messageBoxes.pending(), 0);
        EXPECT_TRUE(lines.contains("ERROR: CConfiguration::setRegistryValues: Problem with writing to Registry!"));
        // The comparison is byte for byte.
        EXPECT_TRUE(readFile(file) == damaged) << "the damaged file is not touched";
    }
}

// Settings in a folder another user made or can write are theirs to read and to change: the program
// says which folder and why, runs on its defaults, and neither a Save nor a method goes there.
TEST_F(ConfigurationTest, ASettingsFolderOtherUsersCanWriteIsNotUsed)
{
    const QString top = env.root() + "/shared-config";
    const QString file = top + "/KelstromLabs/registry.sqlite";
    {
        RegistryDatabase theirs(file);
        setSettingText(theirs, "KeepJournal", "0");
        setSettingText(theirs, "JournalPath", "/the/co-users/folder/");
    }
    const QByteArray bytes = readFile(file);
    // Mode 0777 lets every user write the folder, and that is the condition the refusal below
    // names.
    ASSERT_EQ(::chmod(QFile::encodeName(top + "/KelstromLabs").constData(), 0777), 0);
    RegistryDatabase registry(file, RegistryDatabase::DefaultBusyTimeoutMs, top);
    PlatformServices services = env.services;
    services.registry = &registry;
    SettingsObjects settings(services);
    LogCapture lines(settings.log);
    const QString problem = "Problem with reading from Registry!\nThe settings database " + file
                            + " is not used: every user can write to the folder " + top
                            + "/KelstromLabs (mode 0777). Another user could read or change your settings, methods "
                              "and sequences there.\nThe program runs on its default settings and stores nothing "
                              "there. Keep the settings in a folder of your own that only you can write "
                              "(XDG_CONFIG_HOME, by default ~/.config), then start VexaZKV again.";
    env.messageBoxes.expect("Error: " + problem, MbAnswer::Ok);
    EXPECT_TRUE(settings.configuration.getRegistryValues());
    ASSERT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(env.messageBoxes.shown().back().caption, "ERROR!");
    EXPECT_EQ(lines.lines, QStringList {"ERROR: CConfiguration::getRegistryValues: " + QString(problem).replace('\n', ' ')});
    EXPECT_EQ(settings.configuration.JournalPath, env.root() + "/Desktop/") << "the defaults, not the stored folder";

    // The save cannot write either, and the file's bytes are unchanged afterwards.
    env.messageBoxes.expect("Error: Problem with writing to Registry!", MbAnswer::Ok);
    EXPECT_TRUE(settings.configuration.setRegistryValues());
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(readFile(file), bytes) << "nothing is written there";
}

// A settings folder that cannot be reached or made is told in the box and the log with the reason the
// walk to it gives, naming the folder: one that cannot be looked at, one that cannot be made (the
// system's own folder /proc takes no new folder), and another user's link on the way in a folder others
// can write too, with its owner and that folder, which keeps the database from being used at all. A
// folder of the operator's that is there but takes no file (a read-only home; a folder of the system's
// for root, who may write any other) has no database to be read or kept: it cannot be made.
TEST_F(ConfigurationTest, ASettingsFolderThatCannotBeReachedOrMadeIsToldWithTheWalksReason)
{
    // A plain file named "plain", so a path through it meets a file where a folder should be.
    writeFile(env.root() + "/plain", "x");
    const QString open = env.root() + "/open";
    ASSERT_TRUE(QDir().mkpath(open));
    // A folder every user can write, which is where another user's link is refused.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(env.root() + "/elsewhere"));
    const QString readOnly = env.root() + "/read-only home/.config";
    ASSERT_TRUE(QDir().mkpath(readOnly + "/KelstromLabs"));
    // Mode 0500 takes away write permission from the owner; root writes anyway, so this case is
    // skipped for root.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly + "/KelstromLabs").constData(), 0500), 0);
    // The process's own /proc folder exists, but no file can be made in it.
    const QString ownProcess = QString("/proc/%1").arg(::getpid());
    // No file is there to be read or kept.
    const QString cannotBeMade = " does not exist and cannot be made: %1.\nThe program runs on its default settings.";
    const QString notUsed = " is not used: %1. Another user could read or change your settings, methods and sequences "
                            "there.\nThe program runs on its default settings and stores nothing there. Keep the "
                            "settings in a folder of your own that only you can write (XDG_CONFIG_HOME, by default "
                            "~/.config), then start VexaZKV again.";
    // needsRoot, folder and needsOtherThanRoot have defaults, so each case gives only the fields
    // where it differs.
    const struct {
        const char* what;
        QString top;
        QString told; // after the database's name
        bool needsRoot = false;
        QString folder = {}; // the database's; top/KelstromLabs when empty
        bool needsOtherThanRoot = false;
    } cases[] = {
        {"a file where a folder is to be", env.root() + "/plain/config",
         cannotBeMade.arg("the folder " + env.root() + "/plain/config cannot be looked at: Not a directory")},
        {"a folder that cannot be made", "/proc/vexa-config",
         cannotBeMade.arg("the folder /proc/vexa-config does not exist, and it could not be made: No such file or "
                          "directory")},
        {"another user's link on the way", open + "/link/config",
         notUsed.arg(open + "/link is a symbolic link that belongs to another user (nobody), and every user can write "
                            "to the folder " + open + " that holds it (mode 0777), so the link is not followed: someone "
                            "else could have made it lead the file onto any file of yours"),
         true},
        {"a folder without write permission", readOnly,
         cannotBeMade.arg("cannot create " + readOnly + "/KelstromLabs/registry.sqlite: Permission denied"), false, {},
         true},
        {"a folder of the system's that takes no file", ownProcess,
         cannotBeMade.arg("cannot create " + ownProcess + "/registry.sqlite: No such file or directory"), false,
         ownProcess},
    };
    // The link is made only when the process can give it to another user; otherwise the case that
    // needs it is skipped below.
    if (canGiveLinksAway()) {
        ASSERT_TRUE(makeStrangersLink(env.root() + "/elsewhere", open + "/link"));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.needsRoot && !canGiveLinksAway()) || (c.needsOtherThanRoot && ::geteuid() == 0))
            continue;
        // For example, the top "/proc/vexa-config" gives
        // "/proc/vexa-config/KelstromLabs/registry.sqlite", and the ownProcess case, which gives
        // its own folder, gives "/proc/<pid>/registry.sqlite".
        const QString file = (c.folder.isEmpty() ? c.top + "/KelstromLabs" : c.folder) + "/registry.sqlite";
        RegistryDatabase registry(file, RegistryDatabase::DefaultBusyTimeoutMs, c.top);
        PlatformServices services = env.services;
        services.registry = &registry;
        SettingsObjects settings(services);
        LogCapture lines(settings.log);
        const QString problem = "Problem with reading from Registry!\nThe settings database " + file + c.told;
        env.messageBoxes.expect("Error: " + problem, MbAnswer::Ok);
        EXPECT_TRUE(settings.configuration.getRegistryValues());
        ASSERT_EQ(env.messageBoxes.pending(), 0);
        EXPECT_EQ(lines.lines, QStringList {"ERROR: CConfiguration::getRegistryValues: " + QString(problem).replace('\n', ' ')});
    }
    // Checked after every case, including when the link case was skipped; nothing may appear in
    // the folder the link points to.
    EXPECT_EQ(QDir(env.root() + "/elsewhere").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList {}) << "nothing is made behind the link";
}

TEST_F(ConfigurationTest, ASaveWhoseKeyCannotBeMadeStoresNothingAndSaysSo)
{
    // The first write of a save on an empty registry creates the key, so failing it leaves no key
    // at all.
    env.registry.failNthWrite(1);
    env.messageBoxes.expect("Error: Problem with writing to Registry!", MbAnswer::Ok);
    EXPECT_TRUE(configuration.setRegistryValues());
    EXPECT_EQ(env.messageBoxes.shown().at(0).caption, "ERROR!");
    EXPECT_TRUE(logLines.contains("ERROR: CConfiguration::setRegistryValues: Problem with writing to Registry!"));
    EXPECT_EQ(logLines.lines.filter("INFO: CConfiguration::setRegistryValues:"),
              QStringList {"INFO: CConfiguration::setRegistryValues: no settings were stored yet, and the settings "
                           "key could not be created (error 1016)"});
    // "<no key>" shows that the key was never created, so no value could be stored.
    EXPECT_EQ(stored("HPLCType"), "<no key>");
    // Nothing was stored, so the peers get neither a change nor a title.
    EXPECT_EQ(peers.changes, 0);
    EXPECT_TRUE(peers.titles.isEmpty());
}

TEST_F(ConfigurationTest, AFailedWriteIsLoggedAndTheOthersAreStillWritten)
{
    // Writing one value creates the key beforehand, so the nth failing write in the loop is the
    // nth value a save writes, HPLCType for n = 1 through JournalPath for n = 8.
    setText("HPLCType", "old");
    const char* const lines[] = {
        "Error: saving RegValue HPLCType",       "Error: while saving RegValue ChemInstance",
        "Error: saving RegValue ReactorVolume",  "Error: saving RegValue PressureUnits",
        "Error: saving RegValue InstrumentLabel", "Error: saving RegValue RefillSpeed",
        "Error: saving RegValue KeepJournal",    "Error: saving RegValue JournalPath",
    };
    const char* const names[] = {"HPLCType",        "ChemInstance", "ReactorVolume", "PressureUnits",
                                 "InstrumentLabel", "RefillSpeed",  "KeepJournal",   "JournalPath"};
    configuration.JournalPath = "/j/";
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(names[n - 1]);
        RegKey key(&env.registry);
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, instrumentKey, KEY_ALL_ACCESS), ERROR_SUCCESS);
        // All eight values are deleted before each pass, so the one whose write failed shows
        // "<absent>" instead of the value from the previous pass.
        for (const char* name : names)
            key.DeleteValue(name);
        logLines.lines.clear();
        env.registry.failNthWrite(n);
        EXPECT_TRUE(configuration.setRegistryValues());
        // Zero switches the failure off, as the heartbeat test's cases also show.
        env.registry.failNthWrite(0);
        // Exactly one error line per pass, whose expected text is matched as given in `lines`.
        EXPECT_EQ(logLines.lines.filter("Error: ").size(), 1);
        EXPECT_TRUE(logLines.contains(lines[n - 1]));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(stored(names[i]) == "<absent>", i == n - 1) << names[i];
        // The summary line is logged even though one of the writes failed.
        EXPECT_EQ(logLines.lines.filter("configuration saved!").size(), 1);
    }
    // One change notification for each of the eight saves.
    EXPECT_EQ(peers.changes, 8);
}

TEST_F(ConfigurationTest, HplcTypeIndexByExactName)
{
    // The match is exact, with case and blanks counted: "Agilent Chemstation", "Waters " and the
    // empty text all get 6, the same index as "No Connection to HPLC".
    const std::pair<const char*, int> cases[] = {
        {"Agilent ChemStation", 0}, {"Agilent OpenLab", 1}, {"Varian StarWS", 2}, {"PE TotalChrom", 3},
        {"Waters", 4},  {"Other", 5}, {"No Connection to HPLC", 6}, {"Agilent Chemstation", 6},
        {"Waters ", 6}, {"", 6},
    };
    for (const auto& [name, index] : cases)
        EXPECT_EQ(CConfiguration::GetHPLCTypeIndex(name), index) << name;
}

// The fake peers answer "ZKV-0042" and a one-pump system; with no peers the serial falls back to
// "N/A", and one pump only when ForceOnePumpSystem is set.
TEST_F(ConfigurationTest, PeerQueriesFallBackWithoutPeers)
{
    EXPECT_EQ(configuration.GetInstrumentSerialNumber(), "ZKV-0042");
    EXPECT_TRUE(configuration.IsOnePumpSystem());
    configuration.setPeers(nullptr);
    EXPECT_EQ(configuration.GetInstrumentSerialNumber(), "N/A");
    EXPECT_FALSE(configuration.IsOnePumpSystem());
    configuration.ForceOnePumpSystem = true;
    EXPECT_TRUE(configuration.IsOnePumpSystem());
    configuration.SetMainWindowTitle("x"); // goes nowhere, and does not crash
}

struct ParseCase {
    const char* text;
    float expected;
};

// Each call builds its own environment, so the settings object reads the given separator from the
// locale when it is constructed.
void checkParse(const char* separator, std::initializer_list<ParseCase> cases)
{
    TestEnvironment env;
    env.services.locale.decimalSeparator = separator;
    SettingsObjects objects(env.services);
    const CConfiguration& c = objects.configuration;
    EXPECT_EQ(c.DecimalSeparator, separator);
    for (const ParseCase& p : cases) {
        SCOPED_TRACE(std::string("\"") + p.text + "\" with " + separator);
        const float v = c.ParseSettingFloat(QString::fromUtf8(p.text));
        // Infinities are compared exactly, and finite values within a few float steps.
        if (std::isinf(p.expected))
            EXPECT_EQ(v, p.expected);
        else
            EXPECT_FLOAT_EQ(v, p.expected);
    }
}

TEST(ParseSettingFloat, WithAPointSeparator)
{
    // Leading blanks and a sign are taken, then digits around the point and an optional exponent,
    // stopping at the first other character: "  -1.5e3x" gives -1500, while "1e" and "1e+" give 1
    // because an exponent without digits is dropped. Text with no digit gives 0, as do "inf", hex
    // and a non-ASCII digit; 1e400 overflows to infinity and 1e-400 underflows to 0.
    checkParse(".", {
        {"0.5", 0.5f}, {"70", 70.0f}, {"  -1.5e3x", -1500.0f}, {"+2.", 2.0f}, {".25", 0.25f},
        {"1,5", 1.0f}, {"1.5E-2", 0.015f}, {"1e", 1.0f}, {"1e+", 1.0f}, {"2E+2", 200.0f},
        {"\t 3.0 ml", 3.0f}, {"", 0.0f}, {"abc", 0.0f}, {"e5", 0.0f}, {".", 0.0f}, {"-", 0.0f},
        {"- 1", 0.0f}, {"inf", 0.0f}, {"0x10", 0.0f}, {"1e400", INFINITY}, {"-1e39", -INFINITY},
        {"1e-400", 0.0f}, {"٣", 0.0f},
    });
}

TEST(ParseSettingFloat, WithACommaSeparator)
{
    // With a comma separator, a point ends the number: "0.5" gives 0 and "1.000,5" gives 1.
    checkParse(",", {
        {"0,5", 0.5f}, {"0.5", 0.0f}, {"-,25", -0.25f}, {"1,5e1", 15.0f}, {" 12,75", 12.75f},
        {"3,", 3.0f}, {",", 0.0f}, {"1.000,5", 1.0f}, {"", 0.0f}, {"x1", 0.0f},
    });
}

TEST_F(ConfigurationTest, IntegerParseReadsTheWholeNumberAtTheStart)
{
    // The first whole number is read and clamped to the int range: 99999999999 gives 2147483647,
    // and "1,5" and "1.5" both give 1.
    const std::pair<const char*, int> cases[] = {
        {"2", 2}, {" 12", 12}, {"1,5", 1}, {"1.5", 1}, {"-3", -3}, {"+4x", 4}, {"x", 0}, {"", 0},
        {"- 1", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"007", 7},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(configuration.ParseSettingInt(text), value) << text;
}

// Without the key, no heartbeat is counted, the caller's state text is left as it was, the reset
// counts as done, and nothing is created.
TEST_F(ConfigurationTest, OpenLabStateWithoutTheKeyCountsAsNoHeartbeat)
{
    QString state = "Run";
    bool reset = false;
    EXPECT_EQ(configuration.ReadOpenLabState(state, &reset), 0u) << "a stale Run state must not live on";
    EXPECT_EQ(state, "Run");
    EXPECT_TRUE(reset);
    EXPECT_EQ(stored("OpenLabHeartbeat"), "<no key>") << "nothing is written without the agent's key";

    setText("OpenLabInstrumentState", "Idle");
    // The state is read even when no heartbeat value exists.
    EXPECT_EQ(configuration.ReadOpenLabState(state), 0u) << "an absent heartbeat is 0";
    EXPECT_EQ(state, "Idle");
    EXPECT_EQ(stored("OpenLabHeartbeat"), "<absent>");
    // A state text of 200 characters is skipped, while the heartbeat is still read and reset in
    // the same call.
    setText("OpenLabInstrumentState", QString(200, 'R'));
    setDword("OpenLabHeartbeat", 3);
    EXPECT_EQ(configuration.ReadOpenLabState(state), 3u);
    EXPECT_EQ(state, "Idle") << "a text too long is not read";
    EXPECT_EQ(stored("OpenLabHeartbeat"), "dword:0");
}

TEST_F(ConfigurationTest, OpenLabHandShakeWithAnOutsideAgent)
{
    const QString file = env.registry.fileName();
    // The agent runs as a separate process on the same registry file, so the reset is seen from
    // outside.
    auto agent = [&](const QStringList& args) {
        const VexaRegResult r = runVexaReg(file, args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.trimmed();
    };
    agent({"set", instrumentKey, "OpenLabInstrumentState", "sz", "Run"});
    agent({"set", instrumentKey, "OpenLabHeartbeat", "dword", "5"});

    QString state;
    EXPECT_EQ(configuration.ReadOpenLabState(state), 5u);
    EXPECT_EQ(state, "Run");
    // The read that returned 5 also wrote 0, which is why the next read returns 0.
    EXPECT_EQ(agent({"get", instrumentKey, "OpenLabHeartbeat"}), "0") << "reset by the same read";
    EXPECT_EQ(configuration.ReadOpenLabState(state), 0u) << "the agent has not beaten since";

    // An agent that always writes 1: each beat is seen by one read, and only by one.
    agent({"set", instrumentKey, "OpenLabInstrumentState", "sz", "PostRun"});
    // Because each read resets the value to 0, an agent that always writes 1 is still counted once
    // per beat.
    for (int beat = 1; beat <= 3; ++beat) {
        SCOPED_TRACE(beat);
        agent({"set", instrumentKey, "OpenLabHeartbeat", "dword", "1"});
        EXPECT_EQ(configuration.ReadOpenLabState(state), 1u);
        EXPECT_EQ(state, "PostRun");
        EXPECT_EQ(agent({"get", instrumentKey, "OpenLabHeartbeat"}), "0");
        EXPECT_EQ(configuration.ReadOpenLabState(state), 0u);
    }

    // The agent's key is gone: no heartbeat, and the last state text stays with the caller.
    agent({"delete", instrumentKey});
    EXPECT_EQ(configuration.ReadOpenLabState(state), 0u);
    EXPECT_EQ(state, "PostRun");
}

TEST_F(ConfigurationTest, AFailedHeartbeatResetReportsFalseAndKeepsTheValue)
{
    setDword("OpenLabHeartbeat", 9);
    QString state;
    // `reset` starts true, so a false afterwards comes from the call itself.
    bool reset = true;
    struct Case {
        int failingWrite; // 0: none
        bool reset;
        const char* stored;
    };
    // The first write is the reset, the second the commit of the transaction.
    const Case cases[] = {{1, false, "dword:9"}, {2, false, "dword:9"}, {0, true, "dword:0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingWrite);
        env.registry.failNthWrite(c.failingWrite);
        // The value is returned even when its reset fails, and it stays stored, to be counted
        // again by the next read.
        EXPECT_EQ(configuration.ReadOpenLabState(state, &reset), 9u);
        env.registry.failNthWrite(0);
        EXPECT_EQ(reset, c.reset);
        EXPECT_EQ(stored("OpenLabHeartbeat"), c.stored);
    }
    // By now the value is 0, so no reset was needed and `reset` reports true.
    EXPECT_EQ(configuration.ReadOpenLabState(state, &reset), 0u);
    EXPECT_TRUE(reset) << "nothing needed a reset";
}

TEST_F(ConfigurationTest, ABusyRegistryCountsNoHeartbeatAndLeavesItForTheNextPoll)
{
    setText("OpenLabInstrumentState", "Run");
    setDword("OpenLabHeartbeat", 4);
    // A connection that does not wait, and another writer holding the write lock.
    RegistryDatabase impatient(env.registry.fileName(), 0);
    PlatformServices services = env.services;
    services.registry = &impatient;
    CConfiguration polling(services, log);
    RegistryDatabase writer(env.registry.fileName());
    ASSERT_EQ(writer.beginTransaction(), ERROR_SUCCESS);

    QString state;
    // While another writer holds the lock, the state is still read but the heartbeat counts as 0
    // and is not reset.
    EXPECT_EQ(polling.ReadOpenLabState(state), 0u);
    EXPECT_EQ(state, "Run") << "the state is still read";
    writer.rollbackTransaction();
    // After the lock is released the 4 is still stored, and the next poll counts it and resets it.
    EXPECT_EQ(stored("OpenLabHeartbeat"), "dword:4");
    EXPECT_EQ(polling.ReadOpenLabState(state), 4u);
    EXPECT_EQ(stored("OpenLabHeartbeat"), "dword:0");
}

TEST_F(ConfigurationTest, TheDialogsCreationTakesTheVersionTexts)
{
    // OnCreate takes the product version, name and legal notice from VersionInfo.
    configuration.OnCreate();
    EXPECT_EQ(configuration.ProductVersion, VersionInfo::productVersion);
    EXPECT_EQ(configuration.ProductName, VersionInfo::productName);
    EXPECT_EQ(configuration.LegalNotice, VersionInfo::legalNotice);
}

// The pages as the dialog shows them, and Save's copy back into the settings and the registry.
TEST_F(ConfigurationTest, PageValuesFollowTheSettingsAndSaveStoresThemBack)
{
    setText("HPLCType", "Waters");
    setText("ChemInstance", "3");
    setText("PressureUnits", "BAR");
    setDword("RefillSpeed", 50);
    setDword("KeepJournal", 1);
    configuration.getRegistryValues();

    ConfigurationPageValues pages = configuration.pageValues();
    // Waters is list entry 4, instance "3" is entry 2 (counted from zero), 50 ml/min is refill
    // choice 1, and BAR is pressure choice 1.
    EXPECT_EQ(pages.hplcTypeSelection, 4);
    EXPECT_EQ(pages.chemInstanceSelection, 2);
    EXPECT_EQ(pages.refillChoice, 1);
    EXPECT_EQ(pages.pressureChoice, 1);
    EXPECT_TRUE(pages.keepJournal);

    pages.hplcTypeSelection = 1;
    pages.chemInstanceSelection = 0;
    pages.pressureChoice = 0;
    // Refill choice 0 stores 70 ml/min, as the "dword:70" below shows.
    pages.refillChoice = 0;
    pages.instrumentLabel = "North lab";
    // The reactor volume is stored as the text given, unit and comma included.
    pages.reactorVolume = "1,25 ml";
    configuration.storePageValues(pages);
    EXPECT_EQ(configuration.eHPLCType, 1);
    EXPECT_EQ(configuration.bPressureInBar, 0);
    EXPECT_EQ(stored("HPLCType"), "sz:Agilent OpenLab");
    EXPECT_EQ(stored("ChemInstance"), "sz:1");
    EXPECT_EQ(stored("PressureUnits"), "sz:psi");
    EXPECT_EQ(stored("RefillSpeed"), "dword:70");
    EXPECT_EQ(stored("ReactorVolume"), "sz:1,25 ml");
    EXPECT_EQ(stored("InstrumentLabel"), "sz:North lab");
    EXPECT_EQ(lastOf(peers.titles), "VexaZKV: North lab");
    // One storePageValues saves once and sends a single change.
    EXPECT_EQ(peers.changes, 1);
}

// A hand-edited type or instance matches no entry, so its list shows no selection: Save keeps the
// stored text, and the HPLC monitor keeps its index, rather than storing an empty text.
TEST_F(ConfigurationTest, SaveWithoutASelectionKeepsTheStoredTexts)
{
    // The double blank matches no list entry, so the page shows no selection (-1).
    setText("HPLCType", "Agilent  ChemStation");
    setText("ChemInstance", "9");
    configuration.getRegistryValues();
    ConfigurationPageValues pages = configuration.pageValues();
    ASSERT_EQ(pages.hplcTypeSelection, -1);
    ASSERT_EQ(pages.chemInstanceSelection, -1);

    // With no selection, the stored texts are kept, and so is index 6.
    configuration.storePageValues(pages);
    EXPECT_EQ(configuration.HPLCType, "Agilent  ChemStation");
    EXPECT_EQ(configuration.eHPLCType, 6);
    EXPECT_EQ(configuration.ChemInstance, "9");
    EXPECT_EQ(stored("HPLCType"), "sz:Agilent  ChemStation");
    EXPECT_EQ(stored("ChemInstance"), "sz:9");
}

// The journal's file for a day is "Vexa_<label>_YYYYMMDD.html", 19 bytes besides the label, and a file
// name takes at most 255 bytes: a label of 236 bytes of UTF-8 is the longest a day's file can carry.
// Save refuses a longer one, which would lose every entry, and stores nothing.
TEST_F(ConfigurationTest, SaveRefusesALabelThatMakesTheJournalsFileNameTooLong)
{
    // U+1D11E is 4 bytes in UTF-8 and 2 UTF-16 units, so counting by QString length would give the
    // wrong size.
    const QString clef = QString::fromUcs4(U"\U0001D11E"); // 4 bytes, 2 UTF-16 units
    struct Case {
        const char* what;
        QString label;
        qsizetype nameBytes; // 0 when the label is accepted
    };
    // The 19 bytes besides the label are added: 118 two-byte letters are 236 bytes, giving 255,
    // which is accepted, and one more letter gives 256; 60 clefs are 240 bytes, giving 259. 78
    // three-byte letters are 234 bytes, and with "/\\" they count 236, accepted, while "x" on top
    // gives 256.
    const Case cases[] = {
        {"no label", QString(), 0},
        {"199 ASCII letters, the most the edit takes", QString(199, 'L'), 0},
        {"236 bytes in two-byte letters", QString(118, QChar(0xE9)), 0},
        {"237 bytes", QString(118, QChar(0xE9)) + "a", 256},
        {"236 bytes in four-byte letters", clef.repeated(59), 0},
        {"240 bytes in four-byte letters", clef.repeated(60), 259},
        {"three-byte letters with the characters a file name cannot hold", QString(78, QChar(0x6F22)) + "/\\", 0},
        {"three-byte letters one byte over", QString(78, QChar(0x6F22)) + "/\\x", 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigurationPageValues pages = configuration.pageValues();
        pages.instrumentLabel = c.label;
        // An empty text means the label is accepted.
        const QString refusal = configuration.saveRefusal(pages);
        if (c.nameBytes == 0) {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            continue;
        }
        // The second number is the excess, for example 259 gives "by 4 bytes".
        EXPECT_EQ(refusal, QString("The instrument label is too long for the journal: a day's journal file, "
                                   "Vexa_<label>_YYYYMMDD.html, would get a name of %1 bytes with it, and the file "
                                   "system takes at most 255 (a letter outside ASCII takes two to four bytes).\n\n"
                                   "Please, shorten the label by %2 bytes or more. Nothing was saved.")
                               .arg(c.nameBytes)
                               .arg(c.nameBytes - 255));
    }
}

// The limit Save keeps is the file system's own: with the longest label it accepts the journal writes
// the day's file, and one byte more is a name the file system does not take.
TEST_F(ConfigurationTest, TheLongestAcceptedLabelStillGivesAJournalFile)
{
    // A fixed local time gives the day's file a known YYYYMMDD.
    env.clock.setLocal(2026, 6, 15, 14, 3, 7);
    configuration.KeepJournal = true;
    configuration.JournalPath = env.root() + "/journal";
    QDir().mkpath(configuration.JournalPath);
    CDataIntegrityJournal journal(env.services, configuration, log);
    ConfigurationPageValues pages = configuration.pageValues();

    pages.instrumentLabel = QString(118, QChar(0xE9));
    ASSERT_TRUE(configuration.saveRefusal(pages).isEmpty());
    configuration.InstrumentLabel = pages.instrumentLabel;
    journal.JournalWriteLine("Software closed.");
    EXPECT_TRUE(QFile::exists(journal.JournalFilePath()));
    // 118 two-byte letters plus 19 bytes make exactly 255 bytes.
    EXPECT_EQ(QFile::encodeName(QFileInfo(journal.JournalFilePath()).fileName()).size(), 255);

    pages.instrumentLabel += "a";
    ASSERT_FALSE(configuration.saveRefusal(pages).isEmpty());
    QFile tooLong(configuration.JournalPath + "/" +
                  CDataIntegrityJournal::JournalFileName(pages.instrumentLabel, env.clock.localTime()));
    // One byte more gives a 256-byte name, which the file system refuses to open.
    EXPECT_FALSE(tooLong.open(QIODevice::WriteOnly));
}

} // namespace
