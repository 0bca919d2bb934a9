// The program's private folders in a temporary folder: the folders it makes are flushed into the folder
// above them from the top down, and a folder is taken for the user's data only when it is the user's own
// and nobody else can write it. Folders and links of another user need root to be made; without it
// those cases are skipped.
#include "platform/PrivateFiles.h"
#include "support/FileModes.h"
#include "support/FolderFlushes.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PrivateFilesTest : ::testing::Test {
    QString path(const QString& name) const { return QDir::cleanPath(tmp.path() + "/" + name); }
    // A folder with the given mode whatever the umask.
    QString folder(const QString& name, mode_t mode) const
    {
        const QString p = path(name);
        EXPECT_TRUE(QDir().mkpath(p));
        EXPECT_EQ(::chmod(QFile::encodeName(p).constData(), mode), 0);
        return p;
    }
    static bool giveAway(const QString& p)
    {
        return ::lchown(QFile::encodeName(p).constData(), StrangerUid, StrangerUid) == 0;
    }

    ScopedUmask desktopDefaults;
    QTemporaryDir tmp;
};

TEST_F(PrivateFilesTest, EveryFolderMadeIsFlushedIntoTheFolderAboveItFromTheTopDown)
{
    FolderFlushes disk;
    ASSERT_TRUE(makePrivateFolder(path("data/KelstromLabs/vexa-dde"), &disk));
    EXPECT_EQ(disk.flushed, QStringList({path(""), path("data"), path("data/KelstromLabs")}));
    for (const char* made : {"data", "data/KelstromLabs", "data/KelstromLabs/vexa-dde"})
        EXPECT_EQ(fileMode(path(made)), 0700) << made;

    // Folders that are there already are neither made nor flushed again.
    disk.flushed.clear();
    ASSERT_TRUE(makePrivateFolder(path("data/KelstromLabs/logs"), &disk));
    EXPECT_EQ(disk.flushed, QStringList({path("data/KelstromLabs")}));
    disk.flushed.clear();
    ASSERT_TRUE(makePrivateFolder(path("data/KelstromLabs"), &disk));
    EXPECT_TRUE(disk.flushed.isEmpty());

    // A flush that fails is no folder made safely: the rest of the chain is not made.
    disk.failing = path("other");
    EXPECT_FALSE(makePrivateFolder(path("other/KelstromLabs/deeper"), &disk));
    EXPECT_EQ(disk.flushed, QStringList({path(""), path("other")}));
    EXPECT_FALSE(QFileInfo::exists(path("other/KelstromLabs/deeper")));
}

TEST_F(PrivateFilesTest, AFolderIsTheUsersWhenItIsTheirsAndNobodyElseCanWriteIt)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool refused; // by other users, who can write it
    };
    const Case cases[] = {
        {"private", 0700, false},
        {"readable by all", 0755, false},
        {"writable by all", 0777, true},
        {"writable by others only", 0703, true},
        {"sticky and writable by all", 01777, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = folder(c.name, c.mode);
        const FolderRefusal refusal = privateFolderRefusal(p);
        EXPECT_EQ(refusal.otherUsers, c.refused);
        EXPECT_EQ(refusal.reason, c.refused ? QString::asprintf("every user can write to the folder %s (mode %04o)",
                                                                qUtf8Printable(p), unsigned(c.mode))
                                            : QString());
    }
    EXPECT_FALSE(privateFolderRefusal(path("missing")).refused()) << "a missing folder is made, not refused";

    // What is no folder of the user's is refused as well, but not for another user's sake.
    writeFile(path("a file"), "x");
    ASSERT_TRUE(makeOwnLink(path("nowhere"), path("dangling")));
    for (const auto& [name, reason] : {std::pair {"a file", " is not a folder"},
                                       std::pair {"dangling", " is a symbolic link that leads to no folder (No such "
                                                              "file or directory)"}}) {
        SCOPED_TRACE(name);
        const FolderRefusal refusal = privateFolderRefusal(path(name));
        EXPECT_EQ(refusal.reason, path(name) + reason);
        EXPECT_FALSE(refusal.otherUsers);
    }

    // The user's own link is followed, to a folder that has to pass like any other.
    ASSERT_TRUE(makeOwnLink(folder("target", 0700), path("own link")));
    EXPECT_FALSE(privateFolderRefusal(path("own link")).refused());
    ASSERT_TRUE(makeOwnLink(folder("loose target", 0777), path("link to a loose folder")));
    EXPECT_EQ(privateFolderRefusal(path("link to a loose folder")).reason,
              "every user can write to the folder " + path("link to a loose folder") + " (mode 0777)");
}

