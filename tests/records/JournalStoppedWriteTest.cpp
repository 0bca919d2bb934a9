// Journal files that a write left torn when the program stopped part-way (killed, or the power gone):
// the states such a stop leaves, each followed by a new start and an entry, in today's file and in the
// file written last on an earlier day or under another label, whose name is on the disk before the first
// byte of a new file; a stop at every byte of an entry in a process of its own; the flush of every entry,
// every rewrite and every folder made or first used to the disk before the call returns; and the check
// of a file that changed since the last entry.
#include "JournalFixture.h"
#include "platform/FileWriter.h"
#include "platform/RegistryDatabase.h"
#include "platform/SystemText.h"
#include "support/FileModes.h"
#include "support/FolderFlushes.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/OpenWatchdog.h"
#include "support/RecordingFileWriter.h"

#include <QFileInfo>

#include <cerrno>

#include <functional>
#include <utility>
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
    // The warning of a file made whole that loses `torn` bytes of torn entries (`entries` of them) and
    // `zeros` zero bytes that a power cut left.
    static QString tornWarning(const QString& path, qsizetype torn, qsizetype zeros = 0, int entries = 1)
    {
        QStringList removed;
        if (torn > 0)
            removed << QString("%1 bytes of %2").arg(torn).arg(entries == 1 ? QString("a torn entry")
                                                                             : QString("%1 torn entries").arg(entries));
        if (zeros > 0)
            removed << QString("%1 zero bytes that a power cut left").arg(zeros);
        return QString("WARNING: CDataIntegrityJournal: %1 was left torn by a write that stopped part-way (the program "
                       "was stopped or the power failed): %2, and every entry whose end is in the file is kept")
            .arg(path, removed.isEmpty() ? "its closing tags are put back" : removed.join(" and ") + " were removed");
    }
    QString tornWarning(qsizetype torn, qsizetype zeros = 0, int entries = 1) const
    {
        return tornWarning(todaysFile(), torn, zeros, entries);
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
    auto torn = [&](const QString& name, const QByteArray& before, const QByteArray& after, qsizetype removed,
                    qsizetype zeros = 0, int entries = 1) {
        cases.push_back({name, before, after, tornWarning(removed, zeros, entries)});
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
    torn("zero bytes after the closing tags", whole + C + QByteArray(100, '\0'), afterWhole, 0, 100);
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
    torn("closing tags before a whole entry and a torn one", whole + C + p.sequence + p.abc.left(20),
         whole + p.sequence + p.testOk + C, 20);
    torn("two torn entries, whole entries and zero bytes between them",
         whole + C + M.mid(14) + p.sequence + QByteArray(50, '\0') + p.testOk + p.abc.left(20),
         whole + p.sequence + p.testOk + p.testOk + C, M.size() - 14 + 20, 50, 2);
    // A plain entry has no end mark: one that stops at a line's end with nothing after it (earlier
    // versions wrote line by line) may have lost its further lines, and goes as torn.
    const QByteArray pressure = "<h3><i>14:05:00</i> &#80;&#114;&#101;&#115;&#115;&#117;&#114;&#101;</h3><br />\n";
    const QByteArray first = "&#102;&#105;&#114;&#115;&#116;<br />\n";
    torn("a plain entry that stops at the end of a line", whole + pressure + first, whole + p.testOk + C,
         pressure.size() + first.size());
    torn("a one-line entry with nothing after it", p.head + p.abc, afresh, p.abc.size());
    torn("a plain entry that stops inside a line", whole + pressure + first.left(9), whole + p.testOk + C,
         pressure.size() + 9);
    // The other side: after a plain entry the writer went on, to the closing tags or the next heading,
    // or to writes that a power cut left as zero bytes.
    torn("a heading cut after a whole plain entry", whole + "<h3><i>1", afterWhole, 8);
    const QByteArray zeros(300, '\0');
    torn("zero bytes after a whole plain entry, a whole entry after them", whole + zeros + p.testOk + C,
         whole + p.testOk + p.testOk + C, 0, zeros.size());
    // Zeros up to the end may be the pages of the entry's own write that did not reach the disk: the
    // entry before them has no end in the file, and goes with them.
    torn("zero bytes after a line of a plain entry to the end", whole + pressure + first + zeros,
         whole + p.testOk + C, pressure.size() + first.size(), zeros.size());
    torn("zero bytes inside a line of a plain entry", whole + pressure + first.left(9) + zeros, whole + p.testOk + C,
         pressure.size() + 9, zeros.size());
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

struct Moment {
    int year, month, day, hour, minute, second;
};

// The entry "Test" / "ok" written at `stopped` by a process of its own that stops after `stop` bytes,
// then a new start at `next` that writes "Abc". Returns the stopped writer's exit code.
int stopThenStart(JournalTest& test, qint64 stop, Moment stopped, Moment next)
{
    const int exit = writeStoppedAfter(test, stop, [&](CDataIntegrityJournal& j) {
        test.env.clock.setLocal(stopped.year, stopped.month, stopped.day, stopped.hour, stopped.minute, stopped.second);
        j.JournalWriteLines({"Test", "ok"});
    });
    test.env.clock.setLocal(next.year, next.month, next.day, next.hour, next.minute, next.second);
    CDataIntegrityJournal restarted {test.env.services, test.config, test.log};
    restarted.JournalWriteLine("Abc");
    return exit;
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
    const QString data = env.root() + "/appdata/KelstromLabs";
    const QString note = "LastJournalFile";
    const QString noteTemporary = note + ".vexa-save-XXXXXX";
    journal.JournalWriteLine("Abc");
    // The first entry of a start: the folders of the journal folder's path flushed. A new file: made
    // exclusively; its name written into the program's own file, which is flushed, put in place and its
    // folder flushed, and that folder flushed into the one above it (an earlier start may have made it
    // and stopped before its name was on the disk), all before the first byte goes into the new file;
    // the head block with closing tags, flushed with its folder; then the entry in two steps, each
    // flushed, the tail first.
    EXPECT_EQ(disk.events, pathFlushes() + QStringList({"create " + file + " in " + config.JournalPath,
                                        "create " + noteTemporary + " in " + data,
                                        QString("write %1 to %2 at 0").arg(QFile::encodeName(todaysFile()).size() + 1).arg(noteTemporary),
                                        "sync " + noteTemporary, "exchange " + noteTemporary + " with " + note,
                                        "rename " + noteTemporary + " to " + note + " (replacing nothing)", "sync folder " + data,
                                        "sync folder " + env.root() + "/appdata",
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
    noteLastFile(todaysFile());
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
         "the new file was replaced by someone else just before it was put in place of " + todaysFile()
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
        // What the co-user put there stays, under a name that the clean-up at the next start never takes.
        EXPECT_FALSE(QFileInfo::exists(swapped));
        const QStringList kept = QDir(config.JournalPath).entryList({"Vexa_20260615.html.vexa-old-*"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(readFile(config.JournalPath + "/" + kept[0]), "the co-user's own bytes");
        ASSERT_EQ(capture.lines.size(), 1) << capture.lines.join('\n').toStdString();
        EXPECT_TRUE(capture.lines[0].contains("what was put in its place is now " + config.JournalPath + "/" + kept[0]))
            << capture.lines[0].toStdString();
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

// While a rewrite of a torn file is put in place, a co-user moves the day's file away (the swap then
// finds nothing under the name) and another file of the operator's onto the name: that file is not
// replaced, the rewrite is kept under a name of the second form, and the log says where each file is.
TEST_F(StoppedWriteJournalTest, AFileMovedOntoTheDaysNameWhileARewriteIsPutInPlaceIsNotReplaced)
{
    const QByteArray& C = p.closing;
    writeFile(todaysFile(), p.head + p.abc + C + p.method.mid(14) + p.sequence + C);
    writeFile(config.JournalPath + "/report.txt", "the operator's report");
    RecordingFileWriter disk;
    env.services.fileWriter = &disk;
    const QByteArray at = QFile::encodeName(config.JournalPath) + "/";
    int calls = 0;
    disk.beforeRename = [&](int, const QByteArray& from, const QByteArray& to) {
        if (!from.startsWith("Vexa_20260615.html.vexa-save-") || to != "Vexa_20260615.html")
            return;
        if (++calls == 1)
            ::rename((at + to).constData(), (at + "moved-away.html").constData());
        if (calls == 2)
            ::rename((at + "report.txt").constData(), (at + to).constData());
    };
    LogCapture capture(log);
    entryOfANewStart();
    env.services.fileWriter = nullptr;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(readFile(todaysFile()), "the operator's report");
    EXPECT_EQ(readFile(config.JournalPath + "/moved-away.html"), p.head + p.abc + C + p.method.mid(14) + p.sequence + C);
    const QStringList kept = QDir(config.JournalPath).entryList({"Vexa_20260615.html.vexa-old-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(config.JournalPath + "/" + kept[0]), p.head + p.abc + p.sequence + C);
    EXPECT_TRUE(capture.contains(
        "ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be written to " + todaysFile()
        + " (a write that stopped part-way left it torn, and it could not be made whole: the file could not be put in "
          "place of " + todaysFile() + ": someone else put another file under that name just before, which was left as "
          "it was; the new file is now " + config.JournalPath + "/" + kept[0] + "); it is lost"))
        << capture.lines.join('\n').toStdString();
}

// What a rewrite stopped part-way leaves beside the file, the guarded save's new file, goes when the file
// is checked; the operator's own only, and only those: the operator's copies of the day's file (.backup,
// .orig01, a hidden .backup) stay, whatever their name, and so do the hidden new files of earlier
// versions, whose form a hidden copy may have as well.
TEST_F(StoppedWriteJournalTest, NewFilesThatAStoppedRewriteLeftBesideTheFileGoWhenItIsChecked)
{
    writeFile(todaysFile(), golden("journal_first_entry.html"));
    const QStringList leftovers = {"Vexa_20260615.html.vexa-save-a1B2c3"};
    QStringList kept = {".Vexa_20260615.html.backup",             // the operator's hidden copy
                        ".Vexa_20260615.html.Zz9yX8",             // the hidden form of earlier versions
                        "Vexa_20260615.html.backup",              // the operator's copies of the day's record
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

// Where others can write the journal folder (or the program's data folder), a race may have left any
// file of the operator's under the name of a stopped save's new file: the clean-up keeps it under
// another name and says so, naming who else can write the folder, beside a journal file and beside
// LastJournalFile alike.
TEST_F(StoppedWriteJournalTest, InAFolderOthersCanWriteWhatAStoppedSaveLeftIsKeptAndTold)
{
    const QString data = env.root() + "/appdata/KelstromLabs";
    for (const QString& folder : {config.JournalPath, data})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0757), 0);
    writeFile(todaysFile(), golden("journal_first_entry.html"));
    writeFile(todaysFile() + ".vexa-save-a1B2c3", "the day's file, swapped out");
    writeFile(data + "/LastJournalFile.vexa-save-a1B2c3", "a file of the operator's");
    LogCapture capture(log);
    entryOfANewStart();
    const QStringList keptBesideTheFile = QDir(config.JournalPath).entryList({"Vexa_20260615.html.vexa-*"}, QDir::Files);
    const QStringList keptBesideTheNote = QDir(data).entryList({"LastJournalFile.vexa-*"}, QDir::Files);
    ASSERT_EQ(keptBesideTheFile.size(), 1);
    ASSERT_EQ(keptBesideTheNote.size(), 1);
    EXPECT_EQ(RecordingFileWriter::temporaryShown(keptBesideTheFile[0]), "Vexa_20260615.html.vexa-old-XXXXXX");
    EXPECT_EQ(RecordingFileWriter::temporaryShown(keptBesideTheNote[0]), "LastJournalFile.vexa-old-XXXXXX");
    EXPECT_EQ(readFile(config.JournalPath + "/" + keptBesideTheFile[0]), "the day's file, swapped out");
    EXPECT_EQ(readFile(data + "/" + keptBesideTheNote[0]), "a file of the operator's");
    EXPECT_TRUE(capture.contains(
        "WARNING: CDataIntegrityJournal: " + todaysFile() + ".vexa-save-a1B2c3, under the name of a new file that a "
        "rewrite of Vexa_20260615.html leaves behind when it stops part-way, was kept as " + config.JournalPath + "/"
        + keptBesideTheFile[0] + " and not removed: every user can write to the folder " + config.JournalPath
        + " (mode 0757), so someone else may have put another file of yours under that name"))
        << capture.lines.join('\n').toStdString();
    EXPECT_TRUE(capture.contains(
        "WARNING: CDataIntegrityJournal: " + data + "/LastJournalFile.vexa-save-a1B2c3, under the name of a new file "
        "that a store of LastJournalFile leaves behind when it stops part-way, was kept as " + data + "/"
        + keptBesideTheNote[0] + " and not removed: every user can write to the folder " + data
        + " (mode 0757), so someone else may have put another file of yours under that name"))
        << capture.lines.join('\n').toStdString();
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());
}

// In a folder other users may write, a co-user races the rewrite of a torn file: just before its swap
// they move the day's file away and another file of the operator's onto the day's name, or put a file
// of their own under the new file's name. The program is stopped before each call of the entry that
// changes a file or a folder in turn, and two starts follow (the first may make a new file under the
// day's name, the second reads that one back and cleans up beside it): wherever the stop fell, the
// moved file is still in the folder whole, and so are the day's whole entries, under some name.
TEST_F(StoppedWriteJournalTest, AStopInTheMiddleOfARaceInASharedFolderLosesNoFileOfTheOperators)
{
    ASSERT_EQ(::chmod(QFile::encodeName(config.JournalPath).constData(), 0777), 0);
    const QByteArray& C = p.closing;
    const QByteArray torn = p.head + p.abc + C + p.method.mid(14) + p.sequence + C;
    const QByteArray report = "the operator's report";
    const QByteArray day = "Vexa_20260615.html";
    const QByteArray at = QFile::encodeName(config.JournalPath) + "/";
    enum class Race { FileMovedOntoTheName, NewFileSwapped };
    for (const Race race : {Race::FileMovedOntoTheName, Race::NewFileSwapped}) {
        int exit = 0;
        for (int stopAt = 1; exit == 0 && stopAt < 1000; ++stopAt) {
            SCOPED_TRACE(std::string(race == Race::FileMovedOntoTheName ? "a file moved onto the name" : "the new file swapped")
                         + ", stopped before call " + std::to_string(stopAt));
            for (const QString& name : QDir(config.JournalPath).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(config.JournalPath + "/" + name);
            writeFile(todaysFile(), torn);
            writeFile(config.JournalPath + "/report.txt", report);
            const pid_t child = ::fork();
            if (child == 0) {
                env.services.registry = nullptr;
                RecordingFileWriter disk;
                int calls = 0;
                disk.beforeChange = [&] {
                    if (++calls == stopAt)
                        ::_exit(0);
                };
                bool raced = false;
                disk.beforeRename = [&](int, const QByteArray& from, const QByteArray& to) {
                    if (raced || !from.startsWith(day + ".vexa-save-") || to != day)
                        return;
                    raced = true;
                    if (race == Race::FileMovedOntoTheName) {
                        ::rename((at + day).constData(), (at + "moved-away.html").constData());
                        ::rename((at + "report.txt").constData(), (at + day).constData());
                        return;
                    }
                    ::unlink((at + from).constData());
                    writeFile(QFile::decodeName(at + from), "the co-user's own bytes");
                    if (::geteuid() == 0 && ::chown((at + from).constData(), 65534, 65534) != 0)
                        ::_exit(2);
                };
                PlatformServices services = env.services;
                services.fileWriter = &disk;
                CDataIntegrityJournal stopped {services, config, log};
                env.clock.setLocal(2026, 6, 15, 14, 10, 0);
                stopped.JournalWriteLines({"Test", "ok"});
                ::_exit(1);
            }
            int status = -1;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2);
            exit = WEXITSTATUS(status);
            for (int start = 0; start < 2; ++start) {
                CDataIntegrityJournal restarted {env.services, config, log};
                env.clock.setLocal(2026, 6, 15, 15, start, 0);
                restarted.JournalWriteLine("Abc");
            }
            bool reportKept = false;
            bool entriesKept = false;
            for (const QString& name : QDir(config.JournalPath).entryList(QDir::Files | QDir::Hidden)) {
                const QByteArray bytes = readFile(config.JournalPath + "/" + name);
                reportKept = reportKept || bytes == report;
                entriesKept = entriesKept || (bytes.contains(p.abc) && bytes.contains(p.sequence));
            }
            EXPECT_TRUE(reportKept) << QDir(config.JournalPath).entryList(QDir::Files).join(", ").toStdString();
            EXPECT_TRUE(entriesKept) << QDir(config.JournalPath).entryList(QDir::Files).join(", ").toStdString();
        }
        EXPECT_EQ(exit, 1); // the last run went through without a stop
    }
}

// The name of a new file goes onto the disk with its head block; when that flush of the folder fails,
// the entry goes in all the same and the next entry flushes the folder again, once.
TEST_F(StoppedWriteJournalTest, ANewFilesNameThatDidNotReachTheDiskIsFlushedWithTheNextEntry)
{
    RecordingFileWriter disk;
    env.services.fileWriter = &disk;
    const QString folder = QFileInfo(config.JournalPath).canonicalFilePath();
    disk.failingFolderSyncs = {folder};
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(disk.events.count("sync folder " + folder), 1);
    EXPECT_EQ(readFile(todaysFile()), golden("journal_first_entry.html"));
    EXPECT_EQ(journal.takeFailureNotice(), QString());
    disk.failingFolderSyncs.clear();
    for (const char* text : {"the next entry", "the one after"}) {
        SCOPED_TRACE(text);
        disk.events.clear();
        env.clock.setLocal(2026, 6, 15, 14, 10, 0);
        journal.JournalWriteLine(text);
        EXPECT_EQ(disk.events.count("sync folder " + folder), text == std::string("the next entry") ? 1 : 0)
            << disk.events.join('\n').toStdString();
    }
    env.services.fileWriter = nullptr;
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

// The file this program wrote last, named in its own file, when the next start writes into another one:
// a stop shortly before midnight, or a change of the instrument label between two starts. At the first
// start after an update the name is where earlier versions kept it, in the settings.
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
    const struct {
        const char* where;
        std::function<void(const QString&)> keep;
    } keepers[] = {
        {"in the program's own file", [&](const QString& path) { noteLastFile(path); }},
        {"in the settings of an earlier version",
         [&](const QString& path) {
             QFile::remove(lastFileNote());
             keepLastFileInSettings(path);
         }},
    };
    // Before the first Save there are no settings: the journal keeps nothing there, and makes no
    // settings key (that would hide the first start from the next one).
    journal.JournalWriteLine("Abc");
    RegKey settings(&env.registry);
    EXPECT_NE(settings.Open(HKEY_CURRENT_USER, config.InstrumentKeyPath, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(lastFileNoted(), QFile::encodeName(todaysFile()) + "\n");
    QFile::remove(todaysFile());

    LogCapture capture(log);
    for (const auto& keeper : keepers) {
        for (const auto& start : starts) {
            for (const auto& state : states) {
                SCOPED_TRACE(std::string(keeper.where) + ", " + start.what + ", " + state.stop);
                QFile::remove(todaysFile());
                writeFile(start.earlier, state.before);
                keeper.keep(start.earlier);
                start.change();
                capture.lines.clear();
                CDataIntegrityJournal restarted {env.services, config, log};
                restarted.JournalWriteLine("Abc");
                EXPECT_EQ(readFile(start.earlier).toStdString(), state.after.toStdString());
                EXPECT_EQ(capture.lines, QStringList {tornWarning(start.earlier, state.removed)});
                EXPECT_EQ(readFile(todaysFile()).left(p.head.size()), p.head);
                // From now on the program's own file names today's file.
                EXPECT_EQ(lastFileNoted(), QFile::encodeName(todaysFile()) + "\n");
            }
        }
    }

    // Refused as today's file would be: a link in its place is left alone, and the log says so.
    const QString note = env.root() + "/note.txt";
    writeFile(note, "my own words");
    QFile::remove(yesterday);
    ASSERT_TRUE(QFile::link(note, yesterday));
    noteLastFile(yesterday);
    capture.lines.clear();
    CDataIntegrityJournal restarted {env.services, config, log};
    restarted.JournalWriteLine("Abc");
    EXPECT_EQ(readFile(note), "my own words");
    EXPECT_EQ(capture.lines, QStringList {"WARNING: CDataIntegrityJournal: " + yesterday
                                          + ", the journal file written last, could not be checked for a write that "
                                            "stopped part-way (it is a symbolic link, which is not followed)"});

    // A link in the place of the program's own file is not followed: the log says so, the name in the
    // settings is taken, and the name of today's file then takes the link's place.
    QFile::remove(yesterday);
    writeFile(yesterday, whole + C + p.method.mid(14, 200));
    keepLastFileInSettings(yesterday);
    QFile::remove(lastFileNote());
    ASSERT_TRUE(QFile::link(note, lastFileNote()));
    capture.lines.clear();
    CDataIntegrityJournal linked {env.services, config, log};
    linked.JournalWriteLine("Abc");
    EXPECT_EQ(readFile(yesterday).toStdString(), (whole + C).toStdString());
    EXPECT_EQ(capture.lines,
              QStringList({"WARNING: CDataIntegrityJournal: " + lastFileNote()
                               + ", which names the journal file written last, could not be read (it is a symbolic "
                                 "link, which is not followed)",
                           tornWarning(yesterday, 200)}));
    EXPECT_EQ(readFile(note), "my own words");
    EXPECT_FALSE(QFileInfo(lastFileNote()).isSymLink());
    EXPECT_EQ(lastFileNoted(), QFile::encodeName(todaysFile()) + "\n");
}

// A journal folder deep down and a long instrument label give the file written last a path of far
// more than the 199 characters the configuration's texts take: it is kept whole by the entry that
// writes the file and read back whole, from the program's own file and from the settings of an earlier
// version, and the file is made whole.
TEST_F(StoppedWriteJournalTest, ALongPathOfTheFileWrittenLastIsKeptAndReadBackWhole)
{
    const QByteArray& C = p.closing;
    config.JournalPath = env.root() + "/journal";
    for (int level = 1; level <= 4; ++level)
        config.JournalPath += QString("/folder %1 of the laboratory's records, kept apart").arg(level);
    QDir().mkpath(config.JournalPath);
    config.InstrumentLabel = QString(120, u'L');
    const QString earlier = config.JournalPath + "/Vexa_" + config.InstrumentLabel + "_20260614.html";
    ASSERT_GT(earlier.size(), 300);
    const QByteArray labelled = [&] {
        CDataIntegrityJournal writer {env.services, config, log};
        env.clock.setLocal(2026, 6, 14, 23, 59, 58);
        writer.JournalWriteLine("Abc");
        return readFile(earlier);
    }();
    ASSERT_TRUE(labelled.endsWith(C));
    const QByteArray keptByTheEntry = lastFileNoted();
    const QByteArray torn = labelled + p.method.mid(14, 200);
    const struct {
        const char* where;
        std::function<void()> keep;
    } keepers[] = {
        {"as the entry that wrote the file kept it", [&] { writeFile(lastFileNote(), keptByTheEntry); }},
        {"in the program's own file", [&] { noteLastFile(earlier); }},
        {"in the settings of an earlier version",
         [&] {
             QFile::remove(lastFileNote());
             keepLastFileInSettings(earlier);
         }},
    };
    for (const auto& keeper : keepers) {
        SCOPED_TRACE(keeper.where);
        writeFile(earlier, torn);
        keeper.keep();
        env.clock.setLocal(2026, 6, 15, 0, 0, 5);
        CDataIntegrityJournal nextDay {env.services, config, log};
        nextDay.JournalWriteLine("Abc");
        EXPECT_EQ(readFile(earlier).toStdString(), labelled.toStdString());
    }
}

// The writer in a process of its own, stopped part-way through an entry at 23:59:59: the first entry of
// the next day's start makes that file whole, with the stopped entry whole or gone.
TEST_F(StoppedWriteJournalTest, AStopJustBeforeMidnightIsMadeWholeByTheFirstEntryOfTheNextDay)
{
    UnflushedWriter unflushed;
    env.services.fileWriter = &unflushed;
    const QByteArray& C = p.closing;
    const QString yesterday = config.JournalPath + "/Vexa_20260614.html";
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
        // As the stopped program left it, before the start of the day after it named another file.
        noteLastFile(yesterday);
        const int exit = stopThenStart(*this, stop, {2026, 6, 14, 23, 59, 59}, {2026, 6, 15, 0, 0, 5});
        ASSERT_EQ(exit, stop < written ? 0 : 1);
        const QByteArray expected = before.left(before.size() - C.size()) + (exit == 1 ? entry + C : C);
        EXPECT_EQ(readFile(yesterday).toStdString(), expected.toStdString());
        EXPECT_TRUE(readFile(todaysFile()).endsWith("&#65;&#98;&#99;</h3><br />\n" + C));
    }
}

// A folder that the journal makes is on the disk before the file in it: each folder made, from the top
// of the chain down, has the folder it was made in flushed before anything goes into it; then, as at
// the first entry of every start, the whole path once more, which holds the folders above them too.
TEST_F(StoppedWriteJournalTest, TheFoldersMadeForTheJournalAreOnTheDiskBeforeTheFileInThem)
{
    RecordingFileWriter disk;
    env.services.fileWriter = &disk;
    const QString top = env.root() + "/made";
    config.JournalPath = top + "/for/journal";
    noteLastFile(todaysFile());
    journal.JournalWriteLine("Abc");
    const QStringList expected = QStringList({"make folder " + env.root() + "/made", "sync folder " + env.root(),
                                              "make folder " + top + "/for", "sync folder " + top,
                                              "make folder " + top + "/for/journal", "sync folder " + top + "/for"})
                                 + pathFlushes()
                                 + QStringList({"create Vexa_20260615.html in " + config.JournalPath,
                                                QString("write %1 to Vexa_20260615.html at 0").arg(p.head.size() + 14)});
    EXPECT_EQ(disk.events.mid(0, expected.size()), expected);
    EXPECT_EQ(readFile(config.JournalPath + "/Vexa_20260615.html"), golden("journal_first_entry.html"));
    // The folders made are on the disk: the later entries of the start flush none of them again.
    disk.events.clear();
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    EXPECT_EQ(disk.events.filter("sync folder"), QStringList());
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
    noteLastFile(todaysFile());
    LogCapture capture(log);
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(readFile(todaysFile()).toStdString(), appeared.toStdString());
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines[0].contains("No space left on device")) << capture.lines[0].toStdString();
}

// The writer in a process of its own, stopped part-way through the first entry of a new day's file
// (before that, yesterday's file was the one written last): the new file's name is on the disk before
// its first byte, so the start of the day after makes it whole, with the stopped entry whole or gone.
TEST_F(StoppedWriteJournalTest, AStopInTheFirstEntryOfANewDaysFileIsMadeWholeByTheNextStart)
{
    UnflushedWriter unflushed;
    env.services.fileWriter = &unflushed;
    const QByteArray& C = p.closing;
    const QString yesterday = config.JournalPath + "/Vexa_20260614.html";
    const QString dayAfter = config.JournalPath + "/Vexa_20260616.html";
    env.clock.setLocal(2026, 6, 14, 23, 59, 58);
    journal.JournalWriteLine("Abc");
    const QByteArray yesterdays = readFile(yesterday);
    const QByteArray entry = "<h3><i>00:00:01</i> &#84;&#101;&#115;&#116;</h3><br />\n&#111;&#107;<br />\n";
    // The stopped start writes the new file's name with its line end, the head block with closing tags,
    // the entry's tail with its closing tags past them and its first 14 bytes over the old ones.
    const qint64 named = QFile::encodeName(todaysFile()).size() + 1;
    const qint64 headed = named + p.head.size() + C.size();
    const qint64 written = headed + entry.size() + 14;
    for (qint64 stop : {qint64(0), named - 1, named, named + 1, named + 200, headed - 1, headed, headed + 1,
                        written - 15, written - 14, written - 1, written}) {
        SCOPED_TRACE(stop);
        writeFile(yesterday, yesterdays);
        QFile::remove(todaysFile());
        QFile::remove(dayAfter);
        noteLastFile(yesterday);
        const int exit = stopThenStart(*this, stop, {2026, 6, 15, 0, 0, 1}, {2026, 6, 16, 0, 0, 5});
        ASSERT_EQ(exit, stop < written ? 0 : 1);
        // Made before its name was kept, the file is still empty when the stop came first; a head block
        // cut short leaves nothing whole either.
        const bool headWhole = stop >= named + p.head.size();
        const QByteArray expected = !headWhole ? QByteArray() : p.head + (exit == 1 ? entry : QByteArray()) + C;
        EXPECT_EQ(readFile(todaysFile()).toStdString(), expected.toStdString());
        EXPECT_EQ(readFile(yesterday), yesterdays);
        EXPECT_TRUE(readFile(dayAfter).endsWith("&#65;&#98;&#99;</h3><br />\n" + C));
        EXPECT_EQ(lastFileNoted(), QFile::encodeName(dayAfter) + "\n");
    }
}

// What the operator left under the name of the program's own file that names the journal file written
// last, a link (never followed), a named pipe or an empty folder, gives way to the name of the day's
// file at the day's first entry, which writes nothing to the settings (earlier versions kept the name
// there); so a stop inside a later entry of that day is made whole by the start of the next day.
TEST_F(StoppedWriteJournalTest, WhatStandsUnderTheNameOfTheFileWrittenLastGivesWaySoTheNextDayMakesTheDaysFileWhole)
{
    makeSettingsKey();
    const QString note = env.root() + "/note.txt";
    writeFile(note, "my own words");
    const QByteArray noteName = QFile::encodeName(lastFileNote());
    const struct {
        const char* what;
        std::function<bool()> make;
    } lookAlikes[] = {
        {"the file itself", [&] { noteLastFile(config.JournalPath + "/Vexa_20260614.html"); return true; }},
        {"a symbolic link", [&] { return QFile::link(note, lastFileNote()); }},
        {"a named pipe", [&] { return ::mkfifo(noteName.constData(), 0600) == 0; }},
        {"an empty folder", [&] { return QDir().mkdir(lastFileNote()); }},
    };
    for (const auto& lookAlike : lookAlikes) {
        SCOPED_TRACE(lookAlike.what);
        QFile::remove(todaysFile());
        QFile::remove(lastFileNote());
        ASSERT_TRUE(lookAlike.make());
        LogCapture capture(log);
        const int settingsWrites = env.registry.writeCount();
        {
            OpenWatchdog watchdog;
            CDataIntegrityJournal running {env.services, config, log};
            running.JournalWriteLine("Abc");
            EXPECT_EQ(running.takeFailureNotice(), QString());
        }
        EXPECT_EQ(env.registry.writeCount(), settingsWrites) << "no write of the settings was tried";
        EXPECT_EQ(readFile(todaysFile()), golden("journal_first_entry.html"));
        if (!QFileInfo(lastFileNote()).isFile() || QFileInfo(lastFileNote()).isSymLink()) {
            ADD_FAILURE() << "it still stands under the name";
            continue;
        }
        EXPECT_EQ(lastFileNoted(), QFile::encodeName(todaysFile()) + "\n");
        EXPECT_EQ(readFile(note), "my own words");
        EXPECT_TRUE(capture.lines.filter("could not be kept").isEmpty()) << capture.lines.join('\n').toStdString();

        capture.lines.clear();
        ASSERT_EQ(stopThenStart(*this, 20, {2026, 6, 15, 14, 10, 0}, {2026, 6, 16, 0, 0, 5}), 0);
        EXPECT_EQ(readFile(todaysFile()), golden("journal_first_entry.html"));
        EXPECT_EQ(capture.lines, QStringList {tornWarning(20)});
        env.clock.setLocal(2026, 6, 15, 14, 3, 7);
    }
}

// What under that name may hold the operator's data, a folder with files in it, or may have been put
// there by someone else than the operator (root, the only other user who can write the private data
// folder), stays as it is: no name can be kept there, which the log and the operator's box say once,
// and the entries go in all the same.
TEST_F(StoppedWriteJournalTest, WhatCannotGiveWayUnderTheNameOfTheFileWrittenLastStaysAndTheBoxSaysSo)
{
    const QString note = env.root() + "/note.txt";
    writeFile(note, "my own words");
    const struct {
        const char* what;
        std::function<void()> make;
        bool needsRoot;
    } cases[] = {
        {"a folder with files in it",
         [&] {
             ASSERT_TRUE(QDir().mkdir(lastFileNote()));
             writeFile(lastFileNote() + "/mine.txt", "my own words");
         },
         false},
        {"another user's link",
         [&] {
             ASSERT_TRUE(QFile::link(note, lastFileNote()));
             ASSERT_EQ(::lchown(QFile::encodeName(lastFileNote()).constData(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        c.make();
        QFile::remove(todaysFile());
        LogCapture capture(log);
        CDataIntegrityJournal running {env.services, config, log};
        env.clock.setLocal(2026, 6, 15, 14, 3, 7);
        running.JournalWriteLine("Abc");
        EXPECT_EQ(readFile(todaysFile()), golden("journal_first_entry.html"));
        EXPECT_EQ(capture.lines.filter("could not be kept").size(), 1) << capture.lines.join('\n').toStdString();
        const QString box = running.takeFailureNotice();
        EXPECT_TRUE(box.startsWith("The name of today's data-integrity journal file could not be kept in "
                                   + lastFileNote() + ": "))
            << box.toStdString();
        EXPECT_TRUE(box.contains("\nFile: " + todaysFile() + "\n")) << box.toStdString();
        env.clock.setLocal(2026, 6, 15, 14, 10, 0);
        running.JournalWriteLines({"Test", "ok"});
        EXPECT_EQ(readFile(todaysFile()), golden("journal_second_entry.html"));
        EXPECT_EQ(capture.lines.filter("could not be kept").size(), 1) << "told once";
        EXPECT_EQ(running.takeFailureNotice(), QString());
        EXPECT_EQ(readFile(QFileInfo(lastFileNote()).isSymLink() ? note : lastFileNote() + "/mine.txt"), "my own words");
        QFile::remove(lastFileNote());
        QDir(lastFileNote()).removeRecursively();
    }
}

// A journal folder that is there at the start, and the folders above it, may have been made by a start
// that was stopped before their names reached the disk (or by an earlier version): the first entry of
// every start flushes each folder of the path that is the operator's into the folder that holds it,
// following the folders on the disk (a link of the operator's may lead there), before anything goes
// into the file; a folder of another user's (here the lab's) was not made by this program, and ends
// the flushes. Later entries of the start flush none of them again.
TEST_F(StoppedWriteJournalTest, EachFolderOfTheJournalsPathTheProgramCouldHaveMadeIsFlushedAtTheFirstEntryOfEveryStart)
{
    const QString lab = env.root() + "/lab";
    const QString real = lab + "/journal";
    QDir().mkpath(real);
    ASSERT_TRUE(QFile::link(real, env.root() + "/link"));
    const struct {
        const char* how;
        QString path;
        bool labOfAnotherUser;
    } cases[] = {
        {"named by its path", real, false},
        {"reached through a link of the operator's", env.root() + "/link", false},
        {"in a folder of another user's", real, true},
    };
    FolderFlushes disk;
    env.services.fileWriter = &disk;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.labOfAnotherUser && ::geteuid() != 0)
            continue; // only root can give the folder away
        if (c.labOfAnotherUser) {
            ASSERT_EQ(::chown(QFile::encodeName(lab).constData(), 65534, 65534), 0);
        }
        config.JournalPath = c.path;
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            QFile::remove(real + "/Vexa_20260615.html");
            CDataIntegrityJournal running {env.services, config, log};
            disk.flushed.clear();
            running.JournalWriteLine("Abc");
            const QStringList path = c.labOfAnotherUser ? QStringList {lab} : QStringList {lab, env.root()};
            ASSERT_GE(disk.flushed.size(), path.size() + 1);
            EXPECT_EQ(disk.flushed.mid(0, path.size()), path);
            EXPECT_EQ(disk.flushed.contains(env.root()), !c.labOfAnotherUser) << disk.flushed.join('\n').toStdString();
            disk.flushed.clear();
            running.JournalWriteLine("Abc");
            EXPECT_EQ(disk.flushed, QStringList()) << disk.flushed.join('\n').toStdString();
        }
    }
    env.services.fileWriter = nullptr;
}

// A flush of a folder of the journal's path that the disk does not take is not counted as done: each
// next entry tries the flushes again until all of them are done, whichever of them failed.
TEST_F(StoppedWriteJournalTest, AFlushOfTheJournalsPathThatFailedIsTriedAgainWithTheNextEntry)
{
    config.JournalPath = env.root() + "/lab/journal";
    QDir().mkpath(config.JournalPath);
    noteLastFile(todaysFile());
    FolderFlushes disk;
    env.services.fileWriter = &disk;
    for (const QString& failing : {env.root() + "/lab", env.root()}) {
        SCOPED_TRACE(failing.toStdString());
        CDataIntegrityJournal running {env.services, config, log};
        disk.failing = failing;
        for (int entry = 1; entry <= 4; ++entry) {
            SCOPED_TRACE(entry);
            if (entry == 3)
                disk.failing.clear();
            disk.flushed.clear();
            running.JournalWriteLine("Abc");
            EXPECT_EQ(disk.flushed.contains(failing), entry <= 3) << disk.flushed.join('\n').toStdString();
        }
    }
    env.services.fileWriter = nullptr;
}

// Right after the rename that puts a rewritten file in its place, before the journal opens it again, a
// co-user of the folder puts something else under its name: another file of the operator's (renamed
// there), which is not the file the rewrite made, also when it is a file of another file system whose
// inode number is the same, or a link. Nothing goes into it; it is left as it is, and the entry is lost
// with the reason.
TEST_F(StoppedWriteJournalTest, WhatIsPutUnderTheNameRightAfterARewriteIsNotWrittenTo)
{
    const QByteArray& C = p.closing;
    const QString other = config.JournalPath + "/Vexa_Other_20260615.html";
    const QByteArray others = golden("journal_first_entry.html");
    RecordingFileWriter* writing = nullptr; // the disk of the case that runs
    auto renameOtherOver = [&] {
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(todaysFile()).constData()), 0);
    };
    const struct {
        const char* what;
        std::function<void()> put;
        QString reason;
    } cases[] = {
        {"another file of the operator's", renameOtherOver,
         "the file was replaced by someone else right after it was made whole"},
        {"a file of another file system with the inode number of the rewritten file",
         [&] {
             struct stat made {};
             struct stat put {};
             ASSERT_EQ(::stat(QFile::encodeName(todaysFile()).constData(), &made), 0);
             ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &put), 0);
             renameOtherOver();
             writing->afterStatus = [=](struct stat& info) {
                 if (info.st_dev == put.st_dev && info.st_ino == put.st_ino) {
                     info.st_dev = made.st_dev + 1;
                     info.st_ino = made.st_ino;
                 }
             };
         },
         "the file was replaced by someone else right after it was made whole"},
        {"a link to another file of the operator's",
         [&] {
             ASSERT_TRUE(QFile::remove(todaysFile()));
             ASSERT_TRUE(QFile::link(other, todaysFile()));
         },
         "it is a symbolic link, which is not followed"},
    };
    LogCapture capture(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(todaysFile());
        writeFile(todaysFile(), p.head + p.abc + C + p.method.mid(14) + p.sequence + C);
        writeFile(other, others);
        ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0600), 0);
        RecordingFileWriter disk;
        disk.beforeSyncFolder = [&](const QString& folder) {
            if (folder == config.JournalPath && disk.events.last().startsWith("exchange Vexa_20260615.html.vexa-save-XXXXXX"))
                c.put();
        };
        writing = &disk;
        env.services.fileWriter = &disk;
        capture.lines.clear();
        CDataIntegrityJournal restarted {env.services, config, log};
        env.clock.setLocal(2026, 6, 15, 14, 10, 0);
        restarted.JournalWriteLines({"Test", "ok"});
        env.services.fileWriter = nullptr;
        EXPECT_EQ(readFile(todaysFile()).toStdString(), others.toStdString());
        EXPECT_EQ(capture.lines, QStringList {"ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be "
                                              "written to " + todaysFile() + " (a write that stopped part-way left it "
                                              "torn, and it could not be made whole: " + c.reason + "); it is lost"});
        EXPECT_TRUE(restarted.takeFailureNotice().contains(c.reason));
        QFile::remove(other);
    }
}

// A file torn in the middle while this start writes it is rewritten as a new file, and the entry
// after the rewrite is lost (the disk does not take it): the rewritten file is the one this program
// goes on with, so the next entry does not take it for another file put under the name.
TEST_F(StoppedWriteJournalTest, TheFileARewriteMadeIsTheOneTheNextEntryGoesOnWithWhenTheEntryWasLost)
{
    const QByteArray& C = p.closing;
    journal.JournalWriteLine("Abc");
    writeFile(todaysFile(), p.head + p.abc + C + p.method.mid(14) + p.sequence + C);
    RecordingFileWriter disk;
    disk.failingSyncs = {"Vexa_20260615.html"};
    env.services.fileWriter = &disk;
    LogCapture capture(log);
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    ASSERT_EQ(capture.lines.size(), 2) << capture.lines.join('\n').toStdString();
    EXPECT_EQ(capture.lines[0], tornWarning(p.method.size()));
    EXPECT_TRUE(capture.lines[1].contains("(Input/output error); it is lost")) << capture.lines[1].toStdString();
    EXPECT_TRUE(journal.takeFailureNotice().contains("the entry is lost"));
    disk.failingSyncs.clear();
    capture.lines.clear();
    journal.JournalWriteLines({"Test", "ok"});
    EXPECT_TRUE(capture.lines.isEmpty()) << capture.lines.join('\n').toStdString();
    EXPECT_EQ(journal.takeFailureNotice(), QString());
    EXPECT_EQ(readFile(todaysFile()).toStdString(), (p.head + p.abc + p.sequence + p.testOk + C).toStdString());
    env.services.fileWriter = nullptr;
}

// After an entry the file system cannot tell the file's state (its status fails): the program keeps
// no state of it, so the next entry reads the file back and does not take it for another file.
TEST_F(StoppedWriteJournalTest, AnEntryAfterWhichTheFilesStateCannotBeReadLeavesNoFalseNotice)
{
    struct Disk : RecordingFileWriter {
        bool failStatus = false;
        int status(int descriptor, struct stat& info) override
        {
            if (std::exchange(failStatus, false)) {
                errno = EIO;
                return -1;
            }
            return RecordingFileWriter::status(descriptor, info);
        }
    } disk;
    // The last step of the entry is the flush after its first 14 bytes; the status read after it fails.
    disk.beforeSync = [&](const QString&) {
        if (disk.events.last().startsWith("write 14 to Vexa_20260615.html"))
            disk.failStatus = true;
    };
    env.services.fileWriter = &disk;
    noteLastFile(todaysFile());
    journal.JournalWriteLine("Abc");
    ASSERT_FALSE(disk.failStatus);
    disk.beforeSync = nullptr;
    LogCapture capture(log);
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    EXPECT_TRUE(capture.lines.isEmpty()) << capture.lines.join('\n').toStdString();
    EXPECT_EQ(journal.takeFailureNotice(), QString());
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());
    env.services.fileWriter = nullptr;
}

// What the first entry of a start says about the file written last when it cannot check it: nothing
// when the file or its folder is gone (moved away: nothing is left to mend); a warning with the reason
// when its folder cannot be reached or the file is no journal, which is kept as it is.
TEST_F(StoppedWriteJournalTest, TheFileWrittenLastIsToldAsNotCheckedOnlyWhenSomethingStandsThere)
{
    const QString notes = config.JournalPath + "/Vexa_20260614.html";
    const QString blocked = env.root() + "/blocked";
    auto notChecked = [](const QString& path, const QString& reason) {
        return QStringList {"WARNING: CDataIntegrityJournal: " + path
                            + ", the journal file written last, could not be checked for a write that stopped "
                              "part-way (" + reason + ")"};
    };
    const struct {
        const char* what;
        QString earlier;
        std::function<void()> lay;
        QStringList logged;
    } cases[] = {
        {"its folder gone", env.root() + "/moved/Vexa_20260614.html", [] {}, {}},
        {"the file gone", notes, [&] { QFile::remove(notes); }, {}},
        {"a file where its folder is", blocked + "/Vexa_20260614.html", [&] { writeFile(blocked, "x"); },
         notChecked(blocked + "/Vexa_20260614.html", blocked + " is not a folder")},
        {"no journal", notes, [&] { writeFile(notes, "my own notes"); },
         notChecked(notes, "it does not begin with the head block of a journal, so it is no journal file; it is "
                           "kept as it is")},
    };
    LogCapture capture(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.lay();
        noteLastFile(c.earlier);
        capture.lines.clear();
        CDataIntegrityJournal restarted {env.services, config, log};
        restarted.JournalWriteLine("Abc");
        EXPECT_EQ(capture.lines, c.logged);
        EXPECT_EQ(readFile(todaysFile()).left(p.head.size()), p.head);
    }
    EXPECT_EQ(readFile(notes), "my own notes");
    EXPECT_EQ(readFile(blocked), "x");
    EXPECT_FALSE(QFileInfo::exists(env.root() + "/moved")) << "a folder gone is not made again";
}

// A store of the name that was stopped part-way leaves its temporary beside the program's own file; the
// first entry of the next start removes it, whether that entry stores a name or the name kept is
// already today's, and keeps whatever else of the operator's stands in the folder.
TEST_F(StoppedWriteJournalTest, WhatAStoppedStoreOfTheNameLeftGoesAtTheFirstEntryOfTheNextStart)
{
    const QString data = env.root() + "/appdata/KelstromLabs/";
    for (const QString& kept : {config.JournalPath + "/Vexa_20260614.html", todaysFile()}) {
        SCOPED_TRACE(kept.toStdString());
        noteLastFile(kept);
        writeFile(data + "LastJournalFile.vexa-save-Ab12Cd", "half a name");
        writeFile(data + "LastJournalFile.backup", "my copy");
        CDataIntegrityJournal started {env.services, config, log};
        started.JournalWriteLine("Abc");
        EXPECT_EQ(lastFileNoted(), QFile::encodeName(todaysFile()) + "\n");
        EXPECT_FALSE(QFileInfo::exists(data + "LastJournalFile.vexa-save-Ab12Cd"));
        EXPECT_EQ(readFile(data + "LastJournalFile.backup"), "my copy");
    }
}

// Where the disk does not take the data folder after the name was put in it, or has no room for the
// whole name (the old name then stays whole in the program's own file), the name is not counted as
// kept: the log says so and the operator's box, once, and the next entry tries again.
TEST_F(StoppedWriteJournalTest, ANameTheDiskDidNotTakeWholeIsNotCountedAsKept)
{
    const QString yesterday = config.JournalPath + "/Vexa_20260614.html";
    const QString appdata = env.root() + "/appdata";
    struct Disk : FolderFlushes {
        bool full = false;
        qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
        {
            if (!full || RecordingFileWriter::shownName(file.handle()) != "LastJournalFile.vexa-save-XXXXXX")
                return FolderFlushes::write(file, bytes, reason);
            const qint64 written = FolderFlushes::write(file, bytes.first(bytes.size() / 2), reason);
            reason = "No space left on device";
            return written;
        }
    } disk;
    const struct {
        const char* what;
        std::function<void(bool)> fail;
        QString reason;
        QString inTheFile; // the name in the program's own file after the failure
    } cases[] = {
        {"the data folder not flushed into its folder", [&](bool on) { disk.failing = on ? appdata : QString(); },
         "Input/output error", todaysFile()},
        {"the name cut short by a full disk", [&](bool on) { disk.full = on; },
         "The file could not be written: No space left on device", yesterday},
    };
    env.services.fileWriter = &disk;
    LogCapture capture(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        noteLastFile(yesterday);
        QFile::remove(todaysFile());
        capture.lines.clear();
        c.fail(true);
        CDataIntegrityJournal running {env.services, config, log};
        running.JournalWriteLine("Abc");
        EXPECT_EQ(readFile(todaysFile()), golden("journal_first_entry.html"));
        EXPECT_EQ(lastFileNoted(), QFile::encodeName(c.inTheFile) + "\n");
        EXPECT_EQ(capture.lines, QStringList {"WARNING: CDataIntegrityJournal: the name of " + todaysFile()
                                              + " could not be kept in " + lastFileNote() + " (" + c.reason
                                              + "); it is tried again with the next entry"});
        EXPECT_TRUE(running.takeFailureNotice().startsWith(
            "The name of today's data-integrity journal file could not be kept in " + lastFileNote() + ": "
            + asClause(c.reason) + "."));
        c.fail(false);
        disk.flushed.clear();
        running.JournalWriteLine("Abc");
        EXPECT_EQ(lastFileNoted(), QFile::encodeName(todaysFile()) + "\n");
        EXPECT_TRUE(disk.flushed.contains(appdata)) << "the data folder flushed again";
        EXPECT_EQ(capture.lines.size(), 1) << capture.lines.join('\n').toStdString();
        EXPECT_EQ(running.takeFailureNotice(), QString());
    }
    env.services.fileWriter = nullptr;
}

// The name of a new file that cannot be put on the disk (here the disk does not take its flush) holds
// no entry up: the entry goes in, the log says so once, and each further entry tries again until the
// name is kept.
TEST_F(StoppedWriteJournalTest, ANameThatCouldNotBeKeptIsTriedAgainWithTheNextEntry)
{
    const QString yesterday = config.JournalPath + "/Vexa_20260614.html";
    noteLastFile(yesterday);
    RecordingFileWriter disk;
    disk.failingSyncs = {"LastJournalFile.vexa-save-XXXXXX"};
    env.services.fileWriter = &disk;
    LogCapture capture(log);
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(readFile(todaysFile()), golden("journal_first_entry.html"));
    EXPECT_EQ(lastFileNoted(), QFile::encodeName(yesterday) + "\n");
    EXPECT_EQ(capture.lines, QStringList {"WARNING: CDataIntegrityJournal: the name of " + todaysFile()
                                          + " could not be kept in " + lastFileNote()
                                          + " (The file could not be written to the disk: Input/output error); it is "
                                            "tried again with the next entry"});
    capture.lines.clear();
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    EXPECT_EQ(readFile(todaysFile()), golden("journal_second_entry.html"));
    EXPECT_TRUE(capture.lines.isEmpty()) << capture.lines.join('\n').toStdString();
    EXPECT_EQ(lastFileNoted(), QFile::encodeName(yesterday) + "\n");
    disk.failingSyncs.clear();
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(lastFileNoted(), QFile::encodeName(todaysFile()) + "\n");
    EXPECT_TRUE(capture.lines.isEmpty()) << capture.lines.join('\n').toStdString();

    // Another label's file in between, then the day's file again while the disk fails once more: the
    // name of the day's file was kept since the last warning, so this failure is told again.
    config.InstrumentLabel = "Two";
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(lastFileNoted(), QFile::encodeName(config.JournalPath + "/Vexa_Two_20260615.html") + "\n");
    config.InstrumentLabel.clear();
    disk.failingSyncs = {"LastJournalFile.vexa-save-XXXXXX"};
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(capture.lines, QStringList {"WARNING: CDataIntegrityJournal: the name of " + todaysFile()
                                          + " could not be kept in " + lastFileNote()
                                          + " (The file could not be written to the disk: Input/output error); it is "
                                            "tried again with the next entry"});
    env.services.fileWriter = nullptr;
}

// The whole entries of a file torn in the middle go into a new file, which does not fit on the disk:
// the torn file stays under its name as it is, nothing is left beside it, and the entry is lost with
// the disk's reason. No room at all, room for part of the head block, one byte short of the whole.
TEST_F(StoppedWriteJournalTest, ARewriteThatDoesNotFitOnTheDiskLeavesTheTornFileAsItIs)
{
    const QByteArray& C = p.closing;
    const QByteArray torn = p.head + p.abc + C + p.method.mid(14) + p.sequence + C;
    const qint64 whole = (p.head + p.abc + p.sequence + C).size();
    FullDisk disk;
    env.services.fileWriter = &disk;
    LogCapture capture(log);
    for (qint64 room : {qint64(0), qint64(100), whole - 1}) {
        SCOPED_TRACE(room);
        writeFile(todaysFile(), torn);
        disk.room = room;
        capture.lines.clear();
        entryOfANewStart();
        EXPECT_EQ(readFile(todaysFile()).toStdString(), torn.toStdString());
        EXPECT_EQ(QDir(config.JournalPath).entryList(QDir::Files | QDir::Hidden), QStringList {"Vexa_20260615.html"});
        EXPECT_EQ(capture.lines, QStringList {"ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be "
                                              "written to " + todaysFile() + " (a write that stopped part-way left it "
                                              "torn, and it could not be made whole: the file could not be written: "
                                              "No space left on device); it is lost"});
    }
    env.services.fileWriter = nullptr;
}

// A file that stops inside its head block is emptied, and the emptied file is on the disk before the
// new head block goes in.
TEST_F(StoppedWriteJournalTest, AFileTornInsideItsHeadBlockIsEmptiedOnTheDiskBeforeTheHeadGoesIn)
{
    writeFile(todaysFile(), p.head.left(100));
    RecordingFileWriter disk;
    env.services.fileWriter = &disk;
    LogCapture capture(log);
    entryOfANewStart();
    EXPECT_EQ(capture.lines, QStringList {tornHeadWarning(100)});
    EXPECT_EQ(disk.events.filter("Vexa_20260615.html").mid(0, 3),
              QStringList({"sync Vexa_20260615.html",
                           QString("write %1 to Vexa_20260615.html at 0").arg(p.head.size() + 14),
                           "sync Vexa_20260615.html"}));
    EXPECT_EQ(readFile(todaysFile()).toStdString(), (p.head + p.testOk + p.closing).toStdString());
    env.services.fileWriter = nullptr;
}

// The first entry of a new file fails (the disk does not take its head block), and meanwhile a co-user
// of a folder without the sticky bit has put another file of the operator's under the name: the file
// this entry made goes, the other file stays.
TEST_F(StoppedWriteJournalTest, AFailedFirstEntryRemovesOnlyTheFileItMade)
{
    const QString other = config.JournalPath + "/Vexa_Other_20260615.html";
    writeFile(other, "the operator's other file");
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0600), 0);
    RecordingFileWriter disk;
    bool put = false;
    disk.beforeSync = [&](const QString& name) {
        if (name == "Vexa_20260615.html" && !std::exchange(put, true)) {
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(todaysFile()).constData()), 0);
        }
    };
    disk.failingSyncs = {"Vexa_20260615.html"};
    env.services.fileWriter = &disk;
    LogCapture capture(log);
    journal.JournalWriteLine("Abc");
    ASSERT_TRUE(put);
    EXPECT_EQ(readFile(todaysFile()), "the operator's other file");
    EXPECT_EQ(capture.lines, QStringList {"ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be "
                                          "written to " + todaysFile() + " (Input/output error); it is lost, and the "
                                          "file is kept as it was before it"});
    env.services.fileWriter = nullptr;
}

