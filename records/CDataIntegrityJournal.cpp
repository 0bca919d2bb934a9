// Journal entries, the head block, the method and sequence tables and the text encoding.
#include "records/CDataIntegrityJournal.h"

#include "platform/FileWriter.h"
#include "platform/OwnFile.h"
#include "platform/SystemText.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CSequence.h"
#include "records/InstanceLock.h"
#include "records/JournalFileCheck.h"
#include "records/JournalFormat.h"
#include "records/LogHeaderSource.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
QByteArray dateText(const LocalDateTime& t)
{
    // English month names whatever the user's locale, like the C library's "%b %d %Y".
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* month = t.month >= 1 && t.month <= 12 ? months[t.month - 1] : "???";
    return QString::asprintf("%s %02d %04d", month, t.day, t.year).toLatin1();
}

QByteArray timeText(const LocalDateTime& t)
{
    return QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second).toLatin1();
}

// The label in the file name: characters that cannot stand in a file name, or would put it in
// another folder, become "_".
QString fileNameLabel(const QString& label)
{
    QString name;
    name.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label[i];
        if (c.isHighSurrogate() && i + 1 < label.size() && label[i + 1].isLowSurrogate()) {
            name += c;
            name += label[++i];
        } else if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()) {
            name += u'_';
        } else {
            name += c;
        }
    }
    return name;
}

// A path in the operator's box: a long one (a label of 199 letters, a deep folder) has no place to
// break, so its middle gives way to "...", and its end, the day and ".html", stays in sight.
QString shownPath(const QString& path)
{
    constexpr qsizetype most = 96;
    constexpr qsizetype head = 40;
    if (path.size() <= most)
        return path;
    qsizetype headEnd = head;
    qsizetype tailStart = path.size() - (most - head - 3);
    if (path[headEnd - 1].isHighSurrogate())
        --headEnd;
    if (path[tailStart].isLowSurrogate())
        ++tailStart;
    return path.left(headEnd) + "..." + path.mid(tailStart);
}

// Rows of the timetables and the sequence table alternate between plain and coloured.
const char* rowClass(qsizetype row)
{
    return row % 2 == 0 ? "" : " class='dataColoredCell'";
}

QString at(const QStringList& list, qsizetype i)
{
    return i < list.size() ? list[i] : QString();
}
}

CDataIntegrityJournal::CDataIntegrityJournal(const PlatformServices& services, const CConfiguration& configuration,
                                             CLogFile& log)
    : services(services), configuration(configuration), log(log), closingTags(JournalFormat::ClosingTags.toByteArray()),
      plainSeparator(JournalFormat::PlainSeparator.toByteArray()), tableSeparator(JournalFormat::TableSeparator.toByteArray()),
      lastFile(services, configuration)
{
}

QString CDataIntegrityJournal::refusal() const
{
    return instanceLock ? instanceLock->refusalText() : QString();
}

void CDataIntegrityJournal::JournalWriteLine(const QString& text)
{
    JournalWritePlainEntry({EncodeHtmlText(text)});
}

void CDataIntegrityJournal::JournalWriteLines(const QStringList& texts)
{
    QByteArrayList lines;
    for (const QString& text : texts)
        lines << EncodeHtmlText(text);
    JournalWritePlainEntry(lines);
}

