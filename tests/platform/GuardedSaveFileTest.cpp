// The guarded save over real files in a temporary folder: the file replaces its target only when it
// is committed, with the mode it is given whatever the umask; the operator's own links (as the name or as
// a folder on the way) are followed, another user's are refused; what is not a file is refused; and a
// temporary that a co-user swaps for a link while it is written never leads the file, its mode or its
// rename onto the link's target.
#include "platform/GuardedSaveFile.h"
#include "support/FileModes.h"
#include "support/RecordingFileWriter.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST_F(GuardedSaveFileTest, AnotherUsersLinkIsNeverFollowed)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    const QString note = privateNote();
    QDir().mkpath(path("shared"));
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
                      QDir::cleanPath(c.link) + " is a symbolic link that belongs to another user (nobody), and a link "
                                               "of another user is never followed: it could lead the file onto any "
                                               "file of yours");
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedSaveFile file(c.given, GuardedSaveFile::Permissions::LikeReplaced);
        EXPECT_FALSE(file.open());
        EXPECT_FALSE(file.linkRefused());
        EXPECT_EQ(file.errorString(), c.reason);
    }
    EXPECT_TRUE(QFileInfo(path("a folder.exp")).isDir());
    EXPECT_EQ(filesIn(""), QStringList({"file", "pipe.exp"}));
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
        EXPECT_TRUE(file.errorString().endsWith("was replaced by someone else while it was written"))
            << file.errorString().toStdString();
        EXPECT_EQ(readFile(note), "the operator's own note");
        EXPECT_EQ(fileMode(note), 0600);
        EXPECT_FALSE(isLink("Vexa.zip"));
        EXPECT_EQ(readFile(path("Vexa.zip")), "the earlier archive");
        // What the co-user put there is theirs: it is left alone.
        EXPECT_EQ(QFileInfo(temporary).isSymLink(), c.link);
        QFile::remove(temporary);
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
        {"a file replaced", "old.exp", false, {"exchange old.exp.XXXXXX with old.exp"}},
        {"a new file", "new.exp", false, {"exchange new.exp.XXXXXX with new.exp", "rename new.exp.XXXXXX to new.exp"}},
        {"a file system that cannot swap names", "old.exp", true,
         {"exchange old.exp.XXXXXX with old.exp", "rename old.exp.XXXXXX to old.exp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFileWriter disk;
        disk.noExchange = c.noExchange;
        GuardedSaveFile file(path(c.name), GuardedSaveFile::Permissions::LikeReplaced, &disk);
        ASSERT_TRUE(save(file, "new bytes")) << file.errorString().toStdString();
        const QString temporary = QString(c.name) + ".XXXXXX";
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

// A co-user swaps the temporary for a file of their own in the moment between the check before the
// rename and the rename: the check after it finds the name holding their file, and the old file is put
// back under its name (their file stays theirs, under the temporary's name). Where the file system cannot
// swap two names, their file is taken away from the target again, and the save fails all the same.
TEST_F(GuardedSaveFileTest, ATemporarySwappedJustBeforeItsRenameNeverStaysInTheTargetsPlace)
{
    struct Case {
        const char* what;
        bool noExchange;
        QString error;
        QByteArray target; // what the target holds afterwards
    };
    const Case cases[] = {
        {"names swapped in one step", false,
         "The new file was replaced by someone else just before it was put in place of "
             + QDir::cleanPath(path("Vexa.zip")) + ", which was left as it was",
         "the earlier archive"},
        {"a plain rename", true,
         "The new file was replaced by someone else just before it was put in place of "
             + QDir::cleanPath(path("Vexa.zip")),
         "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("Vexa.zip"), "the earlier archive");
        RecordingFileWriter disk;
        disk.noExchange = c.noExchange;
        QString swapped;
        disk.beforeRename = [&](int, const QByteArray& from, const QByteArray&) {
            if (!swapped.isEmpty())
                return;
            swapped = path(QFile::decodeName(from));
            ASSERT_TRUE(QFile::remove(swapped));
            writeFile(swapped, "the co-user's file");
        };
        GuardedSaveFile file(path("Vexa.zip"), GuardedSaveFile::Permissions::Private, &disk);
        ASSERT_TRUE(file.open());
        file.write("the new archive");
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.errorString(), c.error);
        EXPECT_EQ(readFile(path("Vexa.zip")), c.target);
        EXPECT_FALSE(isLink("Vexa.zip"));
        EXPECT_EQ(readFile(swapped), c.noExchange ? QByteArray("<missing>") : QByteArray("the co-user's file"));
        QFile::remove(swapped);
    }
}

// The temporary's name is the target's, a dot and six letters, shortened to fit a file name: a target
// name of 248 bytes is the longest kept whole; 249 and the longest name of all, 255 bytes, are
// shortened; a name of 256 bytes is one the file system refuses.
TEST_F(GuardedSaveFileTest, TheLongestFileNameIsSavedAndOneByteMoreRefused)
{
    for (const int length : {248, 249, 255}) {
        SCOPED_TRACE(length);
        const QByteArray name = QByteArray(length - 4, 'n') + ".exp";
        RecordingFileWriter disk;
        GuardedSaveFile file(path(QFile::decodeName(name)), GuardedSaveFile::Permissions::LikeReplaced, &disk);
        ASSERT_TRUE(save(file, "bytes")) << file.errorString().toStdString();
        EXPECT_EQ(readFile(path(QFile::decodeName(name))), "bytes");
        ASSERT_EQ(disk.created.size(), 1);
        EXPECT_EQ(disk.created[0].size(), 255);
        EXPECT_EQ(disk.created[0].left(248), name.left(248));
        EXPECT_TRUE(GuardedSaveFile::isTemporaryOf(disk.created[0], name));
    }
    const QString tooLong = path(QString(252, QChar('n')) + ".exp");
    GuardedSaveFile file(tooLong, GuardedSaveFile::Permissions::LikeReplaced);
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.errorString(), QDir::cleanPath(tooLong) + " cannot be reached: File name too long");
}

TEST(GuardedSaveFileTemporaries, ANameIsKnownAsATemporaryOfItsTargetOnlyInTheFormTheSaveMakes)
{
    const QByteArray longName = QByteArray(251, 'n') + ".exp";
    const struct {
        QByteArray entry;
        QByteArray target;
        bool temporary;
    } cases[] = {
        {"out.exp.a1B2c3", "out.exp", true},
        {"out.exp.a1B2c", "out.exp", false},   // five letters
        {"out.exp.a1B2c3d", "out.exp", false}, // seven
        {"out.exp-a1B2c3", "out.exp", false},  // no dot before them
        {"out.exp.a1B2c_", "out.exp", false},  // not a letter or digit
        {"xout.exp.a1B2c3", "out.exp", false}, // another name
        {"out.exp", "out.exp", false},
        {longName.left(248) + ".a1B2c3", longName, true},
        {longName.left(249) + ".a1B2c3", longName, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuardedSaveFile::isTemporaryOf(c.entry, c.target), c.temporary) << c.entry.toStdString();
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
    if (canGiveLinksAway()) {
        ASSERT_TRUE(makeStrangersLink(path("real"), path("theirs")));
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
            const GuardedSaveFile::Folder refused = reach(path("theirs/made-there"), missingFolders);
            EXPECT_FALSE(refused.reached());
            EXPECT_TRUE(refused.linkRefused);
            EXPECT_EQ(refused.error, GuardedSaveFile::refusedLinkText(root + "/theirs", StrangerUid));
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
}

TEST(GuardedSaveFileRule, AnOwnLinkAndTheSystemsAreFollowedAnotherUsersNot)
{
    EXPECT_TRUE(GuardedSaveFile::followsLinkOf(1000, 1000));
    EXPECT_TRUE(GuardedSaveFile::followsLinkOf(0, 1000));
    EXPECT_TRUE(GuardedSaveFile::followsLinkOf(0, 0));
    EXPECT_FALSE(GuardedSaveFile::followsLinkOf(1001, 1000));
    EXPECT_FALSE(GuardedSaveFile::followsLinkOf(1000, 0));
    EXPECT_EQ(GuardedSaveFile::refusedLinkText("/lab/x.exp", 4242424),
              "/lab/x.exp is a symbolic link that belongs to another user (user id 4242424), and a link of another "
              "user is never followed: it could lead the file onto any file of yours");
}

}