// The first entry of a start goes into the file, but its last flush fails; then a co-user puts another
// file under the name. The entry is this program's all the same: the next entry tells that the file
// was replaced.
TEST_F(StoppedWriteJournalTest, AFileReplacedAfterAnEntryWhoseLastFlushFailedIsTold)
{
    RecordingFileWriter disk;
    int syncs = 0;
    // A new file's head block, the entry's tail, then its first 14 bytes: the third flush fails.
    disk.beforeSync = [&](const QString& name) {
        if (name == "Vexa_20260615.html" && ++syncs == 3)
            disk.failingSyncs = {"Vexa_20260615.html"};
    };
    env.services.fileWriter = &disk;
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(readFile(todaysFile()), golden("journal_first_entry.html"));
    EXPECT_TRUE(journal.takeFailureNotice().contains("is in the file, but the disk did not take it"));
    disk.beforeSync = nullptr;
    disk.failingSyncs.clear();
    const QString other = config.JournalPath + "/Vexa_Other_20260615.html";
    writeFile(other, golden("journal_first_entry.html"));
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0600), 0);
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(todaysFile()).constData()), 0);
    LogCapture capture(log);
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    EXPECT_EQ(capture.lines, QStringList {"ERROR: CDataIntegrityJournal: " + todaysFile()
                                          + ", into which this program wrote an entry at 14:03:07, was replaced by "
                                            "another file: the entries written to it before are not in the file now "
                                            "under its name"});
    env.services.fileWriter = nullptr;
}