TEST_F(PrivateFilesTest, AFolderOrALinkOfAnotherUserIsRefusedWithItsOwner)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    const QString foreign = folder("foreign", 0700);
    ASSERT_TRUE(giveAway(foreign));
    EXPECT_EQ(privateFolderRefusal(foreign).reason, "the folder " + foreign + " belongs to another user (nobody)");
    EXPECT_TRUE(privateFolderRefusal(foreign).otherUsers);
    // A shared folder of another user's (root's lab folder, say) that every user can write: both are said.
    const QString shared = folder("shared", 0777);
    ASSERT_TRUE(giveAway(shared));
    EXPECT_EQ(privateFolderRefusal(shared).reason,
              "the folder " + shared + " belongs to another user (nobody), and every user can write to it (mode 0777)");
    ASSERT_TRUE(makeStrangersLink(folder("mine", 0700), path("strangers link")));
    EXPECT_EQ(privateFolderRefusal(path("strangers link")).reason,
              path("strangers link") + " is a symbolic link that belongs to another user (nobody), and a link of "
                                       "another user is never followed: it could lead the file onto any file of yours");
    EXPECT_TRUE(privateFolderRefusal(path("strangers link")).otherUsers);
}

TEST_F(PrivateFilesTest, GroupWriteIsAllowedOnlyForTheUsersOwnGroup)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY(); // only root can give a folder to any group
    const QString shared = folder("shared group", 0770);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), geteuid(), StrangerUid), 0);
    EXPECT_EQ(privateFolderRefusal(shared).reason,
              "the other members of the group nogroup can write to the folder " + shared + " (mode 0770)");
    EXPECT_TRUE(privateFolderRefusal(shared).otherUsers);

    // The user's own group, when no other user has it or belongs to it.
    const passwd* me = ::getpwuid(geteuid());
    ASSERT_NE(me, nullptr);
    const gid_t ownGroup = me->pw_gid;
    const uid_t ownUid = me->pw_uid;
    const group* own = ::getgrgid(ownGroup);
    bool alone = own && !own->gr_mem[0];
    ::setpwent();
    while (const passwd* other = ::getpwent())
        alone = alone && !(other->pw_gid == ownGroup && other->pw_uid != ownUid);
    ::endpwent();
    if (!alone)
        GTEST_SKIP() << "the user's group has other members here";
    const QString mine = folder("own group", 0770);
    ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), geteuid(), ownGroup), 0);
    EXPECT_FALSE(privateFolderRefusal(mine).refused()) << privateFolderRefusal(mine).reason.toStdString();
}

TEST_F(PrivateFilesTest, APreparedFolderIsMadeOnlyBelowFoldersThatMayHoldIt)
{
    // Missing: made, 0700, from the top down.
    FolderFlushes disk;
    EXPECT_FALSE(preparePrivateFolder(path("home/data"), path("home/data/KelstromLabs"), &disk).refused());
    EXPECT_EQ(fileMode(path("home/data")), 0700);
    EXPECT_EQ(fileMode(path("home/data/KelstromLabs")), 0700);
    EXPECT_EQ(disk.flushed, QStringList({path(""), path("home"), path("home/data")}));

    struct Case {
        const char* name;
        mode_t topMode;
        mode_t folderMode; // 0: the folder is missing
        const char* refused; // the folder named in the refusal, "" for none
    };
    const Case cases[] = {
        {"top writable by all, folder missing", 0777, 0, "top"},
        {"top writable by all, folder private", 0777, 0700, "top"},
        {"top private, folder writable by all", 0700, 0777, "top/KelstromLabs"},
        {"both private", 0700, 0700, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("top")).removeRecursively();
        const QString top = folder("top", c.topMode);
        if (c.folderMode)
            folder("top/KelstromLabs", c.folderMode);
        const FolderRefusal refusal = preparePrivateFolder(top, top + "/KelstromLabs");
        if (*c.refused) {
            EXPECT_EQ(refusal.reason, "every user can write to the folder " + path(c.refused) + " (mode 0777)");
            EXPECT_EQ(QFileInfo::exists(top + "/KelstromLabs"), c.folderMode != 0) << "nothing is made in it";
        } else {
            EXPECT_FALSE(refusal.refused()) << refusal.reason.toStdString();
        }
    }

    // A top that is not above the folder is not looked at.
    const QString loose = folder("loose", 0777);
    EXPECT_FALSE(preparePrivateFolder(loose, path("elsewhere/KelstromLabs")).refused());
    EXPECT_EQ(fileMode(path("elsewhere/KelstromLabs")), 0700);
    EXPECT_EQ(preparePrivateFolder(QString(), QString()).reason, "there is no folder for the program's data");
}

}
