// Journal files that a write left torn when the program stopped part-way (killed, or the power gone):
// the states such a stop leaves, each followed by a new start and an entry; a stop at every byte of an
// entry in a process of its own; and the flush of every entry to the disk before the call returns.
#include "JournalFixture.h"
#include "platform/FileWriter.h"
#include "support/LogCapture.h"

#include <QFileInfo>

#include <functional>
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
    bool syncFolder(const QString&, QString&) override { return true; }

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

// Records the writes and the flushes to the disk, in their order.
class RecordingWriter final : public FileWriter {
public:
    qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
    {
        events << QString("write %1 at %2").arg(bytes.size()).arg(file.pos());
        return system.write(file, bytes, reason);
    }
    bool sync(QFileDevice& file, QString& reason) override
    {
        events << "sync";
        if (failSync) {
            reason = "Input/output error";
            return false;
        }
        return FileWriter::sync(file, reason);
    }
    bool syncFolder(const QString& folder, QString& reason) override
    {
        events << "sync folder " + folder;
        return FileWriter::syncFolder(folder, reason);
    }
    QStringList events;
    bool failSync = false;

private:
    SystemFileWriter system;
};

TEST_F(StoppedWriteJournalTest, AnEntryIsOnTheDiskBeforeTheCallReturns)
{
    RecordingWriter disk;
    env.services.fileWriter = &disk;
    const qsizetype h = p.head.size();
    journal.JournalWriteLine("Abc");
    // A new file: the head block with closing tags, flushed with its folder; then the entry in two steps,
    // each flushed, the tail first.
    EXPECT_EQ(disk.events, QStringList({QString("write %1 at 0").arg(h + 14), "sync", "sync folder " + config.JournalPath,
                                        QString("write %1 at %2").arg(p.abc.size()).arg(h + 14), "sync",
                                        QString("write 14 at %1").arg(h), "sync"}));
    disk.events.clear();
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    const qsizetype size = h + p.abc.size() + 14;
    EXPECT_EQ(disk.events, QStringList({QString("write %1 at %2").arg(p.testOk.size()).arg(size), "sync",
                                        QString("write 14 at %1").arg(size - 14), "sync"}));
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());

    // A disk that does not take the entry is no entry written.
    LogCapture capture(log);
    disk.failSync = true;
    journal.JournalWriteLine("x");
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines[0].startsWith("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be "
                                            "written to " + todaysFile() + " (Input/output error)"))
        << capture.lines[0].toStdString();
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());
    EXPECT_TRUE(journal.takeFailureNotice().contains("Reason: Input/output error"));
}

}