// A file torn in the middle is rewritten as a new file, and the file system cannot tell the new file's
// state after the check of its inode: the program keeps no state of the file it wrote before the
// rewrite, so the next entry does not take the new file for another one put under the name.
TEST_F(StoppedWriteJournalTest, AnEntryAfterARewriteWhoseFilesStateCannotBeReadLeavesNoFalseNotice)
{
    struct Disk : RecordingFileWriter {
        ino_t rewritten = 0; // the new file of the rewrite, once it is made
        int reads = 0;       // of its state
        int failed = 0;
        int status(int descriptor, struct stat& info) override
        {
            const int result = RecordingFileWriter::status(descriptor, info);
            // Its open and the check of its inode read the state; every later read fails.
            if (result == 0 && rewritten != 0 && info.st_ino == rewritten && ++reads > 2) {
                ++failed;
                errno = EIO;
                return -1;
            }
            return result;
        }
    } disk;
    disk.beforeRename = [&](int folder, const QByteArray& from, const QByteArray& to) {
        struct stat made {};
        if (disk.rewritten == 0 && to == "Vexa_20260615.html"
            && ::fstatat(folder, from.constData(), &made, AT_SYMLINK_NOFOLLOW) == 0)
            disk.rewritten = made.st_ino;
    };
    const QByteArray& C = p.closing;
    env.services.fileWriter = &disk;
    journal.JournalWriteLine("Abc");
    writeFile(todaysFile(), p.head + p.abc + C + p.method.mid(14) + p.sequence + C);
    LogCapture capture(log);
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    ASSERT_NE(disk.rewritten, ino_t(0));
    EXPECT_EQ(disk.failed, 2) << "after the rewrite and after the entry";
    EXPECT_EQ(capture.lines, QStringList {tornWarning(p.method.size())});
    disk.rewritten = 0;
    capture.lines.clear();
    journal.JournalWriteLines({"Test", "ok"});
    EXPECT_TRUE(capture.lines.isEmpty()) << capture.lines.join('\n').toStdString();
    EXPECT_EQ(journal.takeFailureNotice(), QString());
    EXPECT_EQ(readFile(todaysFile()).toStdString(), (p.head + p.abc + p.sequence + p.testOk + p.testOk + C).toStdString());
    env.services.fileWriter = nullptr;
}

