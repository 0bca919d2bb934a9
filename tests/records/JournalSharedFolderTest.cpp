// The journal in a folder that other users may write to: what stands under today's name is used only
// when it is the operator's own regular file that nobody else can write; and an entry that cannot be
// written, for any reason, is told to the operator once, in a box the supervision tick shows.
#include "JournalFixture.h"
#include "platform/GuardedSaveFile.h"
#include "support/AccessAcl.h"
#include "support/FileModes.h"
#include "support/HardLinkProtection.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/RecordingFileWriter.h"
#include "support/StrangersLinks.h"

#include <QFileInfo>
#include <QProcess>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString& path)
{
    return readJournalFile(path);
}

QString userName(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString("user id %1").arg(uid);
}

struct SharedFolderJournalTest : JournalTest {
    // A journal of today that someone else prepared, with a forged entry.
    const QByteArray forged = golden("journal_first_entry.html").replace("&#65;&#98;&#99;", "&#70;&#97;&#107;&#101;");
    QString note() const { return env.root() + "/private-note.txt"; }
    QString secondName() const { return env.root() + "/records.html"; }
    QString refusedLine(const QString& reason) const
    {
        return "Failed to open Journal file, path: " + todaysFile() + " (" + reason + ")";
    }
};

TEST_F(SharedFolderJournalTest, OnlyARegularFileOfTheOperatorsOwnThatNobodyElseCanWriteIsUsed)
{
    writeFile(note(), "my own words");
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString reason;
    };
    std::vector<Case> cases = {
        {"a link to the operator's own file",
         [&] { ASSERT_TRUE(QFile::link(note(), todaysFile())); },
         "it is a symbolic link, which is not followed"},
        {"a link to nowhere",
         [&] { ASSERT_TRUE(QFile::link(env.root() + "/nowhere", todaysFile())); },
         "it is a symbolic link, which is not followed"},
        {"a file everybody can write",
         [&] {
             writeFile(todaysFile(), forged);
             ASSERT_EQ(::chmod(QFile::encodeName(todaysFile()).constData(), 0666), 0);
         },
         "every user can write to it (mode 0666)"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(todaysFile()).constData(), 0600), 0); },
         "it is not a regular file"},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(todaysFile())); }, "it is not a regular file"},
        {"a file an ACL lets another user write",
         [&] {
             writeFile(todaysFile(), forged);
             ASSERT_EQ(::chmod(QFile::encodeName(todaysFile()).constData(), 0600), 0);
             ASSERT_TRUE(setAcl(todaysFile(), "user:nobody:rw-"));
         },
         "the user nobody can write to it (ACL entry user:nobody:rw-)"},
    };
    // Only root can give a file away, to play another user's file, or to a group that is not the
    // operator's own.
    if (::geteuid() == 0)
        cases.push_back({"a file a shared group can write",
                         [&] {
                             writeFile(todaysFile(), forged);
                             ASSERT_EQ(::chmod(QFile::encodeName(todaysFile()).constData(), 0620), 0);
                             ASSERT_EQ(::chown(QFile::encodeName(todaysFile()).constData(), ::geteuid(), 65534), 0);
                         },
                         "the other members of the group " + groupNameOf(65534) + " can write to it (mode 0620)"});
    if (::geteuid() == 0)
        cases.push_back({"another user's file",
                         [&] {
                             writeFile(todaysFile(), forged);
                             ASSERT_EQ(::chmod(QFile::encodeName(todaysFile()).constData(), 0644), 0);
                             ASSERT_EQ(::chown(QFile::encodeName(todaysFile()).constData(), 65534, 65534), 0);
                         },
                         "it belongs to another user (" + userName(65534) + ")"});
    LogCapture capture(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(todaysFile());
        QDir().rmdir(todaysFile());
        c.prepare();
        const int modeBefore = fileMode(todaysFile());
        capture.lines.clear();
        journal.JournalWriteLine("Abc");
        EXPECT_EQ(capture.lines, QStringList {refusedLine(c.reason)});
        EXPECT_EQ(readFile(note()), "my own words");
        EXPECT_EQ(fileMode(todaysFile()), modeBefore);
        if (QFileInfo(todaysFile()).isFile() && !QFileInfo(todaysFile()).isSymLink()) {
            EXPECT_EQ(readFile(todaysFile()), forged);
        }
        EXPECT_FALSE(QFileInfo::exists(env.root() + "/nowhere"));
        if (QFileInfo::exists(secondName())) {
            EXPECT_EQ(readFile(secondName()), forged);
        }
        journal.takeFailureNotice();
    }

    // The operator's own private file is written to; a file made new is the operator's alone, whatever
    // the umask.
    QFile::remove(todaysFile());
    writeFile(todaysFile(), forged);
    ASSERT_EQ(::chmod(QFile::encodeName(todaysFile()).constData(), 0600), 0);
    journal.JournalWriteLine("Abc");
    EXPECT_TRUE(readFile(todaysFile()).endsWith("&#65;&#98;&#99;</h3><br />\n</body></html>"));
    ScopedUmask openToAll(0);
    env.clock.setLocal(2026, 6, 16, 8, 0, 0);
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(fileMode(config.JournalPath + "/Vexa_20260616.html"), 0600);
}

