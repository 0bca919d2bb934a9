// The data-integrity journal: one HTML file per day in the operator's journal folder, one entry per
// event (a line, several lines, a method table or a sequence table), written only while KeepJournal is on.
#pragma once

#include "platform/Clock.h"
#include "platform/PlatformServices.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <climits>

class CConfiguration;
class CLogFile;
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
    // empty. A file that cannot be opened gives a log line and loses the entry; so does an entry that
    // cannot be written whole (a full disk), and the file is then left as it was before the entry.
    void JournalWriteEntry(const QByteArrayList& lines, bool table);
    void JournalWritePlainEntry(const QByteArrayList& lines) { JournalWriteEntry(lines, false); }

    // The JournalPath setting, or the default folder when the setting is empty.
    QString journalFolder() const;
    // Today's file, the head block of a new file, and the date and time texts, from the clock now.
    QString JournalFilePath() const;
    QByteArray JournalFileHeader() const;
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

private:
    // Writes the entry from `start` (the old closing tags, or the end) to the end, all or nothing.
    bool writeEntry(QFile& file, qint64 start, const QByteArray& entry, QString& reason);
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
};