void CDataIntegrityJournal::JournalWriteMethod(const QString& title, const CMethod& m)
{
    auto row = [](const char* label, const QString& value) {
        return QByteArray("<tr><td>") + label + "</td><td>" + EncodeHtmlText(value) + "</td></tr>";
    };
    auto colouredRow = [](const char* label, const QString& value) {
        return QByteArray("<tr><td class='dataColoredCell'>") + label + "</td><td class='dataColoredCell'>"
               + EncodeHtmlText(value) + "</td></tr>";
    };
    QByteArrayList e;
    e << EncodeHtmlText(title);
    e << "<table class='tab'>";
    e << "<tr><td class='headerNCell' colspan='2'>Method name: <b>" + EncodeHtmlText(m.MethodName) + "</b></td></tr>";
    e << row("Column Temperature, C:", m.ColumnT);
    e << colouredRow("Column Description:", m.ColumnD);
    e << row("Reactor Temperature, C:", m.ReactorT);
    e << colouredRow("Reactor Volume, ml:", m.ReactorV);
    e << row("Reagent1 Description:", m.Reagent1D);
    e << colouredRow("Reagent2 Description:", m.Reagent2D);
    e << row("Runtime:", m.Runtime);
    e << colouredRow("Equilibration time:", m.EquilTime);
    e << row("Pump1 flow rate, ml/min:", m.Pump1Flow);
    e << colouredRow("Pump2 flow rate, ml/min:", m.Pump2Flow);
    e << QByteArray("<tr><td>Flush Method:</td><td>") + (m.flushMethod ? "Yes" : "No") + "</td></tr>";

    const QStringList& columnTimes = m.ColumnTimeTT.texts;
    if (!columnTimes.isEmpty()) {
        e << "<tr class='dataColoredCell'><td colspan='2'><i>Column Timetable</i></td></tr><tr><td colspan='2'>"
             "<table class='tabTT'><tr><td class='headerRCell'>Time</td><td class='headerRCell'>Temperature</td></tr>";
        for (qsizetype i = 0; i < columnTimes.size(); ++i)
            e << QByteArray("<tr") + rowClass(i) + "><td>" + EncodeHtmlText(columnTimes[i]) + "</td><td>"
                     + EncodeHtmlText(at(m.ColumnTempTT.texts, i)) + "</td></tr>";
        e << "</table></td></tr>\n";
    }
    const QStringList& pumpTimes = m.PumpTimeTT.texts;
    if (!pumpTimes.isEmpty()) {
        e << "<tr class='dataColoredCell'><td colspan='2'><i>Pump Flowrate Timetable</i></td></tr><tr><td colspan='2'>"
             "<table class='tabTT'><tr><td class='headerRCell'>Time</td><td class='headerRCell'>Pump1, ml/min</td>"
             "<td class='headerRCell'>Pump2, ml/min</td></tr>";
        for (qsizetype i = 0; i < pumpTimes.size(); ++i)
            e << QByteArray("<tr") + rowClass(i) + "><td>" + EncodeHtmlText(pumpTimes[i]) + "</td><td>"
                     + EncodeHtmlText(at(m.Pump1FlowTT.texts, i)) + "</td><td>"
                     + EncodeHtmlText(at(m.Pump2FlowTT.texts, i)) + "</td></tr>";
        e << "</table></td></tr>\n";
    }
    e << JournalFormat::MethodTableEnd.toByteArray();
    JournalWriteEntry(e, true);
}

void CDataIntegrityJournal::JournalWriteSequence(const QString& title, const CSequence& s)
{
    QByteArrayList e;
    e << EncodeHtmlText(title);
    e << "<span class='tab'>Sequence name: <b>" + EncodeHtmlText(s.SequenceName) + "</b></span>";
    e << "<table class='tab'><tr><td class='headerNCell'>Method Name</td><td class='headerRCell'>Repeat</td></tr>";
    for (qsizetype i = 0; i < s.MethodNames.size(); ++i)
        e << QByteArray("<tr") + rowClass(i) + "><td>" + EncodeHtmlText(s.MethodNames[i]) + "</td><td>"
                 + EncodeHtmlText(at(s.RepeatTexts, i)) + "</td></tr>";
    e << JournalFormat::SequenceTableEnd.toByteArray();
    JournalWriteEntry(e, true);
}

