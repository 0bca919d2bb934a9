// The states a stop or a power cut can leave while a co-user races the rewrite of a torn journal file in
// a folder everybody may write, each followed by two starts, and whether any file of the operator's was
// lost. Two races: just before the rewrite's swap the co-user moves the day's file away and another file
// of the operator's onto the day's name, or puts a file of their own under the new file's name. The
// rewrite runs once per race, and the folder is looked at before every call it makes through the file
// writer: a stop (a kill) before call k leaves the folder as it was then. A power cut before call k
// leaves the names of one of those moments since the folder was last flushed (the file system writes
// name changes in their order), and of each file only the bytes it held when it was last flushed (a
// file never flushed is empty). Each state is laid out in a folder of its own, two starts write an entry
// each, and the operator's moved file and the day's whole entries must still be in some file of the
// folder. Prints the figures; exits 1 when anything was lost.
//   JournalRaceStates
#include "platform/FileWriter.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "support/RecordingFileWriter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray dayName = "Vexa_20260615.html";
const QByteArray report = "the operator's report";

// One file of the folder at one moment.
struct Entry {
    ino_t inode = 0;
    uid_t owner = 0;
    QByteArray bytes;
};
using Folder = QMap<QByteArray, Entry>;

Folder lookAt(const QString& path)
{
    Folder folder;
    for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray file = QFile::encodeName(path + "/" + name);
        struct stat info {};
        if (::lstat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        QFile f(QFile::decodeName(file));
        f.open(QIODevice::ReadOnly);
        folder.insert(QFile::encodeName(name), Entry {info.st_ino, info.st_uid, f.readAll()});
    }
    return folder;
}

// Everything one start needs, under a root of its own.
struct Program {
    explicit Program(TestEnvironment& env, FileWriter* writer = nullptr) : services(env.services)
    {
        services.fileWriter = writer;
        configuration.KeepJournal = true;
        configuration.JournalPath = env.root() + "/journal";
        log.open();
    }
    PlatformServices services;
    CConfiguration configuration {services, log};
    CLogFile log {services, configuration};
    CDataIntegrityJournal journal {services, configuration, log};
};

void setDay(TestEnvironment& env, int minute)
{
    env.clock.setLocal(2026, 6, 15, 14, minute, 0);
}

// A torn file that needs a rewrite: a whole entry, the closing tags, an entry without its first bytes
// (as earlier versions left one and wrote on), a whole entry and the closing tags. The two whole entries
// are returned, to be looked for afterwards.
QByteArray tornDayFile(QByteArray& first, QByteArray& last)
{
    TestEnvironment env;
    QDir().mkpath(env.root() + "/journal");
    Program program(env);
    setDay(env, 1);
    program.journal.JournalWriteLine("first entry");
    setDay(env, 2);
    program.journal.JournalWriteLines({"second entry", "torn"});
    setDay(env, 3);
    program.journal.JournalWriteLines({"third entry", "kept"});
    QFile file(env.root() + "/journal/" + QFile::decodeName(dayName));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const QByteArray closing = "</body></html>";
    const qsizetype a = bytes.indexOf("<h3><i>");
    const qsizetype b = bytes.indexOf("<h3><i>", a + 1);
    const qsizetype c = bytes.indexOf("<h3><i>", b + 1);
    first = bytes.mid(a, b - a);
    last = bytes.mid(c, bytes.size() - closing.size() - c);
    return bytes.left(a) + first + closing + bytes.mid(b + 14, c - b - 14) + last + closing;
}

enum class Race { FileMovedOntoTheName, NewFileSwapped };

// The writer of the raced rewrite: the folder looked at before every call, the bytes of each file when
// it is flushed, and the moments the folder is flushed.
class Watching final : public RecordingFileWriter {
public:
    explicit Watching(const QString& folder) : folder(folder), canonical(QDir(folder).canonicalPath()) {}

    QList<Folder> moments;            // before each call
    QList<int> flushedBefore;         // for each moment, the last moment the folder's names were flushed at
    QMap<ino_t, QList<QPair<int, QByteArray>>> flushedBytes; // per file: the moment and its bytes then

    qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
    {
        look();
        return RecordingFileWriter::write(file, bytes, reason);
    }
    bool sync(QFileDevice& file, QString& reason) override
    {
        look();
        const bool synced = RecordingFileWriter::sync(file, reason);
        struct stat info {};
        if (synced && ::fstat(file.handle(), &info) == 0) {
            QByteArray bytes(qsizetype(info.st_size), '\0');
            if (::pread(file.handle(), bytes.data(), size_t(bytes.size()), 0) == info.st_size)
                flushedBytes[info.st_ino] << qMakePair(int(moments.size()), bytes);
        }
        return synced;
    }
    bool syncFolder(int descriptor, QString& reason) override
    {
        look();
        const bool synced = RecordingFileWriter::syncFolder(descriptor, reason);
        if (synced && shownName(descriptor, true) == canonical)
            lastFlush = int(moments.size());
        return synced;
    }
    int openFile(int at, const QByteArray& name, int flags, mode_t mode) override
    {
        look();
        return RecordingFileWriter::openFile(at, name, flags, mode);
    }
    int rename(int at, const QByteArray& from, const QByteArray& to, unsigned flags) override
    {
        look();
        return RecordingFileWriter::rename(at, from, to, flags);
    }
    int link(int at, const QByteArray& from, const QByteArray& to) override
    {
        look();
        return RecordingFileWriter::link(at, from, to);
    }
    int remove(int at, const QByteArray& name) override
    {
        look();
        return RecordingFileWriter::remove(at, name);
    }
    int status(int descriptor, struct stat& info) override
    {
        look();
        return RecordingFileWriter::status(descriptor, info);
    }
    // The state after the last call.
    void finish() { look(); }

private:
    void look()
    {
        // The flush of a moment counts from the moment after it: its names are on the disk.
        flushedBefore << lastFlush;
        moments << lookAt(folder);
    }
    QString folder;
    QString canonical;
    int lastFlush = 0;
};