// The file written last is checked at the first entry of a start, and only then: here it is no journal
// and its name cannot be replaced (the disk does not take the new name), and the later entries of the
// start say nothing more of it.
TEST_F(StoppedWriteJournalTest, TheFileWrittenLastIsCheckedAtTheFirstEntryOfAStartOnly)
{
    const QString yesterday = config.JournalPath + "/Vexa_20260614.html";
    writeFile(yesterday, "my own notes");
    noteLastFile(yesterday);
    RecordingFileWriter disk;
    disk.failingSyncs = {"LastJournalFile.vexa-save-XXXXXX"};
    env.services.fileWriter = &disk;
    LogCapture capture(log);
    journal.JournalWriteLine("Abc");
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    EXPECT_EQ(capture.lines.filter("could not be checked").size(), 1) << capture.lines.join('\n').toStdString();
    EXPECT_EQ(lastFileNoted(), QFile::encodeName(yesterday) + "\n");
    EXPECT_EQ(readFile(yesterday), "my own notes");
    env.services.fileWriter = nullptr;
}

// What a rewrite stopped part-way left beside the file written last on an earlier day goes when the
// first entry of the next start checks that file; the operator's copy of it stays.
TEST_F(StoppedWriteJournalTest, NewFilesThatAStoppedRewriteLeftBesideTheFileWrittenLastGoWhenItIsChecked)
{
    const QString yesterday = config.JournalPath + "/Vexa_20260614.html";
    writeFile(yesterday, golden("journal_first_entry.html"));
    writeFile(yesterday + ".vexa-save-a1B2c3", p.head.left(300));
    writeFile(yesterday + ".backup", p.head.left(300));
    noteLastFile(yesterday);
    LogCapture capture(log);
    entryOfANewStart();
    EXPECT_FALSE(QFileInfo::exists(yesterday + ".vexa-save-a1B2c3"));
    EXPECT_TRUE(QFileInfo::exists(yesterday + ".backup"));
    EXPECT_EQ(readFile(yesterday), golden("journal_first_entry.html"));
    EXPECT_EQ(capture.lines, QStringList {"WARNING: CDataIntegrityJournal: " + yesterday + ".vexa-save-a1B2c3, a new "
                                          "file that a rewrite of Vexa_20260614.html left behind when it stopped "
                                          "part-way, was removed"});
}