TEST_F(SharedFolderJournalTest, AFileThatIsNoJournalIsKeptAsItIs)
{
    LogCapture capture(log);
    for (const QByteArray& before : {QByteArray("<html><body><p>someone else's ending</p>"), QByteArray("abc"),
                                    QByteArray("x</body></html>"), QByteArray("</body></html>")}) {
        SCOPED_TRACE(before.toStdString());
        writeFile(todaysFile(), before);
        capture.lines.clear();
        journal.JournalWriteLine("A");
        EXPECT_EQ(readFile(todaysFile()), before);
        EXPECT_EQ(capture.lines, QStringList {"ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be "
                                              "written to " + todaysFile() + " (it does not begin with the head block "
                                              "of a journal, so it is no journal file; it is kept as it is); it is lost"});
    }
}

TEST_F(SharedFolderJournalTest, ALostEntryIsToldOnceUntilAnEntryHasBeenWrittenAgain)
{
    const QString plainFile = env.root() + "/plain";
    writeFile(plainFile, "not a folder");
    FullDisk disk;
    env.services.fileWriter = &disk;
    const QString journalFolder = config.JournalPath;
    const struct {
        const char* name;
        std::function<void()> breakIt;
        QString file;
        QString reason;
    } causes[] = {
        {"a link", [&] { ASSERT_TRUE(QFile::link(env.root() + "/nowhere", todaysFile())); }, todaysFile(),
         "it is a symbolic link, which is not followed"},
        {"a folder that cannot be made", [&] { config.JournalPath = plainFile + "/journal"; },
         plainFile + "/journal/Vexa_20260615.html", plainFile + " is not a folder"},
        {"a full disk", [&] { disk.room = 10; }, todaysFile(), "No space left on device"},
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.name);
        // A start of its own for each cause: the day's file that the mends below remove is then never
        // one that this start wrote before.
        CDataIntegrityJournal journal {env.services, config, log};
        QFile::remove(todaysFile());
        cause.breakIt();
        EXPECT_EQ(journal.takeFailureNotice(), QString()) << "nothing is owed before an entry is lost";
        journal.JournalWriteLine("lost");
        journal.JournalWriteLine("lost too");
        EXPECT_EQ(journal.takeFailureNotice(),
                  "The data-integrity journal could not be written, and the entry is lost.\n\nFile: " + cause.file
                      + "\nReason: " + cause.reason
                      + "\n\nEach further entry is tried again. This message comes again only after an entry has "
                        "been written.");
        journal.JournalWriteLine("lost again");
        EXPECT_EQ(journal.takeFailureNotice(), QString()) << "told once";

        // Mended: an entry goes in, and the next loss is told again.
        QFile::remove(todaysFile());
        config.JournalPath = journalFolder;
        disk.room = -1;
        journal.JournalWriteLine("written");
        EXPECT_EQ(journal.takeFailureNotice(), QString());
        QFile::remove(todaysFile());
        cause.breakIt();
        journal.JournalWriteLine("lost");
        EXPECT_TRUE(journal.takeFailureNotice().contains("Reason: " + cause.reason));
        config.JournalPath = journalFolder;
        disk.room = -1;
        QFile::remove(todaysFile());
        journal.JournalWriteLine("written");
    }
}