void CDataIntegrityJournal::JournalWriteEntry(const QByteArrayList& lines, bool table)
{
    // Another VexaZKV writes the journal: this one must not race it for the file's end.
    if (!configuration.KeepJournal || lines.isEmpty() || !refusal().isEmpty())
        return;
    // One reading of the clock, so that an entry just before midnight names one day throughout.
    const LocalDateTime t = services.clock->localTime();
    const QString path = filePathAt(t);
    const QByteArray name = QFile::encodeName(JournalFileName(configuration.InstrumentLabel, t));
    if (!std::exchange(earlierStartChecked, true))
        checkFileOfAnEarlierStart(path);
    // A missing folder would lose every entry: it is made, and the folder it is made in flushed.
    const GuardedSaveFile::Folder folder =
        GuardedSaveFile::reachFolder(journalFolder(), GuardedSaveFile::MissingFolders::Made, &writer());
    if (folder.reached() && !pathOnDisk)
        pathOnDisk = flushFoldersOfThePath(folder);
    QString ignored;
    if (folder.reached() && !newFileNameOnDisk)
        newFileNameOnDisk = writer().syncFolder(folder.descriptor, ignored);
    QFile file;
    const OwnFileOpening opening = folder.reached() ? openOwnFile(folder.descriptor, name, file, writer())
                                                    : OwnFileOpening {false, false, false, folder.error};
    if (!opening.opened) {
        log.Log("Failed to open Journal file, path: " + path + " (" + opening.refusal + ")");
        entryLost(path, opening.refusal);
        return;
    }
    noticeChangedFile(file, path, opening.created);

    QString reason;
    bool fresh = file.size() == 0;
    if (!fresh && !leftAsWritten(file, path)) {
        clearLeftovers(folder, name);
        if (!makeWhole(file, folder, name, path, fresh, reason)) {
            log.Log("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be written to " + path
                    + " (" + reason + "); it is lost");
            entryLost(path, reason);
            return;
        }
        // Made whole, perhaps as a new file: this is the file now, whatever becomes of the entry.
        noteWritten(file, path);
    }
    noteFileOfThisEntry(path);
    const QByteArray& separator = table ? tableSeparator : plainSeparator;
    QByteArray entry = JournalFormat::EntryStart.toByteArray() + timeText(t) + JournalFormat::HeadingAfterTime.toByteArray()
                       + lines.first() + JournalFormat::HeadingEnd.toByteArray() + separator;
    for (qsizetype i = 1; i < lines.size(); ++i)
        entry += lines[i] + separator;
    entry += closingTags;

    const Written written = fresh && !writeHead(file, folder, t, reason) ? Written::No : writeEntry(file, entry, reason);
    switch (written) {
    case Written::Yes:
        noteWritten(file, path);
        failureTold = false;
        return;
    case Written::NotFlushed:
        // The bytes are in the file: only the disk's word that they will survive a power cut is missing.
        noteWritten(file, path);
        log.Log("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry written to " + path
                + " could not be flushed to the disk (" + reason + "); a power cut may lose it");
        entryLost(path, reason, Written::NotFlushed);
        return;
    case Written::No:
        break;
    }
    // An audit record holds whole entries only: the file is as it was before this one, which is lost.
    if (opening.created)
        removeMadeFile(file, folder, name);
    log.Log("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be written to " + path + " ("
            + reason + "); it is lost, and the file is kept as it was before it");
    entryLost(path, reason);
}

void CDataIntegrityJournal::checkFileOfAnEarlierStart(const QString& todaysPath)
{
    const LastJournalFile::Reading reading = lastFile.read();
    if (!reading.problem.isEmpty())
        log.Log("WARNING: CDataIntegrityJournal: " + lastFile.filePath()
                + ", which names the journal file written last, could not be read (" + reading.problem + ")");
    tellKeptLeftovers(reading.folder, QString("a store of ") + LastJournalFile::FileName, reading.leftovers);
    storedLastFile = reading.path;
    const QString path = reading.path;
    if (path.isEmpty() || path == todaysPath)
        return;
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    auto notChecked = [&](const QString& reason) {
        log.Log("WARNING: CDataIntegrityJournal: " + path
                + ", the journal file written last, could not be checked for a write that stopped part-way (" + reason
                + ")");
    };
    const GuardedSaveFile::Folder folder =
        GuardedSaveFile::reachFolder(info.path(), GuardedSaveFile::MissingFolders::Refused, &writer());
    if (!folder.reached()) {
        // Moved away with its folder since: nothing is left to mend.
        if (QFileInfo::exists(info.path()))
            notChecked(folder.error);
        return;
    }
    QFile file;
    const OwnFileOpening opening = openOwnFile(folder.descriptor, name, file, writer(), false);
    if (!opening.opened) {
        if (!opening.missing)
            notChecked(opening.refusal);
        return;
    }
    clearLeftovers(folder, name);
    bool fresh = false;
    QString reason;
    if (file.size() > 0 && !makeWhole(file, folder, name, path, fresh, reason))
        notChecked(reason);
}

