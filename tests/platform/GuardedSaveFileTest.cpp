// The guarded save over real files in a temporary folder: the file replaces its target only when it
// is committed, with the mode it is given whatever the umask; the operator's own links (as the name or as
// a folder on the way) are followed, another user's are refused; what is not a file is refused; and a
// temporary that a co-user swaps for a link while it is written never leads the file, its mode or its
// rename onto the link's target.
#include "platform/GuardedSaveFile.h"
#include "support/FileModes.h"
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
    writeFile(path("shared.exp"), "x");
    ::chmod(QFile::encodeName(path("shared.exp")).constData(), 0640);
    struct Case {
        const char* what;
        const char* name;
        GuardedSaveFile::Permissions permissions;
        mode_t umask;
        int mode;
    };
    const Case cases[] = {
        {"private, desktop umask", "a.zip", GuardedSaveFile::Permissions::Private, 022, 0600},
        {"private, open umask", "b.zip", GuardedSaveFile::Permissions::Private, 0, 0600},
        {"new file, desktop umask", "c.exp", GuardedSaveFile::Permissions::LikeReplaced, 022, 0644},
        {"new file, group umask", "d.exp", GuardedSaveFile::Permissions::LikeReplaced, 002, 0664},
        {"replaced file keeps its mode", "shared.exp", GuardedSaveFile::Permissions::LikeReplaced, 0, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedUmask mask(c.umask);
        GuardedSaveFile file(path(c.name), c.permissions);
        ASSERT_TRUE(save(file, "bytes")) << file.errorString().toStdString();
        EXPECT_EQ(fileMode(path(c.name)), c.mode);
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
