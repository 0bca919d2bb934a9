// The one-instance lock: a second holder, in this process or another, is refused, and a log and a
// journal given the refused lock touch no file; the lock ends with its holder.
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "platform/FileWriter.h"
#include "records/InstanceLock.h"
#include "support/FileModes.h"
#include "support/RecordObjects.h"
#include "support/FolderFlushes.h"
#include "support/HardLinkProtection.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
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
    InstanceLock first(env.services.paths);
    EXPECT_TRUE(first.isHeld());
    EXPECT_EQ(first.refusalText(), "");
    EXPECT_EQ(first.lockFilePath(), env.services.paths.appData + "/KelstromLabs/VexaZKV.lock");
    EXPECT_EQ(fileMode(first.lockFilePath()), 0600);
    EXPECT_EQ(fileMode(env.services.paths.appData), 0700);
    EXPECT_EQ(fileMode(folder()), 0700);
}

TEST_F(InstanceLockTest, ASecondHolderIsRefusedBeforeAnyFileIsTouched)
{
    InstanceLock first(env.services.paths);
    ASSERT_TRUE(first.isHeld());
    const QStringList before = everything();

    InstanceLock second(env.services.paths);
    EXPECT_FALSE(second.isHeld());
    EXPECT_TRUE(second.refusalText().startsWith("VexaZKV is already running for this user.")) << second.refusalText().toStdString();

    // The second instance's log and journal, with everything set to write.
    RecordObjects records(env.services);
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
        InstanceLock first(env.services.paths);
        ASSERT_TRUE(first.isHeld());
        // A second program: a child process trying the same lock.
        EXPECT_EXIT(
            {
                InstanceLock child(env.services.paths);
                std::_Exit(child.isHeld() ? 0 : 3);
            },
            ::testing::ExitedWithCode(3), "");
    }
    InstanceLock next(env.services.paths);
    EXPECT_TRUE(next.isHeld()) << "the lock ends with its holder";
    EXPECT_EXIT(
        {
            InstanceLock child(env.services.paths);
            std::_Exit(child.isHeld() ? 0 : 3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(InstanceLockTest, TheFoldersItMakesAreFlushedIntoTheFolderAbove)
{
    FolderFlushes disk;
    InstanceLock lock(env.services.paths, &disk);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(disk.flushed, QStringList({env.root(), env.services.paths.appData}));
}

// A data folder another user made, or can write, would let them hold the lock (and read the log): it is
// not used, nothing is made in it, and the box names the folder and what is wrong with it.
TEST_F(InstanceLockTest, ADataFolderThatIsNotTheUsersAloneIsNotUsed)
{
    const QString data = env.services.paths.appData;
    struct Case {
        const char* name;
        QString loose;
    };
    const Case cases[] = {
        {"the data folder", data},
        {"its KelstromLabs folder", data + "/KelstromLabs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(c.loose));
        ASSERT_EQ(::chmod(QFile::encodeName(c.loose).constData(), 0777), 0);
        const QStringList before = everything();
        InstanceLock lock(env.services.paths);
        EXPECT_FALSE(lock.isHeld());
        EXPECT_TRUE(lock.refusalText().startsWith("VexaZKV does not use its data folder, because every user can write "
                                                  "to the folder " + c.loose + " (mode 0777)."))
            << lock.refusalText().toStdString();
        EXPECT_EQ(everything(), before) << "nothing was made";
    }
    if (!canGiveLinksAway())
        GTEST_SKIP() << "only root can give a folder away";
    // Another user's link on the way, in a folder that others can write too: the box names the link,
    // its owner and the folder.
    const QString open = env.root() + "/open";
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_TRUE(makeStrangersLink(env.root() + "/elsewhere", open + "/link"));
    PlatformPaths linked = env.services.paths;
    linked.appData = open + "/link/data";
    InstanceLock throughTheLink(linked);
    EXPECT_FALSE(throughTheLink.isHeld());
    EXPECT_TRUE(throughTheLink.refusalText().startsWith(
        "VexaZKV does not use its data folder, because " + open + "/link is a symbolic link that belongs to another "
        "user (nobody), and every user can write to the folder " + open + " that holds it (mode 0777), so the link is "
        "not followed: someone else could have made it lead the file onto any file of yours."))
        << throughTheLink.refusalText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(env.root() + "/elsewhere"));

    QDir(data).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), StrangerUid, StrangerUid), 0);
    InstanceLock foreign(env.services.paths);
    EXPECT_FALSE(foreign.isHeld());
    EXPECT_TRUE(foreign.refusalText().startsWith("VexaZKV does not use its data folder, because the folder "
                                                 + folder().chopped(1) + " belongs to another user (nobody)."))
        << foreign.refusalText().toStdString();
}

