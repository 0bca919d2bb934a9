// The one-instance lock: a second holder, in this process or another, is refused, and a log and a
// journal given the refused lock touch no file; the lock ends with its holder.
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/InstanceLock.h"
#include "support/FileModes.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

struct InstanceLockTest : ::testing::Test {
    QString folder() const { return InstanceLock::dataFolder(env.services.paths); }
    // Every path below the temporary folder, relative to it.
    QStringList everything() const
    {
        QStringList found;
        const QDir root(env.root());
        std::function<void(const QString&)> walk = [&](const QString& path) {
            for (const QFileInfo& info : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                found << root.relativeFilePath(info.filePath());
                if (info.isDir())
                    walk(info.filePath());
            }
        };
        walk(env.root());
        found.sort();
        return found;
    }

    TestEnvironment env;
};

TEST_F(InstanceLockTest, TheFirstHolderKeepsTheLockInAPrivateFileOfTheDataFolder)
{
    ScopedUmask desktopDefaults;
    InstanceLock first(folder());
    EXPECT_TRUE(first.isHeld());
    EXPECT_EQ(first.refusalText(), "");
    EXPECT_EQ(first.lockFilePath(), env.services.paths.appData + "/KelstromLabs/VexaZKV.lock");
    EXPECT_EQ(fileMode(first.lockFilePath()), 0600);
    EXPECT_EQ(fileMode(env.services.paths.appData), 0700);
    EXPECT_EQ(fileMode(folder()), 0700);
}

TEST_F(InstanceLockTest, ASecondHolderIsRefusedBeforeAnyFileIsTouched)
{
    InstanceLock first(folder());
    ASSERT_TRUE(first.isHeld());
    const QStringList before = everything();

    InstanceLock second(folder());
    EXPECT_FALSE(second.isHeld());
    EXPECT_TRUE(second.refusalText().startsWith("VexaZKV is already running for this user.")) << second.refusalText().toStdString();

    // The second instance's log and journal, with everything set to write.
    struct Records {
        explicit Records(const PlatformServices& services)
            : configuration(services, log), log(services, configuration), journal(services, configuration, log)
        {
        }
        CConfiguration configuration;
        CLogFile log;
        CDataIntegrityJournal journal;
    } records(env.services);
    CConfiguration& configuration = records.configuration;
    CLogFile& log = records.log;
    CDataIntegrityJournal& journal = records.journal;
    configuration.KeepJournal = true;
    configuration.JournalPath = env.root() + "/journal";
    log.setInstanceLock(&second);
    journal.setInstanceLock(&second);
    EXPECT_EQ(log.refusal(), second.refusalText());
    EXPECT_EQ(journal.refusal(), second.refusalText());

    log.open();
    log.Log("a line of the second instance");
    env.clock.advanceSeconds(24 * 3600); // a new day and any retry would be due
    log.Log("another line");
    log.suspend();
    log.reopen();
    journal.JournalWriteLine("an entry of the second instance");
    EXPECT_EQ(log.state(), CLogFile::Closed);
    EXPECT_EQ(everything(), before);

    // The first instance writes as before.
    CLogFile firstLog(env.services, configuration);
    firstLog.setInstanceLock(&first);
    EXPECT_EQ(firstLog.refusal(), "");
    firstLog.open();
    EXPECT_EQ(firstLog.state(), CLogFile::Open);
    EXPECT_TRUE(QFileInfo::exists(folder() + "Vexa.log"));
}

TEST_F(InstanceLockTest, AnotherProcessIsRefusedUntilTheHolderEnds)
{
    {
        InstanceLock first(folder());
        ASSERT_TRUE(first.isHeld());
        // A second program: a child process trying the same lock.
        EXPECT_EXIT(
            {
                InstanceLock child(folder());
                std::_Exit(child.isHeld() ? 0 : 3);
            },
            ::testing::ExitedWithCode(3), "");
    }
    InstanceLock next(folder());
    EXPECT_TRUE(next.isHeld()) << "the lock ends with its holder";
    EXPECT_EXIT(
        {
            InstanceLock child(folder());
            std::_Exit(child.isHeld() ? 0 : 3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(InstanceLockTest, ALockFileThatCannotBeMadeRefusesWithTheReason)
{
    // A plain file where the data folder should be.
    QDir().mkpath(env.services.paths.appData);
    QFile blocker(folder().chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    InstanceLock lock(folder());
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(lock.refusalText().startsWith("VexaZKV cannot make sure that it is the only VexaZKV running"));
    EXPECT_TRUE(lock.refusalText().contains(folder())) << lock.refusalText().toStdString();

    InstanceLock nowhere(QString {});
    EXPECT_FALSE(nowhere.isHeld());
    EXPECT_FALSE(nowhere.refusalText().isEmpty());
}

}