// The program's own file that names the journal file written last is private, as its data files are,
// also where the operator's copy of it was readable by others.
TEST_F(StoppedWriteJournalTest, TheFileThatNamesTheFileWrittenLastIsPrivate)
{
    ScopedUmask desktopDefaults;
    noteLastFile(config.JournalPath + "/Vexa_20260614.html");
    ASSERT_EQ(::chmod(QFile::encodeName(lastFileNote()).constData(), 0644), 0);
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(lastFileNoted(), QFile::encodeName(todaysFile()) + "\n");
    EXPECT_EQ(fileMode(lastFileNote()), 0600);
}

// The name of the file written last is not kept where another user could change it: in a data folder,
// or a folder above it, that every user can write. The entry goes in all the same, and the log says why.
TEST_F(StoppedWriteJournalTest, TheNameOfTheFileWrittenLastIsNotKeptInAFolderOthersCanWrite)
{
    const QString data = env.root() + "/appdata/KelstromLabs";
    LogCapture capture(log);
    for (const QString& open : {data, env.root() + "/appdata"}) {
        SCOPED_TRACE(open.toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        QFile::remove(todaysFile());
        capture.lines.clear();
        CDataIntegrityJournal restarted {env.services, config, log};
        restarted.JournalWriteLine("Abc");
        EXPECT_EQ(readFile(todaysFile()), golden("journal_first_entry.html"));
        EXPECT_FALSE(QFileInfo::exists(lastFileNote()));
        EXPECT_EQ(capture.lines.filter("could not be kept"),
                  QStringList {"WARNING: CDataIntegrityJournal: the name of " + todaysFile() + " could not be kept in "
                               + lastFileNote() + " (every user can write to the folder " + open
                               + " (mode 0777)); it is tried again with the next entry"});
        ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0700), 0);
    }
}

}