// A second name (hard link) of the day's file is refused only where someone else could have given it
// one: the folder that holds it can be written by others, and the kernel lets any user link any file
// (its protected-hardlinks rule off, or not to be read). An operator's own snapshot of the folder (ln,
// cp -al) keeps the journal going in a folder of their own, or wherever the kernel protects links.
TEST_F(SharedFolderJournalTest, ASecondNameIsRefusedOnlyWhereSomeoneElseCouldHaveGivenIt)
{
    const QByteArray first = golden("journal_first_entry.html");
    struct Case {
        const char* what;
        QByteArray protection; // "" for a rule that cannot be read
        mode_t folderMode;
        QString acl;
        bool foreignFolder;
        QString others; // the folder in the refusal, "" when the file is used
    };
    const Case cases[] = {
        {"protected, a private folder", "1", 0700, "", false, ""},
        {"protected, a folder every user can write", "1", 0777, "", false, ""},
        {"unprotected, a private folder", "0", 0700, "", false, ""},
        {"unprotected, a folder every user can write", "0", 0777, "", false,
         "every user can write to its folder (mode 0777)"},
        {"the rule unread, a folder every user can write", "", 0777, "", false,
         "every user can write to its folder (mode 0777)"},
        {"unprotected, a folder of another user's", "0", 0755, "", true, "its folder belongs to another user (nobody)"},
        // Last: a file system that takes no ACL skips the rest of the test.
        {"unprotected, a folder an ACL lets another user write", "0", 0700, "user:nobody:rwx", false,
         "the user nobody can write to its folder (ACL entry user:nobody:rwx)"},
    };
    LogCapture capture(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.foreignFolder && !canGiveLinksAway())
            continue;
        ScopedHardLinkProtection protection(c.protection);
        const QByteArray folder = QFile::encodeName(config.JournalPath);
        ASSERT_EQ(::chown(folder.constData(), c.foreignFolder ? StrangerUid : ::geteuid(), ::getegid()), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        if (!c.acl.isEmpty())
            ASSERT_ACL_OR_SKIP(setAcl(config.JournalPath, c.acl));
        QFile::remove(todaysFile());
        QFile::remove(secondName());
        writeFile(todaysFile(), first);
        ASSERT_EQ(::chmod(QFile::encodeName(todaysFile()).constData(), 0600), 0);
        ASSERT_EQ(::link(QFile::encodeName(todaysFile()).constData(), QFile::encodeName(secondName()).constData()), 0);
        capture.lines.clear();
        CDataIntegrityJournal journal {env.services, config, log};
        journal.JournalWriteLine("Abc");
        if (c.others.isEmpty()) {
            EXPECT_TRUE(capture.lines.isEmpty()) << capture.lines.join('\n').toStdString();
            EXPECT_TRUE(readFile(secondName()).endsWith("&#65;&#98;&#99;</h3><br />\n</body></html>"));
            EXPECT_GT(readFile(secondName()).size(), first.size());
        } else {
            EXPECT_EQ(capture.lines, QStringList {refusedLine("it has 2 names (hard links), and " + c.others
                                                              + " while the kernel lets any user give any file a second "
                                                                "name, so it may be another file of yours under a second "
                                                                "name")});
            EXPECT_EQ(readFile(secondName()), first);
        }
        QProcess::execute("setfacl", {"-b", config.JournalPath});
    }
}