bool CDataIntegrityJournal::makeWhole(QFile& file, const GuardedSaveFile::Folder& folder, const QByteArray& name,
                                      const QString& path, bool& fresh, QString& reason)
{
    const qint64 size = file.size();
    QByteArray bytes;
    if (file.seek(0))
        bytes = file.readAll();
    if (bytes.size() != size) {
        reason = "it could not be read back: " + asClause(file.errorString());
        return false;
    }
    const JournalFileCheck check = JournalFileCheck::of(bytes);
    switch (check.verdict) {
    case JournalFileCheck::Whole:
        return true;
    case JournalFileCheck::Foreign:
        reason = "it does not begin with the head block of a journal, so it is no journal file; it is kept as it is";
        return false;
    case JournalFileCheck::TornHead:
        if (!file.resize(0) || !writer().sync(file, reason)) {
            reason = "it stops inside its head block and could not be emptied: "
                     + asClause(reason.isEmpty() ? file.errorString() : reason);
            return false;
        }
        fresh = true;
        log.Log(QString("WARNING: CDataIntegrityJournal: %1 stops inside its head block, where the write that made it "
                        "stopped part-way (the program was stopped or the power failed): its %2 bytes were removed, and "
                        "the file starts afresh")
                    .arg(path)
                    .arg(check.removedBytes));
        return true;
    case JournalFileCheck::Torn:
        break;
    }
    const bool repaired = check.wholeFromStart() ? closeAt(file, check.wholeEnd(), reason)
                                                 : replaceWith(file, folder, name, check.wholeBytes(bytes), reason);
    if (!repaired) {
        reason = "a write that stopped part-way left it torn, and it could not be made whole: " + asClause(reason);
        return false;
    }
    const qsizetype torn = check.removedBytes - check.zeroBytes;
    QStringList removed;
    if (torn > 0)
        removed << QString("%1 bytes of ").arg(torn)
                       + (check.tornPieces > 1 ? QString("%1 torn entries").arg(check.tornPieces) : "a torn entry");
    if (check.zeroBytes > 0)
        removed << QString("%1 zero bytes that a power cut left").arg(check.zeroBytes);
    log.Log(QString("WARNING: CDataIntegrityJournal: %1 was left torn by a write that stopped part-way (the program "
                    "was stopped or the power failed): %2, and every entry whose end is in the file is kept")
                .arg(path, removed.isEmpty() ? QString("its closing tags are put back")
                                             : removed.join(" and ") + " were removed"));
    return true;
}

bool CDataIntegrityJournal::closeAt(QFile& file, qint64 end, QString& reason)
{
    // The closing tags go over the torn bytes, which takes no room on a full disk; what is left of the
    // torn piece after them goes with the cut.
    const qint64 whole = end + closingTags.size();
    if (file.seek(end) && writer().write(file, closingTags, reason) == closingTags.size()
        && (file.size() <= whole || file.resize(whole)))
        return writer().sync(file, reason);
    if (reason.isEmpty())
        reason = file.errorString();
    return false;
}

bool CDataIntegrityJournal::replaceWith(QFile& file, const GuardedSaveFile::Folder& folder, const QByteArray& name,
                                        const QByteArray& whole, QString& reason)
{
    // Torn pieces between whole entries (left by earlier versions that wrote on after a torn entry)
    // cannot be cut off the end: the whole parts go into a new file beside it, flushed, which takes the
    // old one's place in one rename, the folder flushed after it; a stop meanwhile leaves one of the two
    // files under the name, each repairable. In a folder others may write, the new file is the
    // operator's alone, and it is checked by its inode before and after the rename.
    GuardedSaveFile replacement(folder, name, GuardedSaveFile::Permissions::Private, &writer());
    if (!replacement.open() || replacement.write(whole) != whole.size() || !replacement.commit()) {
        reason = replacement.errorString();
        return false;
    }
    file.close();
    const OwnFileOpening opening = openOwnFile(folder.descriptor, name, file, writer(), false);
    struct stat info {};
    if (!opening.opened) {
        reason = opening.refusal;
        return false;
    }
    if (writer().status(file.handle(), info) != 0 || info.st_dev != replacement.fileDevice()
        || info.st_ino != replacement.fileInode()) {
        reason = "the file was replaced by someone else right after it was made whole";
        file.close();
        return false;
    }
    return true;
}

