// The program's private folders in a temporary folder: the folders it makes are flushed into the folder
// above them from the top down, and a folder is taken for the user's data only when it is the user's own
// and nobody else can write it. Folders and links of another user need root to be made; without it
// those cases are skipped.
#include "platform/FileWriter.h"
#include "platform/OtherWriters.h"
#include "platform/PrivateFiles.h"
#include "support/AccessAcl.h"
#include "support/AsAnotherUser.h"
#include "support/FileModes.h"
#include "support/FolderFlushes.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    // No name is no folder: the current folder is not taken for it.
    EXPECT_FALSE(makePrivateFolder(QString(), &disk));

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
    // Another user's link in a folder others can write too is not followed; in a folder that only its
    // owner can write (a lab share that the lab manager's account links) it leads to its folder, which
    // must pass like any other.
    const QString open = folder("open", 0777);
    ASSERT_TRUE(makeStrangersLink(folder("mine", 0700), open + "/strangers link"));
    EXPECT_EQ(privateFolderRefusal(open + "/strangers link").reason,
              open + "/strangers link is a symbolic link that belongs to another user (nobody), and every user can "
                     "write to the folder " + open + " that holds it (mode 0777), so the link is not followed: someone "
                     "else could have made it lead the file onto any file of yours");
    EXPECT_TRUE(privateFolderRefusal(open + "/strangers link").otherUsers);
    const QString managed = folder("managed", 0755);
    ASSERT_TRUE(makeStrangersLink(path("mine"), managed + "/share"));
    ASSERT_TRUE(giveAway(managed));
    EXPECT_FALSE(privateFolderRefusal(managed + "/share").refused()) << privateFolderRefusal(managed + "/share").reason.toStdString();
    ASSERT_TRUE(makeStrangersLink(shared, managed + "/loose share"));
    EXPECT_EQ(privateFolderRefusal(managed + "/loose share").reason,
              "the folder " + managed + "/loose share belongs to another user (nobody), and every user can write to it "
                                        "(mode 0777)");
}

namespace {
// Judges each folder by privateFolderRefusal as the operator `operatorUid` does: in a child that drops
// to that user when the suite runs as root, else in this process. One line per folder, "1 " or "0 "
// (whether the refusal is for other users' sake) and the reason.
QStringList judgedBy(uid_t operatorUid, const QStringList& folders)
{
    auto judge = [&] {
        QByteArray told;
        for (const QString& at : folders) {
            const FolderRefusal refusal = privateFolderRefusal(at);
            told += (refusal.otherUsers ? "1 " : "0 ") + refusal.reason.toUtf8() + "\n";
        }
        return told;
    };
    if (::geteuid() == operatorUid)
        return QString::fromUtf8(judge()).split('\n', Qt::SkipEmptyParts);
    QString failure;
    const std::optional<QByteArray> told = toldAsUser(operatorUid, judge, failure);
    if (!told)
        return {failure};
    return QString::fromUtf8(*told).split('\n', Qt::SkipEmptyParts);
}
} // namespace

// Root's folders are the system's, not the operator's: for an operator who is not root, a private
// folder of root's is another user's, whatever its mode, as it is for root's operator a folder of any
// other user (the suite often runs as root, where root is the operator, so the check runs in a child as
// another user). Root's link, the administrator's, is followed all the same, to the operator's folder.
TEST_F(PrivateFilesTest, ForAnOperatorWhoIsNotRootAFolderOfRootsIsAnotherUsersAndRootsLinkIsFollowed)
{
    const bool asRoot = ::geteuid() == 0;
    const uid_t operatorUid = asRoot ? StrangerUid : ::geteuid();
    // The operator must reach the folders in the temporary folder.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    const QString own = folder("own", 0700);
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), operatorUid, operatorUid), 0);
    // Without root the suite cannot make a folder of root's: the root folder of the system is one.
    const QString rootsPrivate = asRoot ? folder("roots private", 0700) : QString("/");
    const QString rootsReadable = asRoot ? folder("roots readable", 0755) : QString("/");
    const struct {
        const char* what;
        QString folder;
        QString told;
        bool needsRoot;
    } cases[] = {
        {"a private folder of root's", rootsPrivate, "1 the folder " + rootsPrivate + " belongs to another user (root)",
         false},
        {"a folder of root's every user can read", rootsReadable,
         "1 the folder " + rootsReadable + " belongs to another user (root)", false},
        {"the operator's own folder", own, "0 ", false},
        {"root's link to the operator's own folder", own + "/root's link", "0 ", true},
    };
    if (asRoot) {
        ASSERT_TRUE(makeOwnLink(own, own + "/root's link"));
    }
    QStringList whats, folders, expected;
    for (const auto& c : cases) {
        if (c.needsRoot && !asRoot)
            continue;
        whats << c.what;
        folders << c.folder;
        expected << c.told;
    }
    const QStringList told = judgedBy(operatorUid, folders);
    ASSERT_EQ(told.size(), expected.size()) << told.join('\n').toStdString();
    for (qsizetype i = 0; i < told.size(); ++i)
        EXPECT_EQ(told[i].trimmed(), expected[i].trimmed()) << whats[i].toStdString();
}

