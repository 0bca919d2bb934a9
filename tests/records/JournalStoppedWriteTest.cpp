// Journal files that a write left torn when the program stopped part-way (killed, or the power gone):
// the states such a stop leaves, each followed by a new start and an entry, in today's file and in the
// file written last on an earlier day or under another label; a stop at every byte of an entry in a
// process of its own; the flush of every entry, every rewrite and every folder made to the disk before
// the call returns; and the check of a file that changed since the last entry.
#include "JournalFixture.h"
#include "platform/FileWriter.h"
#include "support/FileModes.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/RecordingFileWriter.h"

#include <QFileInfo>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString& path)
{
    return readJournalFile(path);
}

// The golden files cut into their parts at the headings: the head block of a file without a label,
// the entries, and the closing tags.
struct GoldenParts {
    GoldenParts()
    {
        const QByteArray first = golden("journal_first_entry.html");
        const QByteArray second = golden("journal_second_entry.html");
        const QByteArray tables = golden("journal_tables.html");
        head = first.left(first.indexOf("<h3><i>"));
        abc = first.mid(head.size(), first.size() - head.size() - closing.size());
        testOk = second.mid(head.size() + abc.size(), second.size() - head.size() - abc.size() - closing.size());
        const qsizetype methodAt = tables.indexOf("<h3><i>");
        const qsizetype sequenceAt = tables.indexOf("<h3><i>", methodAt + 1);
        method = tables.mid(methodAt, sequenceAt - methodAt);
        sequence = tables.mid(sequenceAt, tables.size() - sequenceAt - closing.size());
    }
    const QByteArray closing = "</body></html>";
    QByteArray head;     // Jun 15 2026, no label, S/N N/A
    QByteArray abc;      // 14:03:07 Abc
    QByteArray testOk;   // 14:10:00 Test / ok
    QByteArray method;   // 09:15:30 Method saved: M1, with both timetables
    QByteArray sequence; // 09:20:00 Seq: S
};

struct StoppedWriteJournalTest : JournalTest {
    // A new start of the program: a journal object of its own, which has not seen the file yet.
    void entryOfANewStart()
    {
        CDataIntegrityJournal restarted {env.services, config, log};
        env.clock.setLocal(2026, 6, 15, 14, 10, 0);
        restarted.JournalWriteLines({"Test", "ok"});
    }
    QString tornWarning(qsizetype removed) const
    {
        return QString("WARNING: CDataIntegrityJournal: %1 was left torn by a write that stopped part-way (the program "
                       "was stopped or the power failed): %2 bytes of a torn entry were removed, and every whole "
                       "entry is kept")
            .arg(todaysFile())
            .arg(removed);
    }
    QString tornHeadWarning(qsizetype removed) const
    {
        return QString("WARNING: CDataIntegrityJournal: %1 stops inside its head block, where the write that made it "
                       "stopped part-way (the program was stopped or the power failed): its %2 bytes were removed, and "
                       "the file starts afresh")
            .arg(todaysFile())
            .arg(removed);
    }
    GoldenParts p;
};