// Lays the state out in the journal folder of a new root, runs two starts, and tells whether the
// operator's moved file and the day's whole entries are still in some file there.
bool nothingLost(const Folder& state, const QByteArray& first, const QByteArray& last)
{
    TestEnvironment env;
    const QString journal = env.root() + "/journal";
    QDir().mkpath(journal);
    ::chmod(QFile::encodeName(journal).constData(), 0777);
    for (auto it = state.begin(); it != state.end(); ++it) {
        const QString path = journal + "/" + QFile::decodeName(it.key());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(it->bytes);
        file.close();
        ::chmod(QFile::encodeName(path).constData(), 0600);
        if (it->owner != ::geteuid() && ::chown(QFile::encodeName(path).constData(), it->owner, it->owner) != 0)
            std::fprintf(stderr, "a file of another user cannot be laid out without root\n");
    }
    for (int start = 0; start < 2; ++start) {
        Program program(env);
        setDay(env, 30 + start);
        program.journal.JournalWriteLine("after the stop");
    }
    bool reportKept = false;
    bool entriesKept = false;
    for (const Entry& entry : lookAt(journal)) {
        reportKept = reportKept || entry.bytes == report;
        entriesKept = entriesKept || (entry.bytes.contains(first) && entry.bytes.contains(last));
    }
    return reportKept && entriesKept;
}

struct Figures {
    int stops = 0, stopsLost = 0, cuts = 0, cutsLost = 0;
};

Figures measure(Race race, const QByteArray& torn, const QByteArray& first, const QByteArray& last)
{
    TestEnvironment env;
    const QString journal = env.root() + "/journal";
    QDir().mkpath(journal);
    ::chmod(QFile::encodeName(journal).constData(), 0777);
    const QByteArray at = QFile::encodeName(journal) + "/";
    for (const auto& [name, bytes] : {std::pair {dayName, torn}, std::pair {QByteArray("report.txt"), report}}) {
        QFile file(QFile::decodeName(at + name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        ::chmod((at + name).constData(), 0600);
    }
    Watching disk(journal);
    bool raced = false;
    disk.beforeRename = [&](int, const QByteArray& from, const QByteArray& to) {
        if (raced || !from.startsWith(dayName + ".vexa-save-") || to != dayName)
            return;
        raced = true;
        if (race == Race::FileMovedOntoTheName) {
            ::rename((at + dayName).constData(), (at + "moved-away.html").constData());
            ::rename((at + "report.txt").constData(), (at + dayName).constData());
            return;
        }
        ::unlink((at + from).constData());
        QFile theirs(QFile::decodeName(at + from));
        theirs.open(QIODevice::WriteOnly);
        theirs.write("the co-user's own bytes");
        theirs.close();
        if (::geteuid() == 0 && ::chown((at + from).constData(), 65534, 65534) != 0)
            std::fprintf(stderr, "the co-user's file cannot be given away\n");
    };
    {
        Program program(env, &disk);
        setDay(env, 10);
        program.journal.JournalWriteLines({"raced", "entry"});
    }
    disk.finish();
    if (!raced)
        std::fprintf(stderr, "the race did not happen\n");

    // What each file held at its first moment, for a file that was there before the run.
    QMap<ino_t, QByteArray> before;
    for (const Entry& entry : disk.moments.first())
        before.insert(entry.inode, entry.bytes);
    Figures figures;
    for (int k = 0; k < disk.moments.size(); ++k) {
        ++figures.stops;
        if (!nothingLost(disk.moments[k], first, last))
            ++figures.stopsLost;
        for (int j = disk.flushedBefore[k]; j <= k; ++j) {
            Folder state = disk.moments[j];
            for (Entry& entry : state) {
                QByteArray bytes = before.value(entry.inode);
                for (const auto& [moment, flushed] : disk.flushedBytes.value(entry.inode))
                    if (moment <= k)
                        bytes = flushed;
                entry.bytes = bytes;
            }
            ++figures.cuts;
            if (!nothingLost(state, first, last))
                ++figures.cutsLost;
        }
    }
    return figures;
}
}

int main()
{
    QByteArray first, last;
    const QByteArray torn = tornDayFile(first, last);
    bool lost = false;
    for (const Race race : {Race::FileMovedOntoTheName, Race::NewFileSwapped}) {
        const Figures f = measure(race, torn, first, last);
        std::printf("%s: stops %d, something lost after %d; power-cut states %d, something lost after %d\n",
                    race == Race::FileMovedOntoTheName ? "a file moved onto the day's name"
                                                       : "the rewrite's new file swapped",
                    f.stops, f.stopsLost, f.cuts, f.cutsLost);
        lost = lost || f.stopsLost > 0 || f.cutsLost > 0;
    }
    return lost ? 1 : 0;
}