void CDataIntegrityJournal::clearLeftovers(const GuardedSaveFile::Folder& folder, const QByteArray& name)
{
    const GuardedSaveFile::Leftovers leftovers = GuardedSaveFile::clearLeftoversOf(folder, name, &writer());
    for (const GuardedSaveFile::Leftover& leftover : leftovers.found)
        if (leftover.keptAs.isEmpty())
            log.Log("WARNING: CDataIntegrityJournal: " + folder.path + "/" + QFile::decodeName(leftover.name)
                    + ", a new file that a rewrite of " + QFile::decodeName(name)
                    + " left behind when it stopped part-way, was removed");
    tellKeptLeftovers(folder.path, "a rewrite of " + QFile::decodeName(name), leftovers);
}

void CDataIntegrityJournal::tellKeptLeftovers(const QString& folder, const QString& save,
                                              const GuardedSaveFile::Leftovers& leftovers)
{
    for (const GuardedSaveFile::Leftover& leftover : leftovers.found) {
        if (leftover.keptAs.isEmpty())
            continue;
        const QString kept = leftover.keptAs == leftover.name
                                 ? QString("was not removed")
                                 : "was kept as " + folder + "/" + QFile::decodeName(leftover.keptAs) + " and not removed";
        log.Log("WARNING: CDataIntegrityJournal: " + folder + "/" + QFile::decodeName(leftover.name)
                + ", under the name of a new file that " + save + " leaves behind when it stops part-way, " + kept
                + ": " + leftovers.othersWrite + ", so someone else may have put another file of yours under that name");
    }
}

bool CDataIntegrityJournal::writeHead(QFile& file, const GuardedSaveFile::Folder& folder, const LocalDateTime& t,
                                      QString& reason)
{
    // A new file is a whole journal without entries before the first entry goes in, so that the entry
    // is written as every later one is.
    if (!file.seek(0) || !writer().append(file, fileHeaderAt(t) + closingTags, reason) || !writer().sync(file, reason))
        return false;
    // The entry does not wait for the file's name to reach the disk: a flush that fails is tried again
    // with the next entry.
    QString ignored;
    newFileNameOnDisk = writer().syncFolder(folder.descriptor, ignored);
    return true;
}

CDataIntegrityJournal::Written CDataIntegrityJournal::writeEntry(QFile& file, const QByteArray& entry, QString& reason)
{
    FileWriter& writer = this->writer();
    const qint64 end = file.size();
    // The file ends in the closing tags (it was made whole above), which the head of the entry replaces.
    const qsizetype replaced = closingTags.size();
    const qint64 start = end - replaced;
    // The rest of the entry goes past the old end first, and onto the disk: when the disk has no room
    // for it, it is cut off again and the old closing tags were never touched; when the program stops
    // meanwhile, it is a headless piece after whole closing tags, which the next start removes.
    if (!file.seek(end)) {
        reason = file.errorString();
        return Written::No;
    }
    if (!writer.append(file, QByteArrayView(entry).sliced(replaced), reason))
        return Written::No;
    if (!writer.sync(file, reason)) {
        file.resize(end);
        return Written::No;
    }
    // Then the head over the old closing tags, in place, which takes no room on the disk. Only now is
    // there an entry in the file, and all of it is already on the disk but these bytes.
    if (file.seek(start) && writer.write(file, QByteArrayView(entry).first(replaced), reason) == replaced)
        return writer.sync(file, reason) ? Written::Yes : Written::NotFlushed;
    if (reason.isEmpty())
        reason = file.errorString();
    QString ignored;
    if (!file.resize(end) || !file.seek(start) || writer.write(file, closingTags, ignored) != closingTags.size())
        reason += "; the file could not be put back as it was";
    return Written::No;
}