TEST_F(StoppedWriteJournalTest, EveryStateAStoppedWriteLeavesIsMadeWholeBeforeTheNextEntry)
{
    const QByteArray& C = p.closing;
    const QByteArray& M = p.method;
    const QByteArray whole = p.head + p.abc;
    const qsizetype timetable = M.indexOf("Column Timetable");
    ASSERT_GT(timetable, 100);
    struct Case {
        QString name;
        QByteArray before;
        QByteArray after;
        QString warning;
    };
    std::vector<Case> cases;
    const QByteArray afterWhole = whole + p.testOk + C;
    const QByteArray afresh = p.head + p.testOk + C;
    auto torn = [&](const QString& name, const QByteArray& before, const QByteArray& after, qsizetype removed) {
        cases.push_back({name, before, after, tornWarning(removed)});
    };

    // Between the two steps of an entry: its tail past whole closing tags, its first 14 bytes not yet in.
    torn("two steps, the second not begun", whole + C + M.mid(14) + C, afterWhole, M.size());
    // Inside the first step: the tail cut off at a page or anywhere else.
    for (qsizetype cut : {qsizetype(1), qsizetype(13), qsizetype(14), qsizetype(200), timetable, timetable + 5,
                          M.size() - 15, M.size() - 14})
        torn(QString("the tail cut after %1 bytes").arg(cut), whole + C + M.mid(14, cut), afterWhole, cut);
    torn("a sequence table's tail cut", whole + C + p.sequence.mid(14, 100), afterWhole, 100);
    // Inside the second step: part of the heading over the old closing tags.
    for (qsizetype cut : {1, 6, 7, 8, 13})
        torn(QString("the heading cut after %1 bytes").arg(cut), whole + M.left(cut) + C.mid(cut) + M.mid(14) + C,
             afterWhole, M.size());
    // After the closing tags: a line feed from an editor, zero bytes from a power cut; the tags themselves cut.
    torn("a line feed after the closing tags", whole + C + "\n", afterWhole, 1);
    torn("zero bytes after the closing tags", whole + C + QByteArray(100, '\0'), afterWhole, 100);
    torn("the closing tags cut", whole + C.left(9), afterWhole, 9);
    // A new file whose first write stopped: inside the head block, or just after it.
    for (qsizetype cut : {qsizetype(1), qsizetype(12), qsizetype(200), p.head.size() - 1})
        cases.push_back({QString("the head block cut after %1 bytes").arg(cut), (p.head + C).left(cut), afresh,
                         tornHeadWarning(cut)});
    cases.push_back({"a head block and zero bytes", p.head.left(100) + QByteArray(4000, '\0'), afresh,
                     tornHeadWarning(4100)});
    torn("the head block without its closing tags", p.head, afresh, 0);
    torn("the head block and part of an entry", p.head + p.abc.left(20), afresh, 20);
    // Earlier versions wrote on after a torn entry: the whole entries after it stay, in their order.
    torn("a whole entry after a torn tail", whole + C + M.mid(14) + p.sequence + C,
         whole + p.sequence + p.testOk + C, M.size());
    torn("a whole entry after a torn first entry", p.head + p.abc.left(20) + p.sequence + C,
         p.head + p.sequence + p.testOk + C, 20);
    // A plain entry has no end mark: one that stops at a line's end with nothing after it (earlier
    // versions wrote line by line) may have lost its further lines, and goes as torn.
    const QByteArray pressure = "<h3><i>14:05:00</i> &#80;&#114;&#101;&#115;&#115;&#117;&#114;&#101;</h3><br />\n";
    const QByteArray first = "&#102;&#105;&#114;&#115;&#116;<br />\n";
    torn("a plain entry that stops at the end of a line", whole + pressure + first, whole + p.testOk + C,
         pressure.size() + first.size());
    torn("a one-line entry with nothing after it", p.head + p.abc, afresh, p.abc.size());
    torn("a plain entry that stops inside a line", whole + pressure + first.left(9), whole + p.testOk + C,
         pressure.size() + 9);
    // The other side: after a plain entry the writer went on, to the closing tags or the next heading.
    torn("a heading cut after a whole plain entry", whole + "<h3><i>1", afterWhole, 8);
    // A character reference without digits is no text the writer puts in.
    const QByteArray emptyReference = "<h3><i>14:05:00</i> &#;</h3><br />\n";
    torn("an empty character reference", whole + emptyReference + C, afterWhole, emptyReference.size());

    LogCapture capture(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        writeFile(todaysFile(), c.before);
        capture.lines.clear();
        entryOfANewStart();
        EXPECT_EQ(readFile(todaysFile()).toStdString(), c.after.toStdString());
        EXPECT_EQ(capture.lines, QStringList {c.warning});
        EXPECT_EQ(QDir(config.JournalPath).entryList(QDir::Files | QDir::Hidden), QStringList {"Vexa_20260615.html"});
    }
}

TEST_F(StoppedWriteJournalTest, AWholeFileIsLeftAsItIsAndAFileChangedSinceTheLastEntryIsCheckedAgain)
{
    const QByteArray before = golden("journal_first_entry.html");
    writeFile(todaysFile(), before);
    LogCapture capture(log);
    entryOfANewStart();
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());
    EXPECT_TRUE(capture.lines.isEmpty());

    // Torn by something else after this start's last entry: checked again before the next one.
    journal.JournalWriteLine("Abc");
    writeFile(todaysFile(), readFile(todaysFile()) + "x");
    env.clock.setLocal(2026, 6, 15, 14, 3, 7);
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(capture.lines, QStringList {tornWarning(1)});
}

