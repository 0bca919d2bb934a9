// The guarded save over real files in a temporary folder: the file replaces its target only when it
// is committed, with the mode it is given whatever the umask; the operator's own links (as the name or as
// a folder on the way) are followed, another user's are refused; what is not a file is refused; and a
// temporary that a co-user swaps for a link while it is written never leads the file, its mode or its
// rename onto the link's target.
#include "platform/GuardedSaveFile.h"
#include "platform/OtherWriters.h"
#include "support/AccessAcl.h"
#include "support/AsAnotherUser.h"
#include "support/FileModes.h"
#include "support/FolderFlushes.h"
#include "support/OpenWatchdog.h"
#include "support/RecordingFileWriter.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct GuardedSaveFileTest : ::testing::Test {
    GuardedSaveFileTest() { QDir().mkpath(path("private")); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList filesIn(const QString& folder) const
    {
        return QDir(path(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    bool isLink(const QString& name) const { return QFileInfo(path(name)).isSymLink(); }
    static uid_t ownerOf(const QString& file)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_uid : uid_t(-1);
    }
    static ino_t inodeOf(const QString& file)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : 0;
    }
    // The whole save: open, write, commit.
    static bool save(GuardedSaveFile& file, const QByteArray& bytes)
    {
        return file.open() && file.write(bytes) == bytes.size() && file.commit();
    }
    // The operator's private note, where another user's link points.
    QString privateNote()
    {
        const QString note = path("private/note.txt");
        writeFile(note, "the operator's own note");
        ::chmod(QFile::encodeName(note).constData(), 0600);
        return note;
    }

    ScopedUmask desktopDefaults;
    QTemporaryDir tmp;
    QDir dir {tmp.path()};
};

TEST_F(GuardedSaveFileTest, TheTargetIsReplacedOnlyWhenCommitted)
{
    writeFile(path("out.exp"), "the old file");
    GuardedSaveFile file(path("out.exp"), GuardedSaveFile::Permissions::LikeReplaced);
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    EXPECT_EQ(file.write("the new "), 8);
    EXPECT_EQ(file.write("file"), 4);
    EXPECT_EQ(readFile(path("out.exp")), "the old file");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(readFile(path("out.exp")), "the new file");
    EXPECT_EQ(file.targetPath(), QDir::cleanPath(path("out.exp")));
    EXPECT_EQ(filesIn(""), QStringList({"out.exp"}));

    // Cancelled, or given up without a commit: the target stays, and no temporary is left.
    {
        GuardedSaveFile abandoned(path("out.exp"), GuardedSaveFile::Permissions::LikeReplaced);
        ASSERT_TRUE(abandoned.open());
        abandoned.write("half");
        GuardedSaveFile cancelled(path("out.exp"), GuardedSaveFile::Permissions::Private);
        ASSERT_TRUE(cancelled.open());
        cancelled.write("half");
        cancelled.cancel();
        EXPECT_EQ(filesIn("").size(), 2);
    }
    EXPECT_EQ(readFile(path("out.exp")), "the new file");
    EXPECT_EQ(filesIn(""), QStringList({"out.exp"}));
}

TEST_F(GuardedSaveFileTest, TheModeIsSetWhateverTheUmask)
{
    auto fileOf = [&](const char* name, mode_t mode, uid_t owner) {
        writeFile(path(name), "x");
        ::chmod(QFile::encodeName(path(name)).constData(), mode);
        if (owner != ::geteuid()) {
            ASSERT_EQ(::chown(QFile::encodeName(path(name)).constData(), owner, owner), 0);
        }
    };
    fileOf("shared.exp", 0640, ::geteuid());
    fileOf("wide.exp", 0666, ::geteuid());
    if (canGiveLinksAway()) {
        fileOf("coworkers.exp", 0640, StrangerUid);
        fileOf("coworkers-open.exp", 0666, StrangerUid);
    }
    struct Case {
        const char* what;
        const char* name;
        GuardedSaveFile::Permissions permissions;
        mode_t umask;
        int mode;
        bool needsRoot = false; // only root can give a file away
    };
    const Case cases[] = {
        {"private, desktop umask", "a.zip", GuardedSaveFile::Permissions::Private, 022, 0600},
        {"private, open umask", "b.zip", GuardedSaveFile::Permissions::Private, 0, 0600},
        {"new file, desktop umask", "c.exp", GuardedSaveFile::Permissions::LikeReplaced, 022, 0644},
        {"new file, group umask", "d.exp", GuardedSaveFile::Permissions::LikeReplaced, 002, 0664},
        {"replaced file keeps its mode", "shared.exp", GuardedSaveFile::Permissions::LikeReplaced, 0, 0640},
        {"a replaced file's mode, never more than 0666 less the umask", "wide.exp",
         GuardedSaveFile::Permissions::LikeReplaced, 022, 0644},
        // Another user's file under the name, in a folder both may write, says nothing about who may read
        // or write the operator's: the operator's file gets the mode of a new one.
        {"another user's file, its mode not taken over", "coworkers.exp", GuardedSaveFile::Permissions::LikeReplaced,
         022, 0644, true},
        {"another user's file open to all, its mode not taken over", "coworkers-open.exp",
         GuardedSaveFile::Permissions::LikeReplaced, 022, 0644, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !canGiveLinksAway())
            continue;
        ScopedUmask mask(c.umask);
        GuardedSaveFile file(path(c.name), c.permissions);
        ASSERT_TRUE(save(file, "bytes")) << file.errorString().toStdString();
        EXPECT_EQ(fileMode(path(c.name)), c.mode);
        EXPECT_EQ(ownerOf(path(c.name)), ::geteuid());
    }
}

TEST_F(GuardedSaveFileTest, TheOperatorsOwnLinksAreFollowed)
{
    writeFile(path("real/target.exp"), "old");
    QDir().mkpath(path("folders/deep"));
    ASSERT_TRUE(makeOwnLink(path("real/target.exp"), path("as-name.exp")));
    ASSERT_TRUE(makeOwnLink("../folders/deep", path("real/up-and-over")));
    ASSERT_TRUE(makeOwnLink(path("real"), path("as-folder")));
    ASSERT_TRUE(makeOwnLink(path("nothing-yet.exp"), path("dangling.exp")));
    ASSERT_TRUE(makeOwnLink(path("as-name.exp"), path("chain.exp")));

    struct Case {
        const char* what;
        QString given;
        QString written; // where the file lands
    };
    const Case cases[] = {
        {"the name is a link", path("as-name.exp"), path("real/target.exp")},
        {"a chain of links", path("chain.exp"), path("real/target.exp")},
        {"a folder on the way is a link", path("as-folder/target.exp"), path("real/target.exp")},
        {"a relative link with ..", path("real/up-and-over/new.exp"), path("folders/deep/new.exp")},
        {"a link to a file not made yet", path("dangling.exp"), path("nothing-yet.exp")},
        {"a relative path with ..", "../real/../as-name.exp", path("real/target.exp")},
        {"a path through the folder above the root, which is the root", "/../.." + path("as-name.exp"),
         path("real/target.exp")},
    };
    const QString before = QDir::currentPath();
    QDir::setCurrent(path("private"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedSaveFile file(c.given, GuardedSaveFile::Permissions::LikeReplaced);
        ASSERT_TRUE(save(file, c.what)) << file.errorString().toStdString();
        EXPECT_EQ(readFile(c.written), c.what);
        EXPECT_EQ(QFileInfo(file.targetPath()).canonicalFilePath(), QFileInfo(c.written).canonicalFilePath());
        EXPECT_FALSE(file.linkRefused());
    }
    QDir::setCurrent(before);
    // The links are still links.
    EXPECT_TRUE(isLink("as-name.exp"));
    EXPECT_TRUE(isLink("dangling.exp"));
}

TEST_F(GuardedSaveFileTest, AnotherUsersLinkInAFolderOthersCanWriteIsNotFollowed)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    const QString note = privateNote();
    QDir().mkpath(path("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 0777), 0);
    ASSERT_TRUE(makeStrangersLink(note, path("shared/methods.exp")));
    ASSERT_TRUE(makeStrangersLink(path("private"), path("shared/folder")));
    // The operator's own link to the stranger's link leads through it all the same.
    ASSERT_TRUE(makeOwnLink(path("shared/methods.exp"), path("mine.exp")));

    struct Case {
        const char* what;
        QString given;
        QString link; // the link the refusal names
    };
    const Case cases[] = {
        {"the name", path("shared/methods.exp"), path("shared/methods.exp")},
        {"a folder on the way", path("shared/folder/note.txt"), path("shared/folder")},
        {"behind an own link", path("mine.exp"), path("shared/methods.exp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto permissions : {GuardedSaveFile::Permissions::Private, GuardedSaveFile::Permissions::LikeReplaced}) {
            GuardedSaveFile file(c.given, permissions);
            EXPECT_FALSE(file.open());
            EXPECT_TRUE(file.linkRefused());
            EXPECT_EQ(file.errorString(),
                      QDir::cleanPath(c.link) + " is a symbolic link that belongs to another user (nobody), and every "
                                                "user can write to the folder " + QDir::cleanPath(path("shared"))
                          + " that holds it (mode 0777), so the link is not followed: someone else could have made it "
                            "lead the file onto any file of yours");
            EXPECT_EQ(file.handle(), -1);
        }
    }
    EXPECT_EQ(readFile(note), "the operator's own note");
    EXPECT_EQ(fileMode(note), 0600);
    EXPECT_EQ(filesIn("private"), QStringList({"note.txt"}));
    EXPECT_EQ(filesIn("shared"), QStringList({"methods.exp"}));
}

TEST_F(GuardedSaveFileTest, WhatIsNotAFileIsRefused)
{
    QDir().mkpath(path("a folder.exp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.exp")).constData(), 0600), 0);
    writeFile(path("file"), "x");
    ASSERT_TRUE(makeOwnLink(path("loop.exp"), path("loop.exp")));
    ASSERT_TRUE(makeOwnLink(path("a folder.exp") + "/", path("to a folder.exp")));
    struct Case {
        const char* what;
        QString given;
        QString reason;
    };
    const Case cases[] = {
        {"no name", QString(), "No file name was given"},
        {"a folder", path("a folder.exp"), QDir::cleanPath(path("a folder.exp")) + " is a folder"},
        {"a trailing slash", path("new/"), path("new/") + " is a folder"},
        {"a missing folder", path("gone/out.exp"), "The folder " + QDir::cleanPath(path("gone")) + " does not exist"},
        {"a file as a folder", path("file/out.exp"), QDir::cleanPath(path("file")) + " is not a folder"},
        {"a pipe", path("pipe.exp"), QDir::cleanPath(path("pipe.exp")) + " is not a regular file"},
        {"a name that ends at a folder", path("private/.."), path("private/..") + " is a folder"},
        {"a link to itself", path("loop.exp"), path("loop.exp") + " leads through too many symbolic links"},
        {"a link to a folder", path("to a folder.exp"), QDir::cleanPath(path("to a folder.exp")) + " leads to a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedSaveFile file(c.given, GuardedSaveFile::Permissions::LikeReplaced);
        {
            OpenWatchdog watchdog; // a walk that went round the loop for ever
            EXPECT_FALSE(file.open());
        }
        EXPECT_FALSE(file.linkRefused());
        EXPECT_EQ(file.errorString(), c.reason);
    }
    EXPECT_TRUE(QFileInfo(path("a folder.exp")).isDir());
    EXPECT_EQ(filesIn(""), QStringList({"file", "loop.exp", "pipe.exp"}));
    EXPECT_TRUE(isLink("to a folder.exp"));
}

// A co-user of a folder that both may write can swap the temporary for a link to one of the operator's
// files while it is written. The writes go on into the file the descriptor made; the mode is set on that
// file; and the rename, which would put the co-user's link where the operator expects the file, is not
// made.
TEST_F(GuardedSaveFileTest, ATemporarySwappedForALinkIsNotPutInPlace)
{
    const QString note = privateNote();
    writeFile(path("Vexa.zip"), "the earlier archive");
    struct Case {
        const char* what;
        bool link; // the swap puts a link there, or a file of the co-user's
    };
    for (const Case c : {Case {"a link", true}, Case {"a file", false}}) {
        SCOPED_TRACE(c.what);
        GuardedSaveFile file(path("Vexa.zip"), GuardedSaveFile::Permissions::Private);
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.write("first half, "), 12);
        QStringList temporaries = filesIn("");
        temporaries.removeAll("Vexa.zip");
        ASSERT_EQ(temporaries.size(), 1);
        const QString temporary = path(temporaries[0]);
        EXPECT_TRUE(temporaries[0].startsWith("Vexa.zip."));
        EXPECT_EQ(fileMode(temporary), 0600);
        ASSERT_TRUE(QFile::remove(temporary));
        if (c.link)
            ASSERT_TRUE(makeOwnLink(note, temporary));
        else
            writeFile(temporary, "the co-user's file");
        EXPECT_EQ(file.write("second half"), 11);

        EXPECT_FALSE(file.commit());
        EXPECT_EQ(readFile(note), "the operator's own note");
        EXPECT_EQ(fileMode(note), 0600);
        EXPECT_FALSE(isLink("Vexa.zip"));
        EXPECT_EQ(readFile(path("Vexa.zip")), "the earlier archive");
        // What the co-user put there stays, under a name that no clean-up of temporaries takes, and the
        // error says where.
        const QStringList kept = filesIn("").filter(".vexa-old-");
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(file.errorString(), "The new file " + QDir::cleanPath(temporary) + " was replaced by someone else while "
                                      "it was written, and what was put in its place is now " + QDir::cleanPath(path(kept[0])));
        EXPECT_EQ(QFileInfo(path(kept[0])).isSymLink(), c.link);
        EXPECT_FALSE(QFileInfo::exists(temporary));
        QFile::remove(path(kept[0]));
    }
}

// The new file is flushed to the disk and known by its inode before and after it takes the target's
// place; then the folder is flushed, so that a power cut brings back neither the old file nor a name
// without its bytes. A file that stands at the target swaps names with the new one in one step.
TEST_F(GuardedSaveFileTest, TheFileIsOnTheDiskBeforeItsRenameAndTheFolderAfterIt)
{
    writeFile(path("old.exp"), "the old file");
    const QString folder = QDir(tmp.path()).canonicalPath();
    struct Case {
        const char* what;
        const char* name;
        bool noExchange;
        QStringList placing; // the calls that put the new file in place
    };
    const Case cases[] = {
        {"a file replaced", "old.exp", false, {"exchange old.exp.vexa-save-XXXXXX with old.exp"}},
        {"a new file", "new.exp", false,
         {"exchange new.exp.vexa-save-XXXXXX with new.exp",
          "rename new.exp.vexa-save-XXXXXX to new.exp (replacing nothing)"}},
        // The old file keeps a second name until the new one is in place.
        {"a file system that cannot swap names", "old.exp", true,
         {"exchange old.exp.vexa-save-XXXXXX with old.exp", "link old.exp to old.exp.vexa-old-XXXXXX",
          "rename old.exp.vexa-save-XXXXXX to old.exp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFileWriter disk;
        disk.noExchange = c.noExchange;
        GuardedSaveFile file(path(c.name), GuardedSaveFile::Permissions::LikeReplaced, &disk);
        ASSERT_TRUE(save(file, "new bytes")) << file.errorString().toStdString();
        const QString temporary = QString(c.name) + ".vexa-save-XXXXXX";
        EXPECT_EQ(disk.events, QStringList({"create " + temporary + " in " + folder,
                                            "write 9 to " + temporary + " at 0", "sync " + temporary})
                                   + c.placing + QStringList {"sync folder " + folder});
        EXPECT_EQ(readFile(path(c.name)), "new bytes");
        for (const QString& left : filesIn(""))
            EXPECT_TRUE(left == "old.exp" || left == "new.exp") << left.toStdString();
    }
    // A disk that does not take the new file: nothing is renamed, and the target keeps its bytes.
    RecordingFileWriter failing;
    failing.failingSyncs = {"*"};
    GuardedSaveFile file(path("old.exp"), GuardedSaveFile::Permissions::LikeReplaced, &failing);
    ASSERT_TRUE(file.open());
    file.write("lost");
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.errorString(), "The file could not be written to the disk: Input/output error");
    EXPECT_EQ(readFile(path("old.exp")), "new bytes");
    EXPECT_TRUE(failing.eventsFrom("exchange").isEmpty());
    EXPECT_EQ(filesIn(""), QStringList({"new.exp", "old.exp"}));
}

// The temporary's name is made only when nobody took it first (O_EXCL): a file that a co-user put under
// the name about to be made is left to them, its bytes and its inode, and another name is taken.
TEST_F(GuardedSaveFileTest, ATemporaryNameSomeoneTookFirstIsLeftToThem)
{
    writeFile(path("out.exp"), "the old file");
    RecordingFileWriter disk;
    QString taken;
    disk.beforeCreate = [&](int, const QByteArray& name) {
        if (!taken.isEmpty())
            return;
        taken = path(QFile::decodeName(name));
        writeFile(taken, "the co-user's file");
        ::chmod(QFile::encodeName(taken).constData(), 0666);
    };
    GuardedSaveFile file(path("out.exp"), GuardedSaveFile::Permissions::LikeReplaced, &disk);
    ASSERT_TRUE(save(file, "new bytes")) << file.errorString().toStdString();
    ASSERT_FALSE(taken.isEmpty());
    const ino_t theirs = inodeOf(taken);
    EXPECT_EQ(readFile(taken), "the co-user's file");
    EXPECT_EQ(readFile(path("out.exp")), "new bytes");
    EXPECT_NE(inodeOf(path("out.exp")), theirs);
    EXPECT_EQ(disk.created.size(), 2);
}

// A co-user swaps the temporary for something else in the moment between the check before the rename
// and the rename: the check after it finds the name holding what they put there. That leaves the
// target for a name of the save's second form, which no clean-up takes, and the old file goes back
// under its name, whether the old file was swapped out in one step, kept a second name or was moved
// aside (a file system without the swap or without second names). A co-user who moves the old file
// itself onto the temporary's name leaves nothing at the target to swap with: the plain rename then
// brings the old file back under its name, where it stays. The error says where each file is; nothing
// is left under a temporary's name, and nothing is removed.
TEST_F(GuardedSaveFileTest, ATemporarySwappedJustBeforeItsRenameNeverStaysInTheTargetsPlace)
{
    const QString target = QDir::cleanPath(path("Vexa.zip"));
    const QString swappedError = "The new file was replaced by someone else just before it was put in place of " + target;
    const QString theirs = ", and what was put in its place is now " + target + ".vexa-old-XXXXXX";
    const QString notBack = ", and the file that stood there could not be put back (Input/output error); it is now " + target
                            + ".vexa-old-XXXXXX";
    struct Case {
        const char* what;
        bool noExchange;
        bool noLinks;
        QString failingRename; // the rename that puts the old file back fails
        QString error;
        QByteArray target;     // what the target holds afterwards
        QByteArrayList kept;   // what the files of the form Vexa.zip.vexa-old-XXXXXX hold afterwards, sorted
        bool newFile = false;  // no file stood at the target
        // What the co-user puts under the temporary's name: a file of their own, a link of theirs (to the
        // operator's report), another file of the operator's from the shared folder, or the old file.
        enum Put { CoUsersFile, CoUsersLink, OperatorsOtherFile, OldFile } put = CoUsersFile;
    };
    const Case cases[] = {
        {"names swapped in one step", false, false, "", swappedError + ", which was left as it was" + theirs,
         "the earlier archive", {"the co-user's file"}},
        {"names swapped in one step, and the old file cannot go back", false, false,
         "rename Vexa.zip.vexa-save-XXXXXX to Vexa.zip (replacing nothing)", swappedError + notBack + theirs, "<missing>",
         {"the co-user's file", "the earlier archive"}},
        {"a new file, a co-user's file put there", false, false, "", swappedError + theirs, "<missing>",
         {"the co-user's file"}, true},
        {"a new file, a co-user's link put there", false, false, "", swappedError + theirs, "<missing>",
         {"the operator's report"}, true, Case::CoUsersLink},
        {"a new file, another file of the operator's moved there", false, false, "", swappedError + theirs, "<missing>",
         {"the operator's report"}, true, Case::OperatorsOtherFile},
        {"the old file moved onto the temporary's name", false, false, "", swappedError + ", which was left as it was",
         "the earlier archive", {}, false, Case::OldFile},
        {"a plain rename, the old file under a second name", true, false, "",
         swappedError + ", which was left as it was" + theirs, "the earlier archive", {"the co-user's file"}},
        {"a plain rename, the old file moved aside", true, true, "", swappedError + ", which was left as it was" + theirs,
         "the earlier archive", {"the co-user's file"}},
        {"a plain rename, and the old file cannot go back", true, true,
         "rename Vexa.zip.vexa-old-XXXXXX to Vexa.zip (replacing nothing)",
         swappedError + notBack + theirs, "<missing>", {"the co-user's file", "the earlier archive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& left : filesIn(""))
            QFile::remove(path(left));
        if (!c.newFile)
            writeFile(path("Vexa.zip"), "the earlier archive");
        writeFile(path("report.txt"), "the operator's report");
        RecordingFileWriter disk;
        disk.noExchange = c.noExchange;
        disk.noLinks = c.noLinks;
        if (!c.failingRename.isEmpty())
            disk.failingRenames = {c.failingRename};
        QString swapped;
        disk.beforeRename = [&](int, const QByteArray& from, const QByteArray& to) {
            if (!swapped.isEmpty() || !from.contains(".vexa-save-") || to != "Vexa.zip")
                return;
            swapped = path(QFile::decodeName(from));
            const QByteArray at = QFile::encodeName(swapped);
            if (c.put == Case::OldFile || c.put == Case::OperatorsOtherFile) {
                const QString moved = path(c.put == Case::OldFile ? "Vexa.zip" : "report.txt");
                ASSERT_EQ(::rename(QFile::encodeName(moved).constData(), at.constData()), 0);
                return;
            }
            ASSERT_TRUE(QFile::remove(swapped));
            if (c.put == Case::CoUsersLink) {
                ASSERT_TRUE(canGiveLinksAway() ? makeStrangersLink(path("report.txt"), swapped)
                                               : makeOwnLink(path("report.txt"), swapped));
                return;
            }
            writeFile(swapped, "the co-user's file");
            if (canGiveLinksAway()) {
                ASSERT_EQ(::chown(at.constData(), StrangerUid, StrangerUid), 0);
            }
        };
        GuardedSaveFile file(path("Vexa.zip"), GuardedSaveFile::Permissions::Private, &disk);
        ASSERT_TRUE(file.open());
        file.write("the new archive");
        EXPECT_FALSE(file.commit());
        static const QRegularExpression ownName("\\.vexa-(save|old)-[A-Za-z0-9]{6}");
        EXPECT_EQ(QString(file.errorString()).replace(ownName, ".vexa-\\1-XXXXXX"), c.error);
        EXPECT_EQ(readFile(path("Vexa.zip")), c.target);
        EXPECT_FALSE(isLink("Vexa.zip"));
        EXPECT_EQ(filesIn("").filter(".vexa-save-"), QStringList());
        // The names the failed save moved are on the disk when it returns.
        EXPECT_EQ(disk.events.last(), "sync folder " + QDir(tmp.path()).canonicalPath());
        QByteArrayList kept;
        for (const QString& name : filesIn("").filter(".vexa-old-")) {
            kept << readFile(path(name));
            EXPECT_TRUE(file.errorString().contains(QDir::cleanPath(path(name)))) << name.toStdString();
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept);
    }
}

// The rule of the save, on each of its paths (names swapped in one step; a plain rename with the old
// file under a second name; one with the old file moved aside): a co-user who moves another file of
// the operator's onto the target just before the new file takes its place does not get it removed. It
// stays, under a name of the second form, the save says where and does not report success, and the
// clean-up of a stopped save's temporaries at a later start leaves it alone.
TEST_F(GuardedSaveFileTest, AnotherFileMovedOntoTheTargetJustBeforeIsKeptAndTold)
{
    const QString target = QDir::cleanPath(path("Vexa.zip"));
    struct Case {
        const char* what;
        bool noExchange;
        bool noLinks;
        bool unflushed = false; // the folder cannot be flushed afterwards: the error says that as well
    };
    for (const Case& c : {Case {"names swapped in one step", false, false}, Case {"a second name", true, false},
                          Case {"moved aside", true, true}, Case {"names swapped, the folder not flushed", false, false, true}}) {
        SCOPED_TRACE(c.what);
        for (const QString& left : filesIn(""))
            QFile::remove(path(left));
        writeFile(path("Vexa.zip"), "the earlier archive");
        writeFile(path("report.txt"), "the operator's report");
        RecordingFileWriter disk;
        disk.noExchange = c.noExchange;
        disk.noLinks = c.noLinks;
        if (c.unflushed)
            disk.failingFolderSyncs = {"*"};
        disk.beforeRename = [&](int, const QByteArray& from, const QByteArray&) {
            if (from.contains(".vexa-save-") && QFileInfo::exists(path("report.txt"))) {
                ASSERT_EQ(::rename(QFile::encodeName(path("report.txt")).constData(), QFile::encodeName(target).constData()), 0);
            }
        };
        GuardedSaveFile file(target, GuardedSaveFile::Permissions::Private, &disk);
        ASSERT_TRUE(file.open());
        file.write("the new archive");
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(readFile(target), "the new archive");
        const QStringList kept = filesIn("").filter(".vexa-old-");
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(file.errorString(), "The file was put in place of " + target + ", but someone had moved another file onto "
                                      "that name just before; that file is now " + QDir::cleanPath(path(kept[0]))
                                      + (c.unflushed ? "; and its folder could not be written to the disk: Input/output error"
                                                     : ""));
        EXPECT_EQ(disk.events.last(), "sync folder " + QDir(tmp.path()).canonicalPath());

        const GuardedSaveFile::Folder folder = GuardedSaveFile::reachFolder(tmp.path(), GuardedSaveFile::MissingFolders::Refused);
        EXPECT_TRUE(GuardedSaveFile::clearLeftoversOf(folder, "Vexa.zip").found.isEmpty());
        EXPECT_EQ(readFile(path(kept[0])), "the operator's report");
        EXPECT_EQ(filesIn(""), QStringList({"Vexa.zip", kept[0]}));
    }
}

// Where nothing is expected at the target (the old file was moved away before the swap, a new file,
// the old file moved aside where the file system has no second names), a file that a co-user moves onto
// the name just before the new file takes it is never replaced: it stays, the new file is kept under a
// name that no clean-up takes, and the save fails and says where each file is. That holds with a rename
// that replaces nothing and, where the file system has none, with a second name.
TEST_F(GuardedSaveFileTest, AFileMovedOntoAFreeTargetJustBeforeTheRenameIsNeverReplaced)
{
    const QString target = QDir::cleanPath(path("Vexa.zip"));
    struct Case {
        const char* what;
        bool oldFile;            // a file stands at the target when the save opens
        bool noExchange;
        bool noLinks;
        bool noReplacingNothing;
        QByteArrayList kept;     // what the files of the form Vexa.zip.vexa-old-XXXXXX hold afterwards, sorted
        QString aside = {};      // the error's words for the old file, when it is kept under such a name
    };
    const Case cases[] = {
        {"the old file moved away before the swap", true, false, false, false, {"the new archive"}},
        {"a new file", false, false, false, false, {"the new archive"}},
        {"a new file, a file system without the swap", false, true, false, false, {"the new archive"}},
        {"a new file, a file system without a rename that replaces nothing", false, false, false, true,
         {"the new archive"}},
        {"the old file moved aside, a file system without second names", true, true, true, false,
         {"the earlier archive", "the new archive"}, "; the file that stood there is now " + target + ".vexa-old-XXXXXX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& left : filesIn(""))
            QFile::remove(path(left));
        if (c.oldFile)
            writeFile(path("Vexa.zip"), "the earlier archive");
        writeFile(path("report.txt"), "the operator's report");
        RecordingFileWriter disk;
        disk.noExchange = c.noExchange;
        disk.noLinks = c.noLinks;
        disk.noReplacingNothing = c.noReplacingNothing;
        // The first call from the temporary to the target's name is the swap, the second the rename that
        // puts the new file in place. Just before the swap a co-user moves the old file away, when it is
        // still there; just before the rename, another file of the operator's onto the name.
        int calls = 0;
        bool moved = false;
        disk.beforeRename = [&](int, const QByteArray& from, const QByteArray& to) {
            if (!from.contains(".vexa-save-") || to != "Vexa.zip")
                return;
            if (++calls == 1 && !c.noExchange && QFileInfo::exists(target)) {
                ASSERT_EQ(::rename(QFile::encodeName(target).constData(), QFile::encodeName(path("away.zip")).constData()), 0);
            }
            if (calls == 2) {
                moved = true;
                ASSERT_EQ(::rename(QFile::encodeName(path("report.txt")).constData(), QFile::encodeName(target).constData()), 0);
            }
        };
        GuardedSaveFile file(target, GuardedSaveFile::Permissions::Private, &disk);
        ASSERT_TRUE(file.open());
        file.write("the new archive");
        EXPECT_FALSE(file.commit());
        EXPECT_TRUE(moved);
        EXPECT_EQ(readFile(target), "the operator's report");
        static const QRegularExpression ownName("\\.vexa-(save|old)-[A-Za-z0-9]{6}");
        QString newFileAt;
        QByteArrayList kept;
        for (const QString& name : filesIn("").filter(".vexa-old-")) {
            kept << readFile(path(name));
            if (kept.last() == "the new archive")
                newFileAt = QDir::cleanPath(path(name));
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(QString(file.errorString()).replace(newFileAt, "<the new file>").replace(ownName, ".vexa-\\1-XXXXXX"),
                  "The file could not be put in place of " + target + ": someone else put another file under that name "
                  "just before, which was left as it was; the new file is now <the new file>" + c.aside);
        EXPECT_EQ(filesIn("").filter(".vexa-save-"), QStringList());
        EXPECT_EQ(disk.events.last(), "sync folder " + QDir(tmp.path()).canonicalPath());
        if (c.oldFile && !c.noExchange) {
            EXPECT_EQ(readFile(path("away.zip")), "the earlier archive");
        }
    }
}

// Where the file system has no rename that replaces nothing, a new file takes its name as a second name
// and then leaves the temporary's; where it has no second names either, a plain rename is all there is.
TEST_F(GuardedSaveFileTest, ANewFileTakesItsNameWithoutReplacingWhateverTheFileSystemHas)
{
    const QString folder = QDir(tmp.path()).canonicalPath();
    struct Case {
        const char* what;
        bool noReplacingNothing;
        bool noLinks;
        QStringList placing;
    };
    const Case cases[] = {
        {"a rename that replaces nothing", false, false, {"rename new.exp.vexa-save-XXXXXX to new.exp (replacing nothing)"}},
        {"a second name", true, false,
         {"rename new.exp.vexa-save-XXXXXX to new.exp (replacing nothing)", "link new.exp.vexa-save-XXXXXX to new.exp",
          "remove new.exp.vexa-save-XXXXXX"}},
        {"neither", true, true,
         {"rename new.exp.vexa-save-XXXXXX to new.exp (replacing nothing)", "link new.exp.vexa-save-XXXXXX to new.exp",
          "rename new.exp.vexa-save-XXXXXX to new.exp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("new.exp"));
        RecordingFileWriter disk;
        disk.noExchange = true;
        disk.noReplacingNothing = c.noReplacingNothing;
        disk.noLinks = c.noLinks;
        GuardedSaveFile file(path("new.exp"), GuardedSaveFile::Permissions::LikeReplaced, &disk);
        ASSERT_TRUE(save(file, "new bytes")) << file.errorString().toStdString();
        EXPECT_EQ(disk.eventsFrom("exchange"), QStringList {"exchange new.exp.vexa-save-XXXXXX with new.exp"} + c.placing
                                                   + QStringList {"sync folder " + folder});
        EXPECT_EQ(readFile(path("new.exp")), "new bytes");
        EXPECT_EQ(filesIn("").filter("new.exp"), QStringList({"new.exp"}));
    }
}

// Where the file system cannot swap two names, a save that goes through leaves the new file under the
// name and nothing beside it, whether the old file kept a second name or was moved aside; and a rename
// that fails leaves the old file under its name (moved back, or its second name dropped) and nothing
// beside it.
TEST_F(GuardedSaveFileTest, WithoutASwapOfNamesTheOldFileStaysUntilTheNewOneIsInPlace)
{
    struct Case {
        const char* what;
        bool noLinks;
        bool renameFails;
        QStringList placing;
        QByteArray target;
    };
    const Case cases[] = {
        {"a second name", false, false,
         {"link old.exp to old.exp.vexa-old-XXXXXX", "rename old.exp.vexa-save-XXXXXX to old.exp"}, "new bytes"},
        // Moved aside, the old file leaves nothing at the name: the new file takes it only while it is free.
        {"moved aside", true, false,
         {"link old.exp to old.exp.vexa-old-XXXXXX", "rename old.exp to old.exp.vexa-old-XXXXXX (replacing nothing)",
          "rename old.exp.vexa-save-XXXXXX to old.exp (replacing nothing)"},
         "new bytes"},
        {"a second name, and the new file cannot take its place", false, true,
         {"link old.exp to old.exp.vexa-old-XXXXXX", "rename old.exp.vexa-save-XXXXXX to old.exp"}, "the old file"},
        {"moved aside, and the new file cannot take its place", true, true,
         {"link old.exp to old.exp.vexa-old-XXXXXX", "rename old.exp to old.exp.vexa-old-XXXXXX (replacing nothing)",
          "rename old.exp.vexa-save-XXXXXX to old.exp (replacing nothing)",
          "rename old.exp.vexa-old-XXXXXX to old.exp (replacing nothing)"},
         "the old file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("old.exp"), "the old file");
        RecordingFileWriter disk;
        disk.noExchange = true;
        disk.noLinks = c.noLinks;
        if (c.renameFails)
            disk.failingRenames = {"rename old.exp.vexa-save-XXXXXX to old.exp",
                                   "rename old.exp.vexa-save-XXXXXX to old.exp (replacing nothing)"};
        GuardedSaveFile file(path("old.exp"), GuardedSaveFile::Permissions::LikeReplaced, &disk);
        EXPECT_EQ(save(file, "new bytes"), !c.renameFails) << file.errorString().toStdString();
        // The folder is flushed after a failed save too: the old file's way back is on the disk.
        EXPECT_EQ(disk.eventsFrom("link"), c.placing + QStringList {"sync folder " + QDir(tmp.path()).canonicalPath()});
        EXPECT_EQ(readFile(path("old.exp")), c.target);
        EXPECT_EQ(filesIn(""), QStringList({"old.exp"}));
    }
    // Each answer a file system gives when it cannot swap two names leads to the plain rename.
    for (const int error : {EINVAL, ENOSYS, ENOTSUP}) {
        SCOPED_TRACE(error);
        writeFile(path("old.exp"), "the old file");
        RecordingFileWriter disk;
        disk.noExchange = true;
        disk.noExchangeError = error;
        GuardedSaveFile file(path("old.exp"), GuardedSaveFile::Permissions::LikeReplaced, &disk);
        EXPECT_TRUE(save(file, "new bytes")) << file.errorString().toStdString();
        EXPECT_EQ(readFile(path("old.exp")), "new bytes");
        EXPECT_EQ(filesIn(""), QStringList({"old.exp"}));
    }
}

// The temporary's name is the target's, the marker and six letters, shortened to fit a file name: a
// target name of 238 bytes is the longest kept whole; 239 and the longest name of all, 255 bytes, are
// shortened; a name of 256 bytes is one the file system refuses.
TEST_F(GuardedSaveFileTest, TheLongestFileNameIsSavedAndOneByteMoreRefused)
{
    for (const int length : {238, 239, 255}) {
        SCOPED_TRACE(length);
        const QByteArray name = QByteArray(length - 4, 'n') + ".exp";
        RecordingFileWriter disk;
        GuardedSaveFile file(path(QFile::decodeName(name)), GuardedSaveFile::Permissions::LikeReplaced, &disk);
        ASSERT_TRUE(save(file, "bytes")) << file.errorString().toStdString();
        EXPECT_EQ(readFile(path(QFile::decodeName(name))), "bytes");
        ASSERT_EQ(disk.created.size(), 1);
        EXPECT_EQ(disk.created[0].size(), qMin(255, length + 17));
        EXPECT_EQ(disk.created[0].left(238), name.left(238));
        EXPECT_TRUE(GuardedSaveFile::isTemporaryOf(disk.created[0], name));
    }
    const QString tooLong = path(QString(252, QChar('n')) + ".exp");
    GuardedSaveFile file(tooLong, GuardedSaveFile::Permissions::LikeReplaced);
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.errorString(), QDir::cleanPath(tooLong) + " cannot be reached: File name too long");
}

// Only the names the save makes are its temporaries: the operator's own copies beside a file, of any
// name, are not, and neither are the hidden names of earlier versions' temporaries, which an operator's
// hidden copy may have as well.
TEST(GuardedSaveFileTemporaries, ANameIsKnownAsATemporaryOfItsTargetOnlyInTheFormTheSaveMakes)
{
    const QByteArray longName = QByteArray(251, 'n') + ".exp";
    const struct {
        QByteArray entry;
        QByteArray target;
        bool temporary;
    } cases[] = {
        {"out.exp.vexa-save-a1B2c3", "out.exp", true},
        {".out.exp.a1B2c3", "out.exp", false},             // earlier versions' hidden form
        {".out.exp.backup", "out.exp", false},             // an operator's hidden copy of that form
        {"out.exp.backup", "out.exp", false},              // the operator's copies
        {"out.exp.before", "out.exp", false},
        {"out.exp.orig01", "out.exp", false},
        {"out.exp.vexa-old-a1B2c3", "out.exp", false},     // the old file kept while a plain rename runs
        {"out.exp.vexa-save-a1B2c", "out.exp", false},     // five letters
        {"out.exp.vexa-save-a1B2c3d", "out.exp", false},   // seven
        {"out.exp.vexa-save-a1B2c_", "out.exp", false},    // not a letter or digit
        {"out.exp.vexa-savea1B2c3", "out.exp", false},     // not the marker
        {"xout.exp.vexa-save-a1B2c3", "out.exp", false},   // another name
        {".out.exp.a1B2c", "out.exp", false},
        {".out.exp-a1B2c3", "out.exp", false},
        {"out.exp", "out.exp", false},
        {longName.left(238) + ".vexa-save-a1B2c3", longName, true},
        {longName.left(239) + ".vexa-save-a1B2c3", longName, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuardedSaveFile::isTemporaryOf(c.entry, c.target), c.temporary) << c.entry.toStdString();
}

// What a stopped save left under a temporary's name goes only where nobody but the operator and root can
// write the folder. Wherever someone else can, a race may have left any file of the operator's there (the
// old file swapped out, a file moved onto the target, a stop before it got a name of the second form): it
// is kept under a name of the second form, once, and the clean-up says who else can write the folder. One
// case for each way someone else can.
TEST_F(GuardedSaveFileTest, ALeftoverIsRemovedOnlyWhereNobodyElseCanWriteTheFolder)
{
    const QString folder = QDir::cleanPath(path("records"));
    struct Case {
        const char* what;
        mode_t mode;
        QString othersWrite; // empty: the leftover is removed
        std::function<bool()> prepare = {};
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"the operator's alone", 0700, ""},
        {"others may read it", 0755, ""},
        {"every user may write it", 0757, "every user can write to the folder " + folder + " (mode 0757)"},
        {"every user may write it, with the sticky bit", 01777,
         "every user can write to the folder " + folder + " (mode 1777)"},
        {"a group others are in", 0775, "the other members of the group users can write to the folder " + folder
                                            + " (mode 0775)",
         [&] { return ::chown(QFile::encodeName(folder).constData(), uid_t(-1), 100) == 0; }, true},
        {"an ACL entry of another user", 0700, "the user nobody can write to the folder " + folder
                                                   + " (ACL entry user:nobody:rwx)",
         [&] { return setAcl(folder, "user:65534:rwx"); }},
        {"another user's folder", 0700, "the folder " + folder + " belongs to another user (nobody)",
         [&] { return ::chown(QFile::encodeName(folder).constData(), StrangerUid, StrangerUid) == 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !canGiveLinksAway())
            continue;
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
        if (c.prepare && !c.prepare())
            continue; // a file system without ACLs
        writeFile(folder + "/Vexa.zip.vexa-save-a1B2c3", "what a stop left");
        const GuardedSaveFile::Folder reached = GuardedSaveFile::reachFolder(folder, GuardedSaveFile::MissingFolders::Refused);
        ASSERT_TRUE(reached.reached());
        const GuardedSaveFile::Leftovers leftovers = GuardedSaveFile::clearLeftoversOf(reached, "Vexa.zip");
        EXPECT_EQ(leftovers.othersWrite, c.othersWrite);
        ASSERT_EQ(leftovers.found.size(), 1);
        EXPECT_EQ(leftovers.found[0].name, "Vexa.zip.vexa-save-a1B2c3");
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (c.othersWrite.isEmpty()) {
            EXPECT_EQ(leftovers.found[0].keptAs, QByteArray());
            EXPECT_EQ(left, QStringList());
            continue;
        }
        EXPECT_EQ(RecordingFileWriter::temporaryShown(QFile::decodeName(leftovers.found[0].keptAs)),
                  "Vexa.zip.vexa-old-XXXXXX");
        EXPECT_EQ(left, QStringList({QFile::decodeName(leftovers.found[0].keptAs)}));
        EXPECT_EQ(readFile(folder + "/" + left.value(0)), "what a stop left");
        // Kept once: the next clean-up finds nothing of its own to keep or remove.
        EXPECT_TRUE(GuardedSaveFile::clearLeftoversOf(reached, "Vexa.zip").found.isEmpty());
    }
}

// The walk to a folder the program writes records into: the operator's own link leads to its target,
// another user's is refused; a folder that does not exist is refused, or made (0700) when asked, each
// one flushed into the folder it was made in before the walk goes on.
TEST_F(GuardedSaveFileTest, AFolderIsReachedThroughTheOperatorsOwnLinksAndMadeWhenAsked)
{
    const QString root = QDir(tmp.path()).canonicalPath();
    QDir().mkpath(path("real/folder"));
    ASSERT_TRUE(makeOwnLink(path("real"), path("mine")));
    writeFile(path("plain"), "x");
    QDir().mkpath(path("open"));
    ::chmod(QFile::encodeName(path("open")).constData(), 0777);
    if (canGiveLinksAway()) {
        ASSERT_TRUE(makeStrangersLink(path("real"), path("open/theirs")));
    }

    auto reach = [&](const QString& folder, GuardedSaveFile::MissingFolders missing, FileWriter* writer = nullptr) {
        return GuardedSaveFile::reachFolder(folder, missing, writer);
    };
    const GuardedSaveFile::Folder own = reach(path("mine/folder"), GuardedSaveFile::MissingFolders::Refused);
    ASSERT_TRUE(own.reached()) << own.error.toStdString();
    EXPECT_EQ(own.path, root + "/real/folder");
    EXPECT_EQ(RecordingFileWriter::shownName(own.descriptor, true), root + "/real/folder");

    const GuardedSaveFile::Folder missing = reach(path("gone/deeper"), GuardedSaveFile::MissingFolders::Refused);
    EXPECT_FALSE(missing.reached());
    EXPECT_EQ(missing.error, "The folder " + root + "/gone does not exist");
    EXPECT_FALSE(QFileInfo::exists(path("gone")));

    const GuardedSaveFile::Folder notAFolder = reach(path("plain/below"), GuardedSaveFile::MissingFolders::Made);
    EXPECT_EQ(notAFolder.error, root + "/plain is not a folder");
    EXPECT_EQ(reach(QString(), GuardedSaveFile::MissingFolders::Made).error, "No folder was given");

    // A folder that is gone again each time it is made (another process removes it at once) is made
    // a bounded number of times, not for ever.
    class Vanishing final : public FileWriter {
    public:
        qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
        {
            return system.write(file, bytes, reason);
        }
        int makeFolder(int, const QByteArray&, mode_t) override
        {
            if (++makes > 1000) {
                errno = EIO;
                return -1;
            }
            return 0;
        }
        int makes = 0;

    private:
        SystemFileWriter system;
    };
    Vanishing vanishing;
    EXPECT_EQ(reach(path("vanishing"), GuardedSaveFile::MissingFolders::Made, &vanishing).error,
              "The folder " + root + "/vanishing does not exist");
    EXPECT_EQ(vanishing.makes, 40);

    ScopedUmask desktopDefaults;
    RecordingFileWriter disk;
    const GuardedSaveFile::Folder made = reach(path("mine/new/deeper"), GuardedSaveFile::MissingFolders::Made, &disk);
    ASSERT_TRUE(made.reached()) << made.error.toStdString();
    EXPECT_EQ(made.path, root + "/real/new/deeper");
    EXPECT_EQ(disk.events, QStringList({"make folder " + root + "/real/new", "sync folder " + root + "/real",
                                        "make folder " + root + "/real/new/deeper", "sync folder " + root + "/real/new"}));
    EXPECT_EQ(fileMode(path("real/new")), 0700);
    EXPECT_EQ(fileMode(path("real/new/deeper")), 0700);

    if (canGiveLinksAway()) {
        for (const auto missingFolders : {GuardedSaveFile::MissingFolders::Refused, GuardedSaveFile::MissingFolders::Made}) {
            const GuardedSaveFile::Folder refused = reach(path("open/theirs/made-there"), missingFolders);
            EXPECT_FALSE(refused.reached());
            EXPECT_TRUE(refused.linkRefused);
            EXPECT_EQ(refused.error, root + "/open/theirs is a symbolic link that belongs to another user (nobody), and "
                                            "every user can write to the folder " + root + "/open that holds it (mode "
                                            "0777), so the link is not followed: someone else could have made it lead "
                                            "the file onto any file of yours");
        }
        EXPECT_FALSE(QFileInfo::exists(path("real/made-there")));
    }
}

// A file saved into a folder already reached goes into that folder, whatever stands under the folder's
// path by the time it is saved (a co-user who may write the folder above renamed it and put another
// in its place).
TEST_F(GuardedSaveFileTest, AFileSavedIntoAFolderAlreadyReachedStaysInThatFolder)
{
    QDir().mkpath(path("shared/journal"));
    const GuardedSaveFile::Folder folder =
        GuardedSaveFile::reachFolder(path("shared/journal"), GuardedSaveFile::MissingFolders::Refused);
    ASSERT_TRUE(folder.reached());
    ASSERT_TRUE(QDir().rename(path("shared/journal"), path("shared/moved")));
    QDir().mkpath(path("shared/journal"));
    GuardedSaveFile file(folder, "Vexa_20260615.html", GuardedSaveFile::Permissions::Private);
    ASSERT_TRUE(save(file, "whole entries")) << file.errorString().toStdString();
    EXPECT_EQ(readFile(path("shared/moved/Vexa_20260615.html")), "whole entries");
    EXPECT_EQ(fileMode(path("shared/moved/Vexa_20260615.html")), 0600);
    EXPECT_EQ(filesIn("shared/journal"), QStringList());
    // Opened again, it is the same name in the same folder.
    ASSERT_TRUE(save(file, "more entries")) << file.errorString().toStdString();
    EXPECT_EQ(readFile(path("shared/moved/Vexa_20260615.html")), "more entries");

    // A link or a pipe under the name is not replaced.
    ASSERT_TRUE(makeOwnLink(path("shared/moved/Vexa_20260615.html"), path("shared/moved/link.html")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("shared/moved/pipe.html")).constData(), 0600), 0);
    for (const char* name : {"link.html", "pipe.html"}) {
        SCOPED_TRACE(name);
        GuardedSaveFile refused(folder, name, GuardedSaveFile::Permissions::Private);
        EXPECT_FALSE(refused.open());
        // Named by the folder's path as it was reached.
        EXPECT_EQ(refused.errorString(), folder.path + "/" + name + " is not a regular file");
    }
    EXPECT_TRUE(isLink("shared/moved/link.html"));
}

// The calls that fail on their own: a write or a commit of a file that was never opened, a new file that
// cannot be made, and a folder that does not take the new name on the disk after the rename (the file is
// in place then, and the save says so).
TEST_F(GuardedSaveFileTest, EachStepThatFailsSaysWhy)
{
    const QString folder = QDir(tmp.path()).canonicalPath();
    GuardedSaveFile unopened(path("out.exp"), GuardedSaveFile::Permissions::LikeReplaced);
    EXPECT_EQ(unopened.write("x"), -1);
    EXPECT_EQ(unopened.errorString(), "The file is not open");
    EXPECT_FALSE(unopened.commit());
    EXPECT_EQ(unopened.errorString(), "The file is not open");

    struct Case {
        const char* what;
        int createError;
        QString error;
    };
    const Case cases[] = {
        {"the disk fails", EIO, "No new file can be made in " + folder + ": Input/output error"},
        {"every name is taken", EEXIST, "No new file can be made in " + folder + ": every name tried was taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFileWriter disk;
        disk.createError = c.createError;
        GuardedSaveFile file(path("out.exp"), GuardedSaveFile::Permissions::LikeReplaced, &disk);
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.errorString(), c.error);
        EXPECT_EQ(disk.created.size(), c.createError == EEXIST ? 100 : 1);
    }

    writeFile(path("old.exp"), "the old file");
    FolderFlushes unflushed;
    unflushed.failing = folder;
    GuardedSaveFile file(path("old.exp"), GuardedSaveFile::Permissions::LikeReplaced, &unflushed);
    EXPECT_FALSE(save(file, "the new file"));
    EXPECT_EQ(file.errorString(), "The file was put in place of " + folder
                                      + "/old.exp, but its folder could not be written to the disk: Input/output error");
    EXPECT_EQ(readFile(path("old.exp")), "the new file");

    // A rename the file system refuses for another reason than a missing swap of names: nothing else is
    // tried, and the old file stays.
    RecordingFileWriter refusing;
    refusing.failingRenames = {"exchange old.exp.vexa-save-XXXXXX with old.exp"};
    GuardedSaveFile again(path("old.exp"), GuardedSaveFile::Permissions::LikeReplaced, &refusing);
    EXPECT_FALSE(save(again, "lost"));
    EXPECT_EQ(again.errorString(), "The file could not be put in place of " + folder + "/old.exp: Input/output error");
    EXPECT_EQ(refusing.eventsFrom("exchange"), QStringList({"exchange old.exp.vexa-save-XXXXXX with old.exp"}));
    EXPECT_EQ(readFile(path("old.exp")), "the new file");
    EXPECT_EQ(filesIn(""), QStringList({"old.exp"}));
}

// A folder the operator may write but not read (a drop folder, mode 1733) cannot be opened to be flushed:
// a file saved in it, and a folder made in it, go on all the same, and the folders made below it are
// flushed as usual. The operator is played by another user, as root reads every folder.
TEST_F(GuardedSaveFileTest, InAFolderThatCanBeWrittenButNotReadTheSaveAndTheMakeGoOn)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY(); // only root can act as another user
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    QDir().mkpath(path("drop"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("drop")).constData(), 01733), 0);
    QString failure;
    const std::optional<QByteArray> told = toldAsUser(StrangerUid, [&] {
        QByteArray reasons;
        GuardedSaveFile file(path("drop/report.exp"), GuardedSaveFile::Permissions::LikeReplaced);
        if (!save(file, "the report"))
            reasons += "save: " + file.errorString().toUtf8() + "\n";
        const GuardedSaveFile::Folder made =
            GuardedSaveFile::reachFolder(path("drop/new/deeper"), GuardedSaveFile::MissingFolders::Made);
        if (!made.reached())
            reasons += "make: " + made.error.toUtf8() + "\n";
        return reasons;
    }, failure);
    ASSERT_TRUE(told) << failure.toStdString();
    EXPECT_EQ(*told, QByteArray());
    EXPECT_EQ(readFile(path("drop/report.exp")), "the report");
    EXPECT_TRUE(QFileInfo(path("drop/new/deeper")).isDir());
}

TEST(GuardedSaveFileRule, AnOwnLinkAndTheSystemsAreFollowedAnotherUsersNot)
{
    EXPECT_TRUE(isTrustedOwner(1000, 1000));
    EXPECT_TRUE(isTrustedOwner(0, 1000));
    EXPECT_TRUE(isTrustedOwner(0, 0));
    EXPECT_FALSE(isTrustedOwner(1001, 1000));
    EXPECT_FALSE(isTrustedOwner(1000, 0));
}

// Another user's link is followed only where nobody but its owner, root and the operator can write the
// folder that holds it, or where it is the link of the folder's owner in a folder with the sticky bit,
// in which nobody else can replace it: the folder's owner, its mode, its group, its ACL and its sticky
// bit are each looked at, and each is seen both ways.
TEST_F(GuardedSaveFileTest, AnotherUsersLinkIsFollowedOnlyWhereNobodyElseCanWriteItsFolder)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    constexpr uid_t third = 65533; // a user the system does not know
    QDir().mkpath(path("target"));
    struct Case {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        QString acl;
        QString others; // what the refusal says of the folder (%1), "" when the link is followed
    };
    const Case cases[] = {
        {"the link's owner's folder", StrangerUid, StrangerUid, 0755, "", ""},
        {"a third user's folder", third, third, 0755, "", "the folder %1 that holds it belongs to another user (user id 65533)"},
        {"root's folder", 0, 0, 0755, "", ""},
        {"every user may write", StrangerUid, StrangerUid, 0777, "",
         "every user can write to the folder %1 that holds it (mode 0777)"},
        {"every user may write, with the sticky bit", 0, 0, 01777, "",
         "every user can write to the folder %1 that holds it (mode 1777)"},
        {"every user may write, with the sticky bit, in the link's owner's folder", StrangerUid, StrangerUid, 01777, "", ""},
        {"a shared group may write", StrangerUid, StrangerUid, 0775, "",
         "the other members of the group nogroup can write to the folder %1 that holds it (mode 0775)"},
        // The lab's group folder with the sticky bit: the manager's own link there is theirs alone to
        // replace; a co-worker's link, in the manager's folder, could have been put there by anyone.
        {"a shared group may write, with the sticky bit, in the link's owner's folder", StrangerUid, StrangerUid, 03775,
         "", ""},
        {"a shared group may write, with the sticky bit, in a third user's folder", third, StrangerUid, 03775, "",
         "the folder %1 that holds it belongs to another user (user id 65533), and the other members of the group "
         "nogroup can write to it (mode 3775)"},
        {"root's own group may write", StrangerUid, 0, 0775, "", ""},
        {"an ACL lets a third user write", StrangerUid, StrangerUid, 0755, "user:65533:rwx",
         "the user 65533 can write to the folder %1 that holds it (ACL entry user:65533:rwx)"},
        {"an ACL lets the link's owner write", 0, 0, 0755, "user:nobody:rwx", ""},
        {"an ACL's mask keeps a third user out", StrangerUid, StrangerUid, 0755, "user:65533:rwx,mask::r-x", ""},
        {"an ACL lets a shared group write", 0, 0, 0755, "group:nogroup:rwx",
         "the members of the group nogroup can write to the folder %1 that holds it (ACL entry group:nogroup:rwx)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QDir::cleanPath(path(QString("lab%1").arg(++n)));
        QDir().mkpath(folder);
        const QByteArray name = QFile::encodeName(folder);
        ASSERT_TRUE(makeStrangersLink(path("target"), folder + "/link"));
        ASSERT_EQ(::chown(name.constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        if (!c.acl.isEmpty())
            ASSERT_ACL_OR_SKIP(setAcl(folder, c.acl));
        const QString refusal = c.others.isEmpty()
                                    ? QString()
                                    : folder + "/link is a symbolic link that belongs to another user (nobody), and "
                                          + c.others.arg(folder)
                                          + ", so the link is not followed: someone else could have made it lead the "
                                            "file onto any file of yours";
        const GuardedSaveFile::Folder reached =
            GuardedSaveFile::reachFolder(folder + "/link", GuardedSaveFile::MissingFolders::Refused);
        EXPECT_EQ(reached.error, refusal);
        EXPECT_EQ(reached.linkRefused, !refusal.isEmpty());
        GuardedSaveFile file(folder + "/link/out.exp", GuardedSaveFile::Permissions::LikeReplaced);
        EXPECT_EQ(save(file, c.what), refusal.isEmpty()) << file.errorString().toStdString();
        EXPECT_EQ(readFile(path("target/out.exp")), refusal.isEmpty() ? QByteArray(c.what) : QByteArray("<missing>"));
        QFile::remove(path("target/out.exp"));
    }
}

}
