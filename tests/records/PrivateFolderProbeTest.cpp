// The data and settings folders on a shared workstation, run by hand as the operator with
// tests/tools/private_folders_probe.sh: a co-user who made the KelstromLabs folders first, in data and
// settings folders every user can write, gets nothing of the operator's (no log line, no lock, no
// setting, no method) and feeds the program nothing of theirs; a data folder the lab group can write is
// refused as well; the operator's own folders are used. Without the script's folders it is skipped.
#include "instrument/CChemStationDDE.h"
#include "platform/RegKey.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"
#include "records/CDataIntegrityJournal.h"
#include "records/InstanceLock.h"
#include "support/RecordObjects.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace {

// Every file below a folder with the hash of its bytes, so that any change shows.
std::map<QString, QByteArray> fingerprint(const QString& root)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex();
    }
    return files;
}

TEST(PrivateFolderProbe, FoldersOfTheCoUserOrOfTheGroupAreNotUsedAndTheOperatorsOwnAre)
{
    const QString root = qEnvironmentVariable("VEXA_PROBE_FOLDERS");
    if (root.isEmpty())
        GTEST_SKIP() << "run by hand with tests/tools/private_folders_probe.sh";
    const std::map<QString, QByteArray> before = fingerprint(root + "/lab-data");
    const std::map<QString, QByteArray> configBefore = fingerprint(root + "/lab-config");

    const struct {
        const char* name;
        const char* dataHome;
        const char* refusal; // the start of the reason in the box, "" when the folder is used
    } cases[] = {
        {"the co-user's KelstromLabs in a data folder every user can write", "lab-data",
         "VexaZKV does not use its data folder, because the folder %1/lab-data belongs to another user (root), and "
         "every user can write to it (mode 0777)."},
        {"a data folder of the operator's that the lab group can write", "group-data",
         "VexaZKV does not use its data folder, because the other members of the group vexalab can write to the folder "
         "%1/group-data (mode 2775)."},
        {"the operator's own data folder", "own-data", ""},
    };
    int refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        env.services.paths.appData = root + "/" + c.dataHome;
        InstanceLock lock(env.services.paths);
        RecordObjects records(env.services);
        CLogFile& log = records.log;
        log.setInstanceLock(&lock);
        log.open();
        log.Log("a line of the operator's");
        std::cout << c.name << ": " << (lock.isHeld() ? QString("used") : lock.refusalText()).toStdString() << "\n";
        if (*c.refusal) {
            ++refused;
            EXPECT_FALSE(lock.isHeld());
            EXPECT_TRUE(lock.refusalText().startsWith(QString(c.refusal).arg(root))) << lock.refusalText().toStdString();
            EXPECT_EQ(log.state(), CLogFile::Closed);
        } else {
            EXPECT_TRUE(lock.isHeld());
            EXPECT_TRUE(readFile(log.logFilePath(0)).endsWith(",a line of the operator's\n"));
        }
    }
    EXPECT_TRUE(QDir(root + "/group-data").isEmpty()) << "nothing is made in the group's folder";

    // The co-user's settings database: not read, not written.
    TestEnvironment env;
    RegistryDatabase registry(root + "/lab-config/KelstromLabs/registry.sqlite", RegistryDatabase::DefaultBusyTimeoutMs,
                              root + "/lab-config");
    env.services.registry = &registry;
    RecordObjects objects(env.services);
    env.messageBoxes.expect("is not used: the folder " + root + "/lab-config belongs to another user (root), and every "
                            "user can write to it (mode 0777).", MbAnswer::Ok);
    objects.configuration.getRegistryValues();
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(objects.configuration.JournalPath, env.services.paths.desktop + "/") << "not the co-user's folder";
    CMethod method;
    method.MethodName = "Operator's method";
    EXPECT_FALSE(CMethodRegistry(env.services, objects.configuration, objects.journal).StoreMethodRecord(method));
    std::cout << "settings: " << env.messageBoxes.shown().back().text.toStdString() << "\n";

    const std::map<QString, QByteArray> after = fingerprint(root + "/lab-data");
    const std::map<QString, QByteArray> configAfter = fingerprint(root + "/lab-config");
    EXPECT_EQ(after, before) << "no file of the co-user's data folder changed, and none was made";
    EXPECT_EQ(configAfter, configBefore) << "no file of the co-user's settings folder changed, and none was made";
    std::cout << "data folders refused: " << refused << " of 2 not the operator's alone; files changed or made in the "
              << "co-user's folders: "
              << (after == before && configAfter == configBefore ? 0 : 1) << "\n";
}

// Without a runtime folder the status sockets are in the operator's own data folder: a co-user's
// /tmp/vexa-dde-<uid> is not looked at. A socket folder of the co-user's named by VEXA_DDE_DIR is
// refused with one box.
TEST(PrivateFolderProbe, TheStatusSocketsAreNeverInTheCoUsersFolder)
{
    const QString root = qEnvironmentVariable("VEXA_PROBE_FOLDERS");
    if (root.isEmpty())
        GTEST_SKIP() << "run by hand with tests/tools/private_folders_probe.sh";
    {
        ScopedEnvironment environment;
        environment.unset("VEXA_DDE_DIR");
        environment.unset("XDG_RUNTIME_DIR");
        environment.set("XDG_DATA_HOME", QFile::encodeName(root + "/own-data").constData());
        EXPECT_EQ(DdeDirectory::fromEnvironment().path(), root + "/own-data/KelstromLabs/vexa-dde");
    }
    TestEnvironment env;
    RecordObjects records(env.services);
    writeFile(env.services.paths.windowsDir + "/win.ini", "[PCS,1]\n_DDEOnLine=HPCORE1\n");
    CChemStationDDE chem(env.services, records.configuration, records.log, DdeDirectory(root + "/co-dde"));
    env.messageBoxes.expect("cannot start: the folder " + root + "/co-dde belongs to another user (vexaco)",
                            MbAnswer::Ok);
    for (int update = 0; update < 3; ++update) {
        EXPECT_FALSE(chem.bRequestStatus());
        env.clock.advanceSeconds(1);
    }
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u) << "once";
    std::cout << "status sockets: " << env.messageBoxes.shown().back().text.toStdString() << "\n";
}

}