void CDataIntegrityJournal::removeMadeFile(QFile& file, const GuardedSaveFile::Folder& folder, const QByteArray& name)
{
    struct stat made {};
    struct stat named {};
    const bool same = ::fstat(file.handle(), &made) == 0
                      && ::fstatat(folder.descriptor, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
                      && made.st_dev == named.st_dev && made.st_ino == named.st_ino;
    file.close();
    if (same)
        ::unlinkat(folder.descriptor, name.constData(), 0);
}

void CDataIntegrityJournal::noticeChangedFile(const QFile& file, const QString& path, bool created)
{
    if (lastWritten.path != path)
        return;
    struct stat info {};
    if (!created && writer().status(file.handle(), info) == 0 && isFileWrittenLast(info))
        return;
    // Told once: from now on the file under the name is the one this program goes on with.
    const QString time = QString::fromLatin1(timeText(lastWritten.time));
    const QString what = created ? QString("is gone (it was deleted or renamed)")
                                 : QString("was replaced by another file");
    log.Log(QString("ERROR: CDataIntegrityJournal: %1, into which this program wrote an entry at %2, %3: the entries "
                    "written to it before are not in the file now under its name")
                .arg(path, time, what));
    changedFileNotice = "Today's data-integrity journal file, into which this program wrote an entry at " + time + ", "
                        + what + ". The entries written to it before are not in the file now under its name; the next "
                        "entries go into " + (created ? QString("a new file.") : QString("that file."))
                        + "\n\nFile: " + shownPath(path)
                        + "\n\nIn a folder that other users may write to, someone else can delete or rename your files, "
                          "unless the folder has the sticky bit (chmod +t).";
    lastWritten = {};
}

void CDataIntegrityJournal::entryLost(const QString& path, const QString& reason, Written written)
{
    if (std::exchange(failureTold, true))
        return;
    const QString what = written == Written::NotFlushed
                             ? QString("The data-integrity journal's entry is in the file, but the disk did not take it, "
                                       "so a power cut may lose it.")
                             : QString("The data-integrity journal could not be written, and the entry is lost.");
    failureNotice = what + "\n\nFile: " + shownPath(path) + "\nReason: " + reason
                    + "\n\nEach further entry is tried again. This message comes again only after an entry has "
                      "been written.";
}

QString CDataIntegrityJournal::takeFailureNotice()
{
    QStringList owed;
    for (QString* notice : {&changedFileNotice, &failureNotice, &lastFileNotice})
        if (!notice->isEmpty())
            owed << std::exchange(*notice, QString());
    return owed.join("\n\n");
}

bool CDataIntegrityJournal::leftAsWritten(const QFile& file, const QString& path) const
{
    // The change time, not the modification time: anyone who may write the file can set that back.
    struct stat info {};
    return path == lastWritten.path && writer().status(file.handle(), info) == 0 && isFileWrittenLast(info)
           && qint64(info.st_size) == lastWritten.size
           && qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec == lastWritten.changedNs;
}

bool CDataIntegrityJournal::isFileWrittenLast(const struct stat& info) const
{
    return quint64(info.st_dev) == lastWritten.device && quint64(info.st_ino) == lastWritten.inode;
}

void CDataIntegrityJournal::noteWritten(const QFile& file, const QString& path)
{
    struct stat info {};
    lastWritten = writer().status(file.handle(), info) != 0
                      ? FileState {}
                      : FileState {path, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                                   qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec,
                                   services.clock->localTime()};
}

void CDataIntegrityJournal::noteFileOfThisEntry(const QString& path)
{
    // On the disk before the first byte goes in, so that a stop or a power cut in the middle of this
    // entry still leaves the file named for the next start. The entry does not wait for it: one that
    // fails is tried again with the next entry.
    QString reason;
    if (storedLastFile == path || lastFile.store(path, reason)) {
        storedLastFile = path;
        lastFileNotStored.clear();
        lastFileNotice.clear();
        return;
    }
    if (std::exchange(lastFileNotStored, path) == path)
        return;
    log.Log("WARNING: CDataIntegrityJournal: the name of " + path + " could not be kept in " + lastFile.filePath() + " ("
            + reason + "); it is tried again with the next entry");
    lastFileNotice = "The name of today's data-integrity journal file could not be kept in " + lastFile.filePath()
                     + ": " + asClause(reason) + ".\n\nThe entries go into the file all the same, but should the "
                     "program stop in the middle of one (killed, or the power gone), a start on a later day cannot "
                     "make the file whole.\n\nFile: " + shownPath(path) + "\n\nEach further entry tries again.";
}

bool CDataIntegrityJournal::flushFoldersOfThePath(const GuardedSaveFile::Folder& journalFolder)
{
    // A folder of the operator's on the way up may be one the walk of an earlier start (or version) made
    // and stopped before its name reached the disk: a power cut would take it with every entry below it.
    // Each is flushed into the folder holding it, up to the first that is not the operator's: no walk
    // of this program made that one.
    GuardedSaveFile::Folder folder;
    folder.descriptor = ::fcntl(journalFolder.descriptor, F_DUPFD_CLOEXEC, 0);
    bool flushed = folder.reached();
    struct stat info {}, above {};
    while (::fstat(folder.descriptor, &info) == 0 && info.st_uid == ::geteuid()) {
        GuardedSaveFile::Folder parent;
        parent.descriptor = ::openat(folder.descriptor, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (::fstat(parent.descriptor, &above) != 0)
            return false;
        if (above.st_dev == info.st_dev && above.st_ino == info.st_ino) // the root folder, its own parent
            break;
        QString ignored;
        flushed = writer().syncFolder(parent.descriptor, ignored) && flushed;
        folder = std::move(parent);
    }
    return flushed;
}

FileWriter& CDataIntegrityJournal::writer() const
{
    return fileWriterOr(services.fileWriter);
}

QByteArray CDataIntegrityJournal::JournalDateText() const
{
    return dateText(services.clock->localTime());
}

QByteArray CDataIntegrityJournal::JournalTimeText() const
{
    return timeText(services.clock->localTime());
}

QString CDataIntegrityJournal::journalFolder() const
{
    // An empty setting would put the files at the root of the file system.
    QString folder = configuration.JournalPath;
    if (folder.isEmpty())
        configuration.SetDefaultJournalPath(folder);
    return folder;
}

QString CDataIntegrityJournal::JournalFileName(const QString& label, const LocalDateTime& t)
{
    QString name = "Vexa_";
    if (!label.isEmpty())
        name += fileNameLabel(label) + "_";
    return name + QString::asprintf("%04d%02d%02d.html", t.year, t.month, t.day);
}

bool CDataIntegrityJournal::FileNameFits(const QString& label, const LocalDateTime& t, qsizetype* bytes)
{
    const qsizetype length = JournalFileName(label, t).toUtf8().size();
    if (bytes)
        *bytes = length;
    return length <= MaxFileNameBytes;
}

QString CDataIntegrityJournal::filePathAt(const LocalDateTime& t) const
{
    return journalFolder() + "/" + JournalFileName(configuration.InstrumentLabel, t);
}

QByteArray CDataIntegrityJournal::fileHeaderAt(const LocalDateTime& t) const
{
    const QString serial = headerSource ? headerSource->logHeaderValues().SerialNumber : LogHeaderValues {}.SerialNumber;
    using namespace JournalFormat;
    QByteArray h = HeadStart.toByteArray() + dateText(t) + HeadAfterDate.toByteArray();
    if (!configuration.InstrumentLabel.isEmpty())
        h += HeadLabel.toByteArray() + EncodeHtmlText(configuration.InstrumentLabel) + HeadAfterLabel.toByteArray();
    h += HeadSerial.toByteArray() + EncodeHtmlText(serial) + HeadEnd.toByteArray();
    return h;
}

QByteArray CDataIntegrityJournal::EncodeHtmlText(const QString& text)
{
    QByteArray encoded;
    encoded.reserve(text.size() * 6);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        uint codePoint = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(c, text[++i]);
        else if (c.isSurrogate())
            codePoint = QChar::ReplacementCharacter; // half a pair is no character
        encoded += QString::asprintf("&#%u;", codePoint).toLatin1();
    }
    return encoded;
}