// The journal folder is reached as the guarded save reaches a folder: a symbolic link of another user on
// the way (the folder itself, not made yet, or a folder above it) in a folder others can write is not
// followed, since the entries would go into a folder of theirs; one in a folder only its owner can write
// is, and so is the operator's own link, and a group folder that the operator chose, whoever made it.
TEST_F(SharedFolderJournalTest, TheJournalFolderIsReachedOnlyThroughTheOperatorsOwnLinks)
{
    const QString theirs = env.root() + "/theirs";
    ASSERT_TRUE(QDir().mkpath(theirs));
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(env.root() + "/shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(env.root() + "/shared").constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(env.root() + "/mine"));
    ASSERT_TRUE(QDir().mkpath(env.root() + "/lab share"));
    ASSERT_TRUE(QDir().mkpath(env.root() + "/managed"));
    ASSERT_TRUE(makeOwnLink(env.root() + "/mine", env.root() + "/my-link"));
    const QString group = env.root() + "/group";
    ASSERT_TRUE(QDir().mkpath(group));
    ASSERT_EQ(::chmod(QFile::encodeName(group).constData(), 02777), 0);
    if (canGiveLinksAway()) {
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), StrangerUid, StrangerUid), 0);
        ASSERT_EQ(::chown(QFile::encodeName(group).constData(), StrangerUid, StrangerUid), 0);
        ASSERT_TRUE(makeStrangersLink(theirs, env.root() + "/shared/journal"));
        ASSERT_TRUE(makeStrangersLink(theirs, env.root() + "/shared/via"));
        // The lab manager's link to the lab's share, in a folder only the lab manager can write.
        ASSERT_TRUE(makeStrangersLink(env.root() + "/lab share", env.root() + "/managed/journal"));
        ASSERT_EQ(::chown(QFile::encodeName(env.root() + "/managed").constData(), StrangerUid, StrangerUid), 0);
    }
    struct Case {
        const char* what;
        QString folder;
        QString written;  // where the day's file goes, or empty when the entry is refused
        QString link;     // the link the refusal names
        bool needsStranger;
    };
    const Case cases[] = {
        {"another user's link where the folder is to be", env.root() + "/shared/journal", QString(),
         env.root() + "/shared/journal", true},
        {"another user's link above the folder", env.root() + "/shared/via/journal", QString(),
         env.root() + "/shared/via", true},
        {"another user's link in a folder only they can write", env.root() + "/managed/journal",
         env.root() + "/lab share", QString(), true},
        {"the operator's own link", env.root() + "/my-link", env.root() + "/mine", QString(), false},
        {"a group folder chosen as it is", group, group, QString(), false},
    };
    LogCapture capture(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsStranger && !canGiveLinksAway())
            continue;
        capture.lines.clear();
        config.JournalPath = c.folder;
        CDataIntegrityJournal journal {env.services, config, log};
        journal.JournalWriteLine("Abc");
        if (c.written.isEmpty()) {
            const QString reason = c.link + " is a symbolic link that belongs to another user (nobody), and every user "
                                   "can write to the folder " + env.root() + "/shared that holds it (mode 0777), so "
                                   "the link is not followed: someone else could have made it lead the file onto any "
                                   "file of yours";
            EXPECT_EQ(capture.lines, QStringList {"Failed to open Journal file, path: " + c.folder
                                                  + "/Vexa_20260615.html (" + reason + ")"});
            EXPECT_TRUE(journal.takeFailureNotice().contains("Reason: " + reason));
        } else {
            EXPECT_TRUE(capture.lines.isEmpty()) << capture.lines.join('\n').toStdString();
            EXPECT_EQ(readFile(c.written + "/Vexa_20260615.html"), golden("journal_first_entry.html"));
            QFile::remove(c.written + "/Vexa_20260615.html");
        }
    }
    EXPECT_TRUE(QDir(theirs).isEmpty()) << "nothing was made or written in the other user's folder";
}