// The system's writes without the flushes to the disk: a stopped process loses nothing the file system
// already holds, and a few hundred starts go by quickly.
class UnflushedWriter : public FileWriter {
public:
    qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
    {
        return system.write(file, bytes, reason);
    }
    bool sync(QFileDevice&, QString&) override { return true; }
    bool syncFolder(int, QString&) override { return true; }

private:
    SystemFileWriter system;
};

// Takes the first `stopAfter` bytes written and then ends the process in the middle of the write, as a
// kill does: no clean-up runs after it.
class StoppingWriter final : public UnflushedWriter {
public:
    explicit StoppingWriter(qint64 stopAfter) : left(stopAfter) {}
    qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
    {
        if (bytes.size() <= left) {
            left -= bytes.size();
            return UnflushedWriter::write(file, bytes, reason);
        }
        UnflushedWriter::write(file, bytes.first(left), reason);
        ::_exit(0);
    }

private:
    qint64 left;
};

// Runs `write` in a process of its own that stops after `stopAfter` bytes. Exit code of the child: 0
// stopped in a write, 1 the entry went in whole.
int writeStoppedAfter(JournalTest& test, qint64 stopAfter, const std::function<void(CDataIntegrityJournal&)>& write)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The parent's database connection stays the parent's: the child keeps no settings.
        test.env.services.registry = nullptr;
        StoppingWriter stopping(stopAfter);
        PlatformServices services = test.env.services;
        services.fileWriter = &stopping;
        CDataIntegrityJournal journal {services, test.config, test.log};
        write(journal);
        ::_exit(1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StoppedWriteJournalTest, AStopAtAnyByteOfAnEntryLeavesAFileTheNextStartMakesWhole)
{
    UnflushedWriter unflushed;
    env.services.fileWriter = &unflushed;
    const QByteArray& C = p.closing;
    const struct {
        const char* name;
        QByteArray before;
        QByteArray whole; // the file before the entry, made whole
    } setups[] = {
        {"an existing file", p.head + p.abc + C, p.head + p.abc},
        {"a new file", {}, p.head},
    };
    const struct {
        const char* name;
        std::function<void(CDataIntegrityJournal&)> write;
        QByteArray entry;
    } entries[] = {
        {"a method table",
         [this](CDataIntegrityJournal& j) {
             env.clock.setLocal(2026, 6, 15, 9, 15, 30);
             j.JournalWriteMethod("Method saved: M1", goldenTablesMethod());
         },
         p.method},
        {"two lines",
         [this](CDataIntegrityJournal& j) {
             env.clock.setLocal(2026, 6, 15, 14, 10, 0);
             j.JournalWriteLines({"Test", "ok"});
         },
         p.testOk},
    };
    for (const auto& setup : setups) {
        for (const auto& entry : entries) {
            SCOPED_TRACE(std::string(setup.name) + ", " + entry.name);
            // The bytes the stopped start writes: the head block with closing tags for a new file, then
            // the entry with its closing tags and its first 14 bytes again over the old ones.
            const qint64 written = (setup.before.isEmpty() ? p.head.size() + C.size() : 0) + entry.entry.size() + 14;
            // Every byte near the start and the end of what is written (the heading's 14 bytes among
            // them), and every 151st byte in between: a few hundred processes in all.
            std::vector<qint64> stops;
            for (qint64 n = 0; n < written; n += (n < 24 || n > written - 24) ? 1 : 151)
                stops.push_back(n);
            stops.push_back(written);
            for (qint64 stop : stops) {
                SCOPED_TRACE(stop);
                QFile::remove(todaysFile());
                if (!setup.before.isEmpty())
                    writeFile(todaysFile(), setup.before);
                const int exit = writeStoppedAfter(*this, stop, entry.write);
                ASSERT_EQ(exit, stop < written ? 0 : 1);
                entryOfANewStart();
                const QByteArray expected = setup.whole + (exit == 1 ? entry.entry : QByteArray()) + p.testOk + C;
                ASSERT_EQ(readFile(todaysFile()).toStdString(), expected.toStdString());
            }
        }
    }
}

