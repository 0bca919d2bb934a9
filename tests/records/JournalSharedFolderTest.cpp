// The journal in a folder that other users may write to: what stands under today's name is used only
// when it is the operator's own regular file that nobody else can write; and an entry that cannot be
// written, for any reason, is told to the operator once, in a box the supervision tick shows.
#include "JournalFixture.h"
#include "support/FileModes.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"

#include <QFileInfo>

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
         "other users can write to it (mode 0666)"},
        {"a file the group can write",
         [&] {
             writeFile(todaysFile(), forged);
             ASSERT_EQ(::chmod(QFile::encodeName(todaysFile()).constData(), 0620), 0);
         },
         "other users can write to it (mode 0620)"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(todaysFile()).constData(), 0600), 0); },
         "it is not a regular file"},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(todaysFile())); }, "Is a directory"},
    };
    // Only root can give a file away, to play another user's file.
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
         plainFile + "/journal/Vexa_20260615.html",
         "the folder " + plainFile + "/journal does not exist, and it could not be made"},
        {"a full disk", [&] { disk.room = 10; }, todaysFile(), "No space left on device"},
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.name);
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

}