// Another member of a group folder without the sticky bit deletes the day's file, or renames it and
// puts another file of the operator's under its name (also one of another file system whose inode
// number is the same): the entries of the day have left the file, and the operator is told so once, in
// the box and the log, as for an entry that cannot be written.
TEST_F(SharedFolderJournalTest, TodaysFileGoneOrReplacedWhileTheProgramRunsIsToldOnce)
{
    // The file of one entry "Abc" at 14:03:07, and the same entry at 14:10:00 as it follows in a file.
    const QByteArray first = golden("journal_first_entry.html");
    const QByteArray closing = "</body></html>";
    const QByteArray later = first.mid(first.indexOf("<h3><i>")).replace("14:03:07", "14:10:00");
    const QByteArray alone = first.left(first.indexOf("<h3><i>")) + later;
    const QString replaced = "ERROR: CDataIntegrityJournal: " + todaysFile()
                             + ", into which this program wrote an entry at 14:03:07, was replaced by another file: "
                               "the entries written to it before are not in the file now under its name";
    RecordingFileWriter disk;
    env.services.fileWriter = &disk;
    auto putAnotherFile = [&](const QString& moved) {
        ASSERT_TRUE(QFile::rename(todaysFile(), moved));
        writeFile(todaysFile(), golden("journal_first_entry.html"));
        ASSERT_EQ(::chmod(QFile::encodeName(todaysFile()).constData(), 0600), 0);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        QString logged;
        QString box;
        QByteArray after;
    } cases[] = {
        {"deleted",
         [&] { ASSERT_TRUE(QFile::remove(todaysFile())); },
         "ERROR: CDataIntegrityJournal: " + todaysFile()
             + ", into which this program wrote an entry at 14:03:07, is gone (it was deleted or renamed): the entries "
               "written to it before are not in the file now under its name",
         "Today's data-integrity journal file, into which this program wrote an entry at 14:03:07, is gone (it was "
         "deleted or renamed). The entries written to it before are not in the file now under its name; the next "
         "entries go into a new file.\n\nFile: " + todaysFile()
             + "\n\nIn a folder that other users may write to, someone else can delete or rename your files, unless "
               "the folder has the sticky bit (chmod +t).",
         alone},
        {"renamed, another file of the operator's in its place", [&] { putAnotherFile(env.root() + "/moved.html"); },
         replaced, QString(), first.left(first.size() - closing.size()) + later},
        {"renamed, a file of another file system with its inode number in its place",
         [&] {
             struct stat written {};
             ASSERT_EQ(::stat(QFile::encodeName(todaysFile()).constData(), &written), 0);
             putAnotherFile(env.root() + "/moved on.html");
             struct stat put {};
             ASSERT_EQ(::stat(QFile::encodeName(todaysFile()).constData(), &put), 0);
             disk.afterStatus = [=](struct stat& info) {
                 if (info.st_dev == put.st_dev && info.st_ino == put.st_ino) {
                     info.st_dev = written.st_dev + 1;
                     info.st_ino = written.st_ino;
                 }
             };
         },
         replaced, QString(), first.left(first.size() - closing.size()) + later},
    };
    LogCapture capture(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDataIntegrityJournal running {env.services, config, log};
        QFile::remove(todaysFile());
        env.clock.setLocal(2026, 6, 15, 14, 3, 7);
        running.JournalWriteLine("Abc");
        EXPECT_EQ(running.takeFailureNotice(), QString());
        c.change();
        capture.lines.clear();
        env.clock.setLocal(2026, 6, 15, 14, 10, 0);
        running.JournalWriteLine("Abc");
        EXPECT_EQ(capture.lines, QStringList {c.logged});
        const QString box = running.takeFailureNotice();
        if (!c.box.isEmpty()) {
            EXPECT_EQ(box, c.box);
        }
        EXPECT_TRUE(box.contains("(chmod +t)")) << box.toStdString();
        EXPECT_EQ(readFile(todaysFile()).toStdString(), c.after.toStdString());
        // Once: the next entries follow in that file without a word.
        capture.lines.clear();
        running.JournalWriteLine("Abc");
        EXPECT_TRUE(capture.lines.isEmpty());
        EXPECT_EQ(running.takeFailureNotice(), QString());
        disk.afterStatus = nullptr;
    }
    env.services.fileWriter = nullptr;
}