TEST_F(StoppedWriteJournalTest, AnEntryIsOnTheDiskBeforeTheCallReturns)
{
    RecordingFileWriter disk;
    env.services.fileWriter = &disk;
    const qsizetype h = p.head.size();
    const QString file = "Vexa_20260615.html";
    journal.JournalWriteLine("Abc");
    // A new file: made exclusively, the head block with closing tags, flushed with its folder; then the
    // entry in two steps, each flushed, the tail first.
    EXPECT_EQ(disk.events, QStringList({"create " + file + " in " + config.JournalPath,
                                        QString("write %1 to %2 at 0").arg(h + 14).arg(file), "sync " + file,
                                        "sync folder " + config.JournalPath,
                                        QString("write %1 to %2 at %3").arg(p.abc.size()).arg(file).arg(h + 14),
                                        "sync " + file, QString("write 14 to %1 at %2").arg(file).arg(h),
                                        "sync " + file}));
    disk.events.clear();
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    const qsizetype size = h + p.abc.size() + 14;
    EXPECT_EQ(disk.events, QStringList({QString("write %1 to %2 at %3").arg(p.testOk.size()).arg(file).arg(size),
                                        "sync " + file, QString("write 14 to %1 at %2").arg(file).arg(size - 14),
                                        "sync " + file}));
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());

    // A disk that does not take the entry is no entry written.
    LogCapture capture(log);
    disk.failingSyncs = {"*"};
    journal.JournalWriteLine("x");
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines[0].startsWith("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be "
                                            "written to " + todaysFile() + " (Input/output error)"))
        << capture.lines[0].toStdString();
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());
    EXPECT_TRUE(journal.takeFailureNotice().contains("Reason: Input/output error"));
}

// Only the last flush of an entry fails: its bytes are in the file, the disk did not confirm them. The
// operator learns that a power cut may still lose it, not that it is lost.
TEST_F(StoppedWriteJournalTest, AnEntryWhoseLastFlushFailedIsToldAsInTheFileButNotSafe)
{
    RecordingFileWriter disk;
    env.services.fileWriter = &disk;
    journal.JournalWriteLine("Abc");
    LogCapture capture(log);
    int syncs = 0;
    disk.beforeSync = [&](const QString&) {
        // The entry's second flush, after the 14 bytes over the old closing tags.
        if (++syncs == 2)
            disk.failingSyncs = {"*"};
    };
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());
    EXPECT_EQ(capture.lines, QStringList {"ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry written to "
                                          + todaysFile()
                                          + " could not be flushed to the disk (Input/output error); a power cut "
                                            "may lose it"});
    EXPECT_EQ(journal.takeFailureNotice(),
              "The data-integrity journal's entry is in the file, but the disk did not take it, so a power cut may "
              "lose it.\n\nFile: " + todaysFile()
                  + "\nReason: Input/output error\n\nEach further entry is tried again. This message comes again only "
                    "after an entry has been written.");
}

// A file torn in the middle (whole entries after a torn one) is rewritten: the whole parts go into a
// new file beside it, which is flushed, renamed into the file's place (swapped with it, so that the
// check after the rename can put it back) and its folder flushed, all before the entry's own writes.
TEST_F(StoppedWriteJournalTest, ARewrittenFileIsOnTheDiskBeforeTheEntryGoesIn)
{
    const QByteArray& C = p.closing;
    const QByteArray before = p.head + p.abc + C + p.method.mid(14) + p.sequence + C;
    const QByteArray whole = p.head + p.abc + p.sequence + C;
    writeFile(todaysFile(), before);
    RecordingFileWriter disk;
    env.services.fileWriter = &disk;
    entryOfANewStart();
    const QString file = "Vexa_20260615.html";
    const QString temporary = "Vexa_20260615.html.vexa-save-XXXXXX";
    const QStringList events = disk.eventsFrom("create " + temporary);
    ASSERT_GE(events.size(), 6) << disk.events.join('\n').toStdString();
    EXPECT_EQ(events.mid(0, 6), QStringList({"create " + temporary + " in " + config.JournalPath,
                                             QString("write %1 to %2 at 0").arg(whole.size()).arg(temporary),
                                             "sync " + temporary, "exchange " + temporary + " with " + file,
                                             "sync folder " + config.JournalPath,
                                             QString("write %1 to %2 at %3")
                                                 .arg(p.testOk.size())
                                                 .arg(file)
                                                 .arg(whole.size())}));
    EXPECT_EQ(readFile(todaysFile()).toStdString(), (p.head + p.abc + p.sequence + p.testOk + C).toStdString());
    EXPECT_EQ(QDir(config.JournalPath).entryList(QDir::Files | QDir::Hidden), QStringList {file});
    EXPECT_EQ(fileMode(todaysFile()), 0600);
}