// A second name of the lock file, from the operator's snapshot of the data folder (cp -al), is the
// operator's: nobody else could have given it one in the private data folder, even where the kernel
// lets any user link any file.
TEST_F(InstanceLockTest, ALockFileWithASecondNameInThePrivateDataFolderIsTaken)
{
    {
        InstanceLock first(env.services.paths);
        ASSERT_TRUE(first.isHeld());
    }
    const QString lockFile = folder() + InstanceLock::FileName;
    ASSERT_EQ(::link(QFile::encodeName(lockFile).constData(), QFile::encodeName(env.root() + "/snapshot.lock").constData()), 0);
    ScopedHardLinkProtection unprotected("0");
    InstanceLock lock(env.services.paths);
    EXPECT_TRUE(lock.isHeld()) << lock.refusalText().toStdString();
}

TEST_F(InstanceLockTest, ALockFileIsOpenedOnlyWhenItIsTheUsersOwnAndNotALink)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString elsewhere = env.root() + "/elsewhere.lock";
    writeFile(elsewhere, "");
    const QString lockFile = folder() + InstanceLock::FileName;
    ASSERT_TRUE(QFile::link(elsewhere, lockFile));
    {
        InstanceLock linked(env.services.paths);
        EXPECT_FALSE(linked.isHeld());
        EXPECT_EQ(linked.refusalText().toStdString(),
                  ("VexaZKV cannot make sure that it is the only VexaZKV running for this user: " + lockFile
                   + " cannot be opened: it is a symbolic link, which is not followed. Make sure the folder can be "
                     "written, then start VexaZKV again.").toStdString());
    }
    ASSERT_TRUE(QFile::remove(lockFile));
    if (!canGiveLinksAway())
        GTEST_SKIP() << "only root can give a file away";
    writeFile(lockFile, "");
    ASSERT_EQ(::chown(QFile::encodeName(lockFile).constData(), StrangerUid, StrangerUid), 0);
    InstanceLock foreign(env.services.paths);
    EXPECT_FALSE(foreign.isHeld());
    EXPECT_TRUE(foreign.refusalText().contains(lockFile + " cannot be opened: it belongs to another user (nobody)"))
        << foreign.refusalText().toStdString();
}

// A folder that cannot be made, or a lock file that cannot be, is told with the reason the walk to it
// gives, naming the folder.
TEST_F(InstanceLockTest, ALockFileThatCannotBeMadeRefusesWithTheReason)
{
    auto told = [](const QString& reason) {
        return "VexaZKV cannot make sure that it is the only VexaZKV running for this user: " + reason
               + ". Make sure the folder can be written, then start VexaZKV again.";
    };
    // No folder can be made.
    class NoFolders final : public FileWriter {
    public:
        qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
        {
            return system.write(file, bytes, reason);
        }
        int makeFolder(int, const QByteArray&, mode_t) override
        {
            errno = EACCES;
            return -1;
        }

    private:
        SystemFileWriter system;
    };
    NoFolders noFolders;
    InstanceLock unmade(env.services.paths, &noFolders);
    EXPECT_FALSE(unmade.isHeld());
    EXPECT_EQ(unmade.refusalText(), told("the folder " + env.services.paths.appData
                                         + " does not exist, and it could not be made: Permission denied"));

    // A plain file where the data folder should be.
    QDir().mkpath(env.services.paths.appData);
    QFile blocker(folder().chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    InstanceLock lock(env.services.paths);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_EQ(lock.refusalText(), told(folder().chopped(1) + " is not a folder"));

    InstanceLock nowhere(PlatformPaths {});
    EXPECT_FALSE(nowhere.isHeld());
    EXPECT_FALSE(nowhere.refusalText().isEmpty());
}

}
