// The soak run's checks of the program's records on disk, read as they grow: today's log file holds its
// header block and then only whole lines, each stamped "HH:MM:SS.mmm," in time order, and ends with a
// line feed; every journal file begins with its head block, ends with its closing tags after every
// entry, and its entries are stamped in time order. A file that shrinks has lost what was in it. Across
// midnight the old day's files are read to their end before the new ones.
#pragma once

#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>

class SoakRecordFiles {
public:
    // Empty while the files are whole; else what is wrong with them.
    QString check(const CLogFile& log, const CDataIntegrityJournal& journal)
    {
        QString problem = checkLog(log);
        if (problem.isEmpty())
            problem = checkJournal(journal);
        return problem;
    }

private:
    struct Progress {
        QString path;
        qint64 offset = 0;        // read up to here
        bool inHeader = true;     // the log's header block is not over yet
        QByteArray lastStamp;     // the latest time stamp read
    };

    static QByteArray readFrom(const QString& path, qint64 offset, qint64& size)
    {
        QFile file(path);
        size = -1;
        if (!file.open(QIODevice::ReadOnly))
            return {};
        size = file.size();
        if (size <= offset || !file.seek(offset))
            return {};
        return file.read(size - offset);
    }

    // ---- log ----

    QString checkLog(const CLogFile& log)
    {
        const QString today = log.logFilePath(0);
        if (today.isEmpty())
            return {};
        const LocalDateTime date = log.logFileDate();
        const QString dateKey = QString::asprintf("%04d-%02d-%02d", date.year, date.month, date.day);
        if (logProgress.path.isEmpty()) {
            logProgress.path = today;
            logDate = dateKey;
        } else if (dateKey != logDate) {
            // The day rolled over: yesterday's file moved one name back; read it to its end first.
            Progress old = logProgress;
            old.path = log.logFilePath(1);
            QString problem = readLog(old, true);
            if (!problem.isEmpty())
                return problem;
            logProgress = Progress {};
            logProgress.path = today;
            logDate = dateKey;
        }
        return readLog(logProgress, false);
    }

    static bool isStamp(const QByteArray& line)
    {
        static const char pattern[] = "dd:dd:dd.ddd,";
        if (line.size() < 13)
            return false;
        for (int i = 0; i < 13; ++i) {
            const char c = line[i];
            if (pattern[i] == 'd' ? (c < '0' || c > '9') : c != pattern[i])
                return false;
        }
        return true;
    }

    static QString readLog(Progress& p, bool moved)
    {
        qint64 size = 0;
        const QByteArray added = readFrom(p.path, p.offset, size);
        if (size < 0)
            return moved ? QString("the log file of the day before is gone (%1)").arg(p.path) : QString();
        if (size < p.offset)
            return QString("the log file %1 shrank from %2 to %3 bytes").arg(p.path).arg(p.offset).arg(size);
        if (added.isEmpty())
            return {};
        if (!added.endsWith('\n'))
            return QString("the log file %1 ends inside a line: \"%2\"").arg(p.path, QString::fromUtf8(added.right(120)));
        qsizetype start = 0;
        while (start < added.size()) {
            const qsizetype end = added.indexOf('\n', start);
            const QByteArray line = added.mid(start, end - start);
            start = end + 1;
            if (p.inHeader) {
                // The header block ends with its empty line.
                if (line.isEmpty())
                    p.inHeader = false;
                continue;
            }
            if (!isStamp(line))
                return QString("log line without its time stamp in %1: \"%2\"").arg(p.path, QString::fromUtf8(line.left(160)));
            const QByteArray stamp = line.left(12);
            if (stamp < p.lastStamp)
                return QString("log line out of time order in %1: %2 after %3")
                    .arg(p.path, QString::fromLatin1(stamp), QString::fromLatin1(p.lastStamp));
            p.lastStamp = stamp;
        }
        p.offset += added.size();
        return {};
    }

    // ---- journal ----

    QString checkJournal(const CDataIntegrityJournal& journal)
    {
        const QString today = journal.JournalFilePath();
        if (journalProgress.path != today) {
            if (!journalProgress.path.isEmpty()) {
                QString problem = readJournal(journalProgress);
                if (!problem.isEmpty())
                    return problem;
            }
            journalProgress = Progress {};
            journalProgress.path = today;
        }
        return readJournal(journalProgress);
    }

    static QString readJournal(Progress& p)
    {
        static const QByteArray closing = "</body></html>";
        qint64 size = 0;
        // Each entry overwrites the closing tags of the one before: read from where they stood.
        const qint64 from = std::max<qint64>(0, p.offset - closing.size());
        const QByteArray added = readFrom(p.path, from, size);
        if (size < 0)
            return p.offset > 0 ? QString("the journal file %1 is gone").arg(p.path) : QString();
        if (size < p.offset)
            return QString("the journal file %1 shrank from %2 to %3 bytes").arg(p.path).arg(p.offset).arg(size);
        if (size == p.offset)
            return {};
        if (p.offset == 0 && !added.startsWith("<html><head>"))
            return QString("the journal file %1 does not begin with its head block").arg(p.path);
        if (!added.endsWith(closing))
            return QString("the journal file %1 does not end with its closing tags: \"%2\"")
                .arg(p.path, QString::fromLatin1(added.right(120)));
        static const QByteArray heading = "<h3><i>";
        for (qsizetype at = added.indexOf(heading); at >= 0; at = added.indexOf(heading, at + 1)) {
            const QByteArray stamp = added.mid(at + heading.size(), 8);
            if (stamp < p.lastStamp)
                return QString("journal entry out of time order in %1: %2 after %3")
                    .arg(p.path, QString::fromLatin1(stamp), QString::fromLatin1(p.lastStamp));
            p.lastStamp = stamp;
        }
        p.offset = size;
        return {};
    }

    Progress logProgress;
    QString logDate;
    Progress journalProgress;
};