// A co-user of a folder without the sticky bit swaps the new file of a rewrite, while it is written or
// just before its rename: the torn file stays under its name as it was, nothing of the co-user's takes
// its place, the entry is lost and the operator is told why.
TEST_F(StoppedWriteJournalTest, ARewriteWhoseNewFileWasSwappedLeavesTheTornFileInPlace)
{
    const QByteArray& C = p.closing;
    const QByteArray before = p.head + p.abc + C + p.method.mid(14) + p.sequence + C;
    const struct {
        const char* when;
        bool atRename;
        QString reason;
    } cases[] = {
        {"while it is written", false, "was replaced by someone else while it was written"},
        {"just before the rename", true,
         "The new file was replaced by someone else just before it was put in place of " + todaysFile()
             + ", which was left as it was"},
    };
    LogCapture capture(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        capture.lines.clear();
        for (const QString& name : QDir(config.JournalPath).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(config.JournalPath + "/" + name);
        writeFile(todaysFile(), before);
        RecordingFileWriter disk;
        env.services.fileWriter = &disk;
        // The co-user takes the new file's name away and puts a file of their own under it.
        QString swapped;
        auto swap = [&] {
            if (!swapped.isEmpty() || disk.created.isEmpty())
                return;
            swapped = config.JournalPath + "/" + QFile::decodeName(disk.created.last());
            ASSERT_TRUE(QFile::remove(swapped));
            writeFile(swapped, "the co-user's own bytes");
        };
        if (c.atRename)
            disk.beforeRename = [&](int, const QByteArray&, const QByteArray&) { swap(); };
        else
            disk.beforeSync = [&](const QString& name) {
                if (name == "Vexa_20260615.html.vexa-save-XXXXXX")
                    swap();
            };
        CDataIntegrityJournal restarted {env.services, config, log};
        env.clock.setLocal(2026, 6, 15, 14, 10, 0);
        restarted.JournalWriteLines({"Test", "ok"});
        env.services.fileWriter = nullptr;
        ASSERT_FALSE(swapped.isEmpty());
        EXPECT_EQ(readFile(todaysFile()).toStdString(), before.toStdString());
        EXPECT_EQ(readFile(swapped), "the co-user's own bytes");
        ASSERT_EQ(capture.lines.size(), 1) << capture.lines.join('\n').toStdString();
        EXPECT_TRUE(capture.lines[0].startsWith("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not "
                                                "be written to " + todaysFile() + " (a write that stopped part-way "
                                                "left it torn, and it could not be made whole: "))
            << capture.lines[0].toStdString();
        EXPECT_TRUE(capture.lines[0].contains(c.reason)) << capture.lines[0].toStdString();
        EXPECT_TRUE(capture.lines[0].endsWith("); it is lost")) << capture.lines[0].toStdString();
        const QString notice = restarted.takeFailureNotice();
        EXPECT_TRUE(notice.startsWith("The data-integrity journal could not be written, and the entry is lost."));
        EXPECT_TRUE(notice.contains(c.reason)) << notice.toStdString();
    }
}

// What a rewrite stopped part-way leaves beside the file, the guarded save's new file or the hidden one
// of earlier versions, goes when the file is checked; the operator's own only, and only those: the
// operator's copies of the day's file (.backup, .orig01) stay, whatever their name.
TEST_F(StoppedWriteJournalTest, NewFilesThatAStoppedRewriteLeftBesideTheFileGoWhenItIsChecked)
{
    writeFile(todaysFile(), golden("journal_first_entry.html"));
    // The guarded save's own form, and the hidden form of earlier versions.
    const QStringList leftovers = {"Vexa_20260615.html.vexa-save-a1B2c3", ".Vexa_20260615.html.Zz9yX8"};
    QStringList kept = {"Vexa_20260615.html.backup",              // the operator's copies of the day's record
                        "Vexa_20260615.html.before",
                        "Vexa_20260615.html.orig01",
                        "Vexa_20260615.html.vexa-old-a1B2c3",     // an old file kept while a plain rename ran
                        "Vexa_20260615.html.vexa-save-abc12",     // five letters: not one of ours
                        "Vexa_20260616.html.vexa-save-a1B2c3",    // another day's
                        "Vexa_20260615.html.vexa-save-a1B2c3.x"}; // something else
    for (const QString& name : leftovers + kept)
        writeFile(config.JournalPath + "/" + name, p.head.left(300));
    // Only root can give a file away, to play a co-user's file of the same form.
    if (::geteuid() == 0) {
        kept << "Vexa_20260615.html.vexa-save-CoUser";
        writeFile(config.JournalPath + "/" + kept.last(), "the co-user's");
        ASSERT_EQ(::chown(QFile::encodeName(config.JournalPath + "/" + kept.last()).constData(), 65534, 65534), 0);
    }
    LogCapture capture(log);
    entryOfANewStart();
    QStringList expected = kept;
    expected << "Vexa_20260615.html";
    expected.sort();
    QStringList present = QDir(config.JournalPath).entryList(QDir::Files | QDir::Hidden);
    present.sort();
    EXPECT_EQ(present, expected);
    QStringList removed;
    for (const QString& name : leftovers)
        removed << "WARNING: CDataIntegrityJournal: " + config.JournalPath + "/" + name
                       + ", a new file that a rewrite of Vexa_20260615.html left behind when it stopped part-way, was "
                         "removed";
    QStringList logged = capture.lines;
    logged.sort();
    removed.sort();
    EXPECT_EQ(logged, removed);
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());
}

