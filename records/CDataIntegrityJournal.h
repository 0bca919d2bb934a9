// The data-integrity journal: one HTML file per day in the operator's journal folder, one entry per
// event (a line, several lines, a method table or a sequence table), written only while KeepJournal is on.
#pragma once

#include "platform/Clock.h"
#include "platform/GuardedSaveFile.h"
#include "platform/PlatformServices.h"
#include "records/LastJournalFile.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <climits>
#include <sys/stat.h>

class CConfiguration;
class CLogFile;
class FileWriter;
class QFile;
class InstanceLock;
class CMethod;
class CSequence;
class LogHeaderSource;

class CDataIntegrityJournal {
public:
    CDataIntegrityJournal(const PlatformServices& services, const CConfiguration& configuration, CLogFile& log);

    // The instrument's serial number for the head block comes from here; null prints "N/A".
    void setHeaderSource(const LogHeaderSource* source) { headerSource = source; }

    // The lock that makes this the only VexaZKV of the user. While it is not held, no entry touches a
    // file; without a lock the journal writes as usual.
    void setInstanceLock(const InstanceLock* lock) { instanceLock = lock; }
    // Why this instance may not write the journal, for the operator's box; empty when it may.
    QString refusal() const;

    // A plain entry of one line.
    void JournalWriteLine(const QString& text);
    // A plain entry: the first text in the heading, each further text on a line of its own.
    void JournalWriteLines(const QStringList& texts);
    // A table entry with every setting and both timetables of the method.
    void JournalWriteMethod(const QString& title, const CMethod& method);
    // A table entry with the lines of the sequence.
    void JournalWriteSequence(const QString& title, const CSequence& sequence);
    // Appends one entry of already encoded lines to today's file, creating the journal folder (0700)
    // and the file (0600) when they are missing; nothing while KeepJournal is off or when the list is
    // empty. The folder is reached as the guarded save reaches one: through the operator's own links
    // only. A link in the file's place, or a file that is not the operator's own, that others can write
    // or that has a second name, is not used. A file that a stopped write left torn is made whole first,
    // its whole entries kept; at the first entry of a start also the file written last, when that is
    // another. Until that has worked, each entry flushes the folders of the journal folder's path that
    // the program could have made. The name of a new file is on the disk before its first byte, the
    // entry when the call returns. An entry that cannot be written (any reason) is lost whole with a log
    // line naming the reason, the file then as it was before it, and the operator's box is owed (see
    // takeFailureNotice); so is one when today's file was made again or replaced since this program last
    // wrote it, and when the name of a new file could not be kept.
    void JournalWriteEntry(const QByteArrayList& lines, bool table);
    void JournalWritePlainEntry(const QByteArrayList& lines) { JournalWriteEntry(lines, false); }

    // The JournalPath setting, or the default folder when the setting is empty.
    QString journalFolder() const;
    // Today's file, the head block of a new file, and the date and time texts, from the clock now.
    QString JournalFilePath() const { return filePathAt(services.clock->localTime()); }
    QByteArray JournalFileHeader() const { return fileHeaderAt(services.clock->localTime()); }
    QByteArray JournalDateText() const;
    QByteArray JournalTimeText() const;
    // The day's file name for an instrument label: "Vexa_YYYYMMDD.html", or "Vexa_<label>_YYYYMMDD.html"
    // with the characters that cannot stand in a file name made "_".
    static QString JournalFileName(const QString& label, const LocalDateTime& t);
    // The longest file name the file system takes, in bytes of UTF-8.
    static constexpr qsizetype MaxFileNameBytes = NAME_MAX;
    // Whether the day's file name for the label is short enough for the file system; `bytes`, when
    // given, receives its length. The date does not change the length.
    static bool FileNameFits(const QString& label, const LocalDateTime& t, qsizetype* bytes = nullptr);
    // Every Unicode code point as a decimal numeric character reference, so the file stays ASCII.
    static QByteArray EncodeHtmlText(const QString& text);