// The group rule, decided from the user's and the group's entries alone: a group is the user's own only
// when it is the user's own group by the user's entry, is named after the user (as a system that gives
// each user a group of their own names it) and lists nobody else; and both entries were found. Each
// condition on its own, both ways.
TEST(PrivateFolderGroupRule, AGroupIsTheUsersOwnOnlyByTheirEntryItsNameAndNoOtherMember)
{
    const UserEntry ana {true, "ana", 1001};
    const struct {
        const char* what;
        UserEntry user;
        gid_t gid;
        GroupEntry group;
        bool own;
    } cases[] = {
        {"the user's own group, no member listed", ana, 1001, {true, "ana", {}}, true},
        {"the user's own group, listing the user", ana, 1001, {true, "ana", {"ana"}}, true},
        {"the user's own group, listing another member too", ana, 1001, {true, "ana", {"ana", "ben"}}, false},
        {"the user's own group, listing another member only", ana, 1001, {true, "ana", {"ben"}}, false},
        {"a group of the user's name and no members that is not the user's own", ana, 1002, {true, "ana", {}}, false},
        {"the user's own group by the entry, of another name (everyone's \"users\")", ana, 1001, {true, "users", {}},
         false},
        // An entry not found is no one's, whatever else it holds.
        {"a group the system does not know", ana, 1001, {false, "ana", {}}, false},
        {"a user the system does not know", UserEntry {false, "ana", 1001}, 1001, {true, "ana", {}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOwnGroupOf(c.user, c.gid, c.group), c.own) << c.what;
}

TEST_F(PrivateFilesTest, GroupWriteIsAllowedOnlyForTheUsersOwnGroup)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY(); // only root can give a folder to any group
    const QString shared = folder("shared group", 0770);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), geteuid(), StrangerUid), 0);
    EXPECT_EQ(privateFolderRefusal(shared).reason,
              "the other members of the group nogroup can write to the folder " + shared + " (mode 0770)");
    EXPECT_TRUE(privateFolderRefusal(shared).otherUsers);

    // The user's own group, when nobody else belongs to it.
    const UserEntry me = userEntryOf(geteuid());
    if (!isOwnGroupOf(me, me.group, groupEntryOf(me.group)))
        GTEST_SKIP() << "the user's group is no group of their own here";
    const QString mine = folder("own group", 0770);
    ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), geteuid(), me.group), 0);
    EXPECT_FALSE(privateFolderRefusal(mine).refused()) << privateFolderRefusal(mine).reason.toStdString();
}