// The file is read back before an entry whenever it is not as this program's last entry left it. Each
// of the fields compared shows a change on its own: the size, with the modification time set back; the
// change time, with the size kept; the inode, of a copy of the same size renamed over the file. The
// change times come from the writer, as a file system whose clock is too coarse to show a change
// within one tick reports them, moved on by hand where the case changes them.
TEST_F(StoppedWriteJournalTest, AFileChangedSinceTheLastEntryIsCheckedWhicheverFieldShowsIt)
{
    const QByteArray& C = p.closing;
    RecordingFileWriter disk;
    disk.coarseChangeTimes = true;
    env.services.fileWriter = &disk;
    auto statOf = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(todaysFile()).constData(), &info), 0);
        return info;
    };
    auto setModificationBack = [&](const struct stat& was) {
        const struct timespec times[2] = {was.st_atim, was.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(todaysFile()).constData(), times, 0), 0);
    };
    // The plain entry's heading no longer ends, so the check removes that entry.
    auto damaged = [](QByteArray bytes) {
        bytes[bytes.indexOf("</h3><br />") + 4] = 'X';
        return bytes;
    };
    struct Case {
        const char* change;
        std::function<void()> make;
        QString warning;
        QByteArray after;
    };
    const Case cases[] = {
        {"bytes appended, the modification time set back",
         [&] {
             const struct stat was = statOf();
             QFile f(todaysFile());
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("\n");
             f.close();
             setModificationBack(was);
         },
         tornWarning(1), p.head + p.abc + p.testOk + C},
        {"a byte changed in the middle, the size kept",
         [&] {
             const struct stat was = statOf();
             const QByteArray bytes = damaged(readFile(todaysFile()));
             QFile f(todaysFile());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(bytes);
             f.close();
             setModificationBack(was);
             disk.changeTimeShiftNs += 1;
         },
         tornWarning(p.abc.size()), p.head + p.testOk + C},
        {"a damaged copy of the same size renamed over it",
         [&] {
             const QString copy = todaysFile() + ".copy";
             writeFile(copy, damaged(readFile(todaysFile())));
             ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0600), 0);
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(todaysFile()).constData()), 0);
         },
         tornWarning(p.abc.size()), p.head + p.testOk + C},
    };
    LogCapture capture(log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        QFile::remove(todaysFile());
        CDataIntegrityJournal running {env.services, config, log};
        env.clock.setLocal(2026, 6, 15, 14, 3, 7);
        running.JournalWriteLine("Abc");
        ASSERT_EQ(readFile(todaysFile()), golden("journal_first_entry.html"));
        c.make();
        capture.lines.clear();
        env.clock.setLocal(2026, 6, 15, 14, 10, 0);
        running.JournalWriteLines({"Test", "ok"});
        EXPECT_TRUE(capture.lines.contains(c.warning)) << capture.lines.join('\n').toStdString();
        EXPECT_EQ(readFile(todaysFile()).toStdString(), c.after.toStdString());
    }
    env.services.fileWriter = nullptr;
}