// Told once also when the entry that finds the file gone is lost itself (the disk is full): the entry
// after it makes the file anew without a word.
TEST_F(SharedFolderJournalTest, TodaysFileGoneIsToldOnceAlsoWhenTheEntryThatFindsItIsLost)
{
    journal.JournalWriteLine("Abc");
    ASSERT_TRUE(QFile::remove(todaysFile()));
    FullDisk full;
    full.room = 0;
    env.services.fileWriter = &full;
    LogCapture capture(log);
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLine("Abc");
    ASSERT_EQ(capture.lines.size(), 2) << capture.lines.join('\n').toStdString();
    EXPECT_TRUE(capture.lines[0].contains(", is gone (it was deleted or renamed)")) << capture.lines[0].toStdString();
    EXPECT_TRUE(capture.lines[1].contains("No space left on device")) << capture.lines[1].toStdString();
    const QString box = journal.takeFailureNotice();
    EXPECT_TRUE(box.contains("is gone (it was deleted or renamed)")) << box.toStdString();
    EXPECT_TRUE(box.contains("the entry is lost")) << box.toStdString();
    EXPECT_FALSE(QFileInfo::exists(todaysFile()));

    env.services.fileWriter = nullptr;
    capture.lines.clear();
    journal.JournalWriteLine("Abc");
    EXPECT_TRUE(capture.lines.isEmpty()) << capture.lines.join('\n').toStdString();
    EXPECT_EQ(journal.takeFailureNotice(), QString());
    const QByteArray first = golden("journal_first_entry.html");
    EXPECT_EQ(readFile(todaysFile()).toStdString(), QString(first).replace("14:03:07", "14:10:00").toStdString());
}

// A long journal path (a label of 199 letters, which Save accepts) has no place where the box could
// break it: its middle gives way, so that the end with the day and ".html" stays in sight. A path that
// fits is shown whole; the log line always has the whole path.
TEST_F(SharedFolderJournalTest, TheBoxShowsTheEndOfALongFilePath)
{
    const qsizetype fixed = (config.JournalPath + "/Vexa__20260615.html").size();
    const struct {
        qsizetype pathLength;
        bool elided;
    } cases[] = {{96, false}, {97, true}, {fixed + 199, true}};
    LogCapture capture(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pathLength);
        config.InstrumentLabel = QString(c.pathLength - fixed, QChar('L'));
        const QString path = journal.JournalFilePath();
        ASSERT_EQ(path.size(), c.pathLength);
        ASSERT_TRUE(QFile::link(env.root() + "/nowhere", path));
        capture.lines.clear();
        journal.JournalWriteLine("lost");
        const QString shown = c.elided ? path.left(40) + "..." + path.right(53) : path;
        EXPECT_TRUE(journal.takeFailureNotice().contains("\nFile: " + shown + "\nReason: "));
        ASSERT_EQ(capture.lines.size(), 1);
        EXPECT_TRUE(capture.lines[0].contains(path));
        if (c.elided) {
            EXPECT_TRUE(shown.endsWith("LLLL_20260615.html"));
        }
        QFile::remove(path);
        journal.JournalWriteLine("written");
        journal.takeFailureNotice();
    }

    // A cut that would fall between the two halves of a character beyond the 16-bit range moves past
    // that character, at the head and at the tail, so that no half of one shows.
    const qsizetype labelStart = (config.JournalPath + "/Vexa_").size();
    ASSERT_LT(labelStart, 39);
    config.InstrumentLabel = QString(39 - labelStart, QChar('L')) + QString::fromUcs4(U"\U0001F600").repeated(30);
    const QString path = journal.JournalFilePath();
    ASSERT_TRUE(path[39].isHighSurrogate());
    ASSERT_TRUE(path[path.size() - 53].isLowSurrogate());
    ASSERT_TRUE(QFile::link(env.root() + "/nowhere", path));
    journal.JournalWriteLine("lost");
    const QString notice = journal.takeFailureNotice();
    EXPECT_TRUE(notice.contains("\nFile: " + path.left(39) + "..." + path.right(52) + "\nReason: ")) << notice.toStdString();
}

}