    // The text of the operator's box about an entry that could not be written (or flushed), naming the
    // file and the reason, about today's file gone or replaced, and about a name not kept; empty when
    // none is owed. Taken once: the next failure owes a box again only after an entry has been written.
    // The supervision tick shows it, never the write, which runs inside the step machines.
    QString takeFailureNotice();

private:
    enum class Written { Yes, No, NotFlushed };
    // At the first entry of a start, the journal file this program wrote last when it is not today's: a
    // stop shortly before midnight, or before the label was changed, may have left it torn.
    void checkFileOfAnEarlierStart(const QString& todaysPath);
    // Flushes each folder of the journal folder's path that the program could have made into the folder
    // that holds it; false when one of the flushes failed.
    bool flushFoldersOfThePath(const GuardedSaveFile::Folder& journalFolder);
    // Reads the file back and makes it whole when a stopped write left it torn; `fresh` is set when
    // nothing of it was left. False, with the reason, when the entry must not go into it.
    bool makeWhole(QFile& file, const GuardedSaveFile::Folder& folder, const QByteArray& name, const QString& path,
                   bool& fresh, QString& reason);
    // The torn end cut off at `end`, where the closing tags go, and the file flushed.
    bool closeAt(QFile& file, qint64 end, QString& reason);
    // The torn file replaced by its whole parts, through a new file that the guarded save puts in its
    // place; `file` is then the new file. When the new file's name was swapped meanwhile, the torn file
    // stays as it is, and false.
    bool replaceWith(QFile& file, const GuardedSaveFile::Folder& folder, const QByteArray& name,
                     const QByteArray& whole, QString& reason);
    // The guarded save's temporaries that a rewrite of the file, stopped part-way, left beside it go, each
    // told; in a folder others can write they are kept under another name, each told.
    void clearLeftovers(const GuardedSaveFile::Folder& folder, const QByteArray& name);
    // A log line for each leftover of `save` (the words for the save) that was kept in the folder.
    void tellKeptLeftovers(const QString& folder, const QString& save, const GuardedSaveFile::Leftovers& leftovers);
    // The head block and the closing tags of a new file, flushed, and the folder flushed after them (again
    // at the next entry when that fails).
    bool writeHead(QFile& file, const GuardedSaveFile::Folder& folder, const LocalDateTime& t, QString& reason);
    // Writes the entry over the closing tags at the end of the file, all or nothing, and flushes it.
    Written writeEntry(QFile& file, const QByteArray& entry, QString& reason);
    // The file of a failed first entry goes again, when its name still leads to it.
    static void removeMadeFile(QFile& file, const GuardedSaveFile::Folder& folder, const QByteArray& name);
    // Tells the operator, once, when the file under today's name is not the one this program wrote last.
    void noticeChangedFile(const QFile& file, const QString& path, bool created);
    void entryLost(const QString& path, const QString& reason, Written written = Written::No);
    // Whether the file is as the last entry of this program left it, and the note of that state.
    bool leftAsWritten(const QFile& file, const QString& path) const;
    // Whether the file is the one the last entry went into (its device and inode).
    bool isFileWrittenLast(const struct stat& info) const;
    void noteWritten(const QFile& file, const QString& path);
    // Before anything goes into a file, its path goes onto the disk, once per file.
    void noteFileOfThisEntry(const QString& path);
    FileWriter& writer() const;
    QString filePathAt(const LocalDateTime& t) const;
    QByteArray fileHeaderAt(const LocalDateTime& t) const;

    const PlatformServices& services;
    const CConfiguration& configuration;
    CLogFile& log;
    const LogHeaderSource* headerSource = nullptr;
    const InstanceLock* instanceLock = nullptr;

    const QByteArray closingTags;    // always the end of a journal file
    const QByteArray plainSeparator; // after the heading and each further line of a plain entry
    const QByteArray tableSeparator; // after the heading and each further element of a table entry

    // The file as the last entry left it: another start, a crash or another program may have changed it
    // since, and then it is read back before the next entry.
    struct FileState {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 changedNs = 0; // the change time, which nobody can set back
        LocalDateTime time;   // of the entry, for the operator's box
    };
    FileState lastWritten;
    // The journal file written last, as its own file names it: read at the first entry, and stored
    // before the first entry goes into another file. A store that failed is tried again at the next
    // entry, and told in the log and the operator's box once per file.
    LastJournalFile lastFile;
    bool earlierStartChecked = false;
    QString storedLastFile;
    QString lastFileNotStored;
    // The folders of the journal folder's path are on the disk, each in the folder that holds it.
    bool pathOnDisk = false;
    // The name of the new file last made is on the disk in the journal folder.
    bool newFileNameOnDisk = true;
    // The box about a lost entry: owed or shown since the last entry that was written, and its text.
    bool failureTold = false;
    QString failureNotice;
    // The boxes about today's file made again or replaced, and about a name not kept.
    QString changedFileNotice;
    QString lastFileNotice;
};