// The file this program wrote last, kept in the settings, when the next start writes into another one:
// a stop shortly before midnight, or a change of the instrument label between two starts.
TEST_F(StoppedWriteJournalTest, TheFileWrittenLastIsMadeWholeAtTheFirstEntryOfTheNextStart)
{
    const QByteArray& C = p.closing;
    const QByteArray whole = p.head + p.abc;
    const QString yesterday = config.JournalPath + "/Vexa_20260614.html";
    const QString otherLabel = config.JournalPath + "/Vexa_Old label_20260615.html";
    const QByteArray lineEnd = "<h3><i>23:59:58</i> &#65;</h3><br />\n&#66;<br />\n";
    const struct {
        const char* stop;
        QByteArray before;
        QByteArray after;
        qsizetype removed;
    } states[] = {
        {"between the two steps of an entry", whole + C + p.method.mid(14) + C, whole + C, p.method.size()},
        {"inside an entry's tail", whole + C + p.method.mid(14, 200), whole + C, 200},
        {"at a line's end of an earlier version's entry", whole + lineEnd, whole + C, lineEnd.size()},
    };
    const struct {
        const char* what;
        QString earlier;
        std::function<void()> change;
    } starts[] = {
        {"the next day", yesterday, [&] { env.clock.setLocal(2026, 6, 15, 0, 0, 5); }},
        {"another label", otherLabel, [&] { config.InstrumentLabel.clear(); }},
    };
    // Before the first Save there are no settings: the journal keeps nothing, and makes no settings key
    // (that would hide the first start from the next one).
    journal.JournalWriteLine("Abc");
    RegKey settings(&env.registry);
    EXPECT_NE(settings.Open(HKEY_CURRENT_USER, config.InstrumentKeyPath, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(config.lastJournalFile(), QString());
    QFile::remove(todaysFile());

    makeSettingsKey();
    LogCapture capture(log);
    for (const auto& start : starts) {
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(start.what) + ", " + state.stop);
            QFile::remove(todaysFile());
            writeFile(start.earlier, state.before);
            ASSERT_TRUE(config.storeLastJournalFile(start.earlier));
            start.change();
            capture.lines.clear();
            CDataIntegrityJournal restarted {env.services, config, log};
            restarted.JournalWriteLine("Abc");
            EXPECT_EQ(readFile(start.earlier).toStdString(), state.after.toStdString());
            EXPECT_EQ(capture.lines,
                      QStringList {QString("WARNING: CDataIntegrityJournal: %1 was left torn by a write that stopped "
                                           "part-way (the program was stopped or the power failed): %2 bytes of a "
                                           "torn entry were removed, and every whole entry is kept")
                                       .arg(start.earlier)
                                       .arg(state.removed)});
            EXPECT_EQ(readFile(todaysFile()).left(p.head.size()), p.head);
            // From now on the settings name today's file.
            EXPECT_EQ(config.lastJournalFile(), todaysFile());
        }
    }

    // Refused as today's file would be: a link in its place is left alone, and the log says so.
    const QString note = env.root() + "/note.txt";
    writeFile(note, "my own words");
    QFile::remove(yesterday);
    ASSERT_TRUE(QFile::link(note, yesterday));
    ASSERT_TRUE(config.storeLastJournalFile(yesterday));
    capture.lines.clear();
    CDataIntegrityJournal restarted {env.services, config, log};
    restarted.JournalWriteLine("Abc");
    EXPECT_EQ(readFile(note), "my own words");
    EXPECT_EQ(capture.lines, QStringList {"WARNING: CDataIntegrityJournal: " + yesterday
                                          + ", the journal file written last, could not be checked for a write that "
                                            "stopped part-way (it is a symbolic link, which is not followed)"});
}