// An ACL entry that lets another user or group write counts as the mode bits do, through the ACL's mask;
// with an ACL the mode's group bits show the mask, so the folder's group is judged by its own entry.
TEST_F(PrivateFilesTest, AnAclEntryThatLetsAnotherUserOrGroupWriteRefusesTheFolder)
{
    struct Case {
        const char* name;
        QString entries;
        QString writer; // who the refusal names, "" when the folder passes
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"another user may write", "user:nobody:rwx", "the user nobody can write to the folder %1 (ACL entry user:nobody:rwx)"},
        {"another user may read", "user:nobody:r-x", ""},
        {"the mask takes another user's write away", "user:nobody:rwx,mask::r-x", ""},
        {"another group may write", "group:nogroup:rwx",
         "the members of the group nogroup can write to the folder %1 (ACL entry group:nogroup:rwx)"},
        {"another group may read", "group:nogroup:r-x", ""},
        {"the user's own entry", QString("user:%1:rwx").arg(geteuid()), ""},
        // The mode reads 0770, with the mask in the group bits, while the folder's group may not write.
        {"a shared group of the folder, kept out by its entry", "group::---,user:nobody:r-x,mask::rwx", "", true},
        {"a shared group of the folder, let in by its entry", "group::rwx,user:nobody:r-x",
         "the other members of the group nogroup can write to the folder %1 (ACL entry group::rwx)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !canGiveLinksAway())
            continue;
        const QString p = folder(c.name, 0700);
        if (c.needsRoot) {
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), geteuid(), StrangerUid), 0);
        }
        ASSERT_ACL_OR_SKIP(setAcl(p, c.entries));
        const FolderRefusal refusal = privateFolderRefusal(p);
        EXPECT_EQ(refusal.reason, c.writer.arg(p));
        EXPECT_EQ(refusal.otherUsers, !c.writer.isEmpty());
    }

    // A co-worker's folder whose default ACL lets the co-worker write what is made in it: a folder made
    // there as usual (0777 less the umask, which such an ACL sets aside) is theirs to write; the folders
    // the program makes (0700) leave the entry no room through the mask.
    const QString coworkers = folder("coworkers", 0755);
    ASSERT_ACL_OR_SKIP(setAcl(coworkers, "user:nobody:rwx", AclKind::Default));
    ASSERT_TRUE(QDir().mkdir(coworkers + "/made by hand"));
    EXPECT_EQ(privateFolderRefusal(coworkers + "/made by hand").reason,
              "the user nobody can write to the folder " + coworkers + "/made by hand (ACL entry user:nobody:rwx)");
    EXPECT_FALSE(preparePrivateFolder(coworkers + "/data", coworkers + "/data/KelstromLabs").refused());
}

// A co-user who makes the folder in the moment between the program's look and its own make: the make
// finds it there, the look after it refuses it, and nothing is made in it.
TEST_F(PrivateFilesTest, AFolderAnotherUserMakesBetweenTheLookAndTheMakeIsRefused)
{
    class CoUserFirst final : public FileWriter {
    public:
        qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
        {
            return system.write(file, bytes, reason);
        }
        int makeFolder(int folder, const QByteArray& name, mode_t mode) override
        {
            if (name == "data") {
                EXPECT_EQ(::mkdirat(folder, name.constData(), 0700), 0);
                EXPECT_EQ(::fchmodat(folder, name.constData(), made, 0), 0);
                EXPECT_EQ(::fchownat(folder, name.constData(), owner, owner, 0), 0);
            }
            return FileWriter::makeFolder(folder, name, mode);
        }
        mode_t made = 0700;
        uid_t owner = ::geteuid();

    private:
        SystemFileWriter system;
    };
    struct Case {
        const char* name;
        mode_t mode;
        bool given; // to another user
        const char* reason;
    };
    const Case cases[] = {
        {"made open to every user", 0777, false, "every user can write to the folder %1 (mode 0777)"},
        {"made by another user", 0700, true, "the folder %1 belongs to another user (nobody)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.given && !canGiveLinksAway())
            continue;
        QDir(path("home")).removeRecursively();
        folder("home", 0700);
        CoUserFirst coUser;
        coUser.made = c.mode;
        if (c.given)
            coUser.owner = StrangerUid;
        const FolderRefusal refusal = preparePrivateFolder(path("home/data"), path("home/data/KelstromLabs"), &coUser);
        EXPECT_EQ(refusal.reason, QString(c.reason).arg(path("home/data")));
        EXPECT_TRUE(refusal.otherUsers);
        EXPECT_FALSE(QFileInfo::exists(path("home/data/KelstromLabs"))) << "nothing is made in it";
    }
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