// The writer in a process of its own, stopped part-way through an entry at 23:59:59: the first entry of
// the next day's start makes that file whole, with the stopped entry whole or gone.
TEST_F(StoppedWriteJournalTest, AStopJustBeforeMidnightIsMadeWholeByTheFirstEntryOfTheNextDay)
{
    UnflushedWriter unflushed;
    env.services.fileWriter = &unflushed;
    const QByteArray& C = p.closing;
    const QString yesterday = config.JournalPath + "/Vexa_20260614.html";
    makeSettingsKey();
    env.clock.setLocal(2026, 6, 14, 23, 59, 58);
    journal.JournalWriteLine("Abc");
    const QByteArray before = readFile(yesterday);
    ASSERT_TRUE(before.endsWith(C));
    const QByteArray entry = "<h3><i>23:59:59</i> &#84;&#101;&#115;&#116;</h3><br />\n&#111;&#107;<br />\n";
    // The entry's tail with its closing tags past the old end, then its first 14 bytes over the old ones.
    const qint64 written = entry.size() + 14;
    for (qint64 stop : {qint64(0), qint64(1), qint64(20), written - 15, written - 14, written - 1, written}) {
        SCOPED_TRACE(stop);
        writeFile(yesterday, before);
        QFile::remove(todaysFile());
        // As the stopped program kept it (the process of its own keeps no settings).
        ASSERT_TRUE(config.storeLastJournalFile(yesterday));
        const int exit = writeStoppedAfter(*this, stop, [this](CDataIntegrityJournal& j) {
            env.clock.setLocal(2026, 6, 14, 23, 59, 59);
            j.JournalWriteLines({"Test", "ok"});
        });
        ASSERT_EQ(exit, stop < written ? 0 : 1);
        env.clock.setLocal(2026, 6, 15, 0, 0, 5);
        CDataIntegrityJournal nextDay {env.services, config, log};
        nextDay.JournalWriteLine("Abc");
        const QByteArray expected = before.left(before.size() - C.size()) + (exit == 1 ? entry + C : C);
        EXPECT_EQ(readFile(yesterday).toStdString(), expected.toStdString());
        EXPECT_TRUE(readFile(todaysFile()).endsWith("&#65;&#98;&#99;</h3><br />\n" + C));
    }
}

// A folder that the journal makes is on the disk before the file in it: each folder made, from the top
// of the chain down, has the folder it was made in flushed before anything goes into it.
TEST_F(StoppedWriteJournalTest, TheFoldersMadeForTheJournalAreOnTheDiskBeforeTheFileInThem)
{
    RecordingFileWriter disk;
    env.services.fileWriter = &disk;
    const QString top = env.root() + "/made";
    config.JournalPath = top + "/for/journal";
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(disk.events.mid(0, 8),
              QStringList({"make folder " + env.root() + "/made", "sync folder " + env.root(),
                           "make folder " + top + "/for", "sync folder " + top,
                           "make folder " + top + "/for/journal", "sync folder " + top + "/for",
                           "create Vexa_20260615.html in " + config.JournalPath,
                           QString("write %1 to Vexa_20260615.html at 0").arg(p.head.size() + 14)}));
    EXPECT_EQ(readFile(config.JournalPath + "/Vexa_20260615.html"), golden("journal_first_entry.html"));
}

// Between the look for today's file and its creation someone else makes it (another program of the
// same user, or a backup put back): the creation is exclusive, so that file is not taken for one this
// entry made, and an entry that does not fit does not take it away.
TEST_F(StoppedWriteJournalTest, AFileThatAppearsBeforeTheCreationIsNotTakenForANewOne)
{
    const QByteArray appeared = golden("journal_first_entry.html");
    FullDisk disk;
    disk.room = 0;
    struct Disk : RecordingFileWriter {
        FullDisk* full = nullptr;
        qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
        {
            return full->write(file, bytes, reason);
        }
    } fullAndWatched;
    fullAndWatched.full = &disk;
    fullAndWatched.beforeCreate = [&](int, const QByteArray& name) {
        if (name == "Vexa_20260615.html") {
            writeFile(todaysFile(), appeared);
            ::chmod(QFile::encodeName(todaysFile()).constData(), 0600);
        }
    };
    env.services.fileWriter = &fullAndWatched;
    LogCapture capture(log);
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(readFile(todaysFile()).toStdString(), appeared.toStdString());
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines[0].contains("No space left on device")) << capture.lines[0].toStdString();
}

}
