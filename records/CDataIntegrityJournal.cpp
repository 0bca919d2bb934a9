// Journal entries, the head block, the method and sequence tables and the text encoding.
#include "records/CDataIntegrityJournal.h"

#include "platform/FileWriter.h"
#include "platform/OwnFile.h"
#include "platform/PrivateFiles.h"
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
      plainSeparator(JournalFormat::PlainSeparator.toByteArray()), tableSeparator(JournalFormat::TableSeparator.toByteArray())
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
    // A missing folder would lose every entry; the open below reports one that cannot be made.
    const QString folder = journalFolder();
    if (!QFileInfo::exists(folder))
        makePrivateFolder(folder);
    QFile file;
    const OwnFileOpening opening = openOwnFile(path, file);
    if (!opening.opened) {
        const QString reason = QFileInfo::exists(folder)
                                   ? opening.refusal
                                   : "the folder " + folder + " does not exist, and it could not be made";
        log.Log("Failed to open Journal file, path: " + path + " (" + reason + ")");
        entryLost(path, reason);
        return;
    }

    QString reason;
    bool fresh = file.size() == 0;
    if (!fresh && !leftAsWritten(file, path) && !makeWhole(file, path, fresh, reason)) {
        log.Log("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be written to " + path + " ("
                + reason + "); it is lost");
        entryLost(path, reason);
        return;
    }
    const QByteArray& separator = table ? tableSeparator : plainSeparator;
    QByteArray entry = JournalFormat::EntryStart.toByteArray() + timeText(t) + JournalFormat::HeadingAfterTime.toByteArray()
                       + lines.first() + JournalFormat::HeadingEnd.toByteArray() + separator;
    for (qsizetype i = 1; i < lines.size(); ++i)
        entry += lines[i] + separator;
    entry += closingTags;

    const Written written = fresh && !writeHead(file, path, t, reason) ? Written::No : writeEntry(file, entry, reason);
    switch (written) {
    case Written::Yes:
        noteWritten(file, path);
        failureTold = false;
        return;
    case Written::NotFlushed:
        log.Log("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry written to " + path
                + " could not be flushed to the disk (" + reason + "); a power cut may lose it");
        entryLost(path, "the disk did not take the entry (" + reason + "), so a power cut may lose it");
        return;
    case Written::No:
        break;
    }
    // An audit record holds whole entries only: the file is as it was before this one, which is lost.
    if (opening.created)
        removeMadeFile(file, path);
    log.Log("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be written to " + path + " ("
            + reason + "); it is lost, and the file is kept as it was before it");
    entryLost(path, reason);
}

bool CDataIntegrityJournal::makeWhole(QFile& file, const QString& path, bool& fresh, QString& reason)
{
    const qint64 size = file.size();
    QByteArray bytes;
    if (file.seek(0))
        bytes = file.readAll();
    if (bytes.size() != size) {
        reason = "it could not be read back: " + file.errorString();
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
        if (!file.resize(0) || !fileWriterOr(services.fileWriter).sync(file, reason)) {
            reason = "it stops inside its head block and could not be emptied: "
                     + (reason.isEmpty() ? file.errorString() : reason);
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
                                                 : replaceWith(file, path, check.wholeBytes(bytes), reason);
    if (!repaired) {
        reason = "a write that stopped part-way left it torn, and it could not be made whole: " + reason;
        return false;
    }
    log.Log(QString("WARNING: CDataIntegrityJournal: %1 was left torn by a write that stopped part-way (the program "
                    "was stopped or the power failed): %2 bytes of %3 were removed, and every whole entry is kept")
                .arg(path)
                .arg(check.removedBytes)
                .arg(check.tornPieces > 1 ? QString("%1 torn entries").arg(check.tornPieces) : QString("a torn entry")));
    return true;
}

bool CDataIntegrityJournal::closeAt(QFile& file, qint64 end, QString& reason)
{
    FileWriter& writer = fileWriterOr(services.fileWriter);
    // The closing tags go over the torn bytes, which takes no room on a full disk; what is left of the
    // torn piece after them goes with the cut.
    if (!file.seek(end) || writer.write(file, closingTags, reason) != closingTags.size()) {
        if (reason.isEmpty())
            reason = file.errorString();
        return false;
    }
    const qint64 whole = end + closingTags.size();
    if (file.size() > whole && !file.resize(whole)) {
        reason = file.errorString();
        return false;
    }
    return writer.sync(file, reason);
}

bool CDataIntegrityJournal::replaceWith(QFile& file, const QString& path, const QByteArray& whole, QString& reason)
{
    // Torn pieces between whole entries (left by earlier versions that wrote on after a torn entry)
    // cannot be cut off the end: the whole parts go into a new file that takes the old one's place in
    // one rename, so that a stop meanwhile leaves one of the two files under the name, each repairable.
    FileWriter& writer = fileWriterOr(services.fileWriter);
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QByteArray temporary = QFile::encodeName(folder + "/." + info.fileName() + ".XXXXXX");
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        reason = systemReason(errno);
        return false;
    }
    QFile replacement;
    bool done = replacement.open(descriptor, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    if (!done) {
        reason = replacement.errorString();
        ::close(descriptor);
    }
    done = done && writer.append(replacement, whole, reason) && writer.sync(replacement, reason);
    if (done && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        reason = systemReason(errno);
        done = false;
    }
    replacement.close();
    if (!done) {
        ::unlink(temporary.constData());
        return false;
    }
    QString ignored;
    writer.syncFolder(folder, ignored);
    file.close();
    const OwnFileOpening opening = openOwnFile(path, file);
    if (!opening.opened)
        reason = opening.refusal;
    return opening.opened;
}

bool CDataIntegrityJournal::writeHead(QFile& file, const QString& path, const LocalDateTime& t, QString& reason)
{
    // A new file is a whole journal without entries before the first entry goes in, so that the entry
    // is written as every later one is.
    FileWriter& writer = fileWriterOr(services.fileWriter);
    if (!file.seek(0) || !writer.append(file, fileHeaderAt(t) + closingTags, reason) || !writer.sync(file, reason))
        return false;
    QString ignored;
    writer.syncFolder(QFileInfo(path).absolutePath(), ignored);
    return true;
}

CDataIntegrityJournal::Written CDataIntegrityJournal::writeEntry(QFile& file, const QByteArray& entry, QString& reason)
{
    FileWriter& writer = fileWriterOr(services.fileWriter);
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

void CDataIntegrityJournal::removeMadeFile(QFile& file, const QString& path)
{
    struct stat made {};
    struct stat named {};
    const bool same = ::fstat(file.handle(), &made) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
                      && made.st_dev == named.st_dev && made.st_ino == named.st_ino;
    file.close();
    if (same)
        ::unlink(QFile::encodeName(path).constData());
}

void CDataIntegrityJournal::entryLost(const QString& path, const QString& reason)
{
    if (failureTold)
        return;
    failureTold = true;
    failureNotice = "The data-integrity journal could not be written, and the entry is lost.\n\nFile: " + path
                    + "\nReason: " + reason
                    + "\n\nEach further entry is tried again. This message comes again only after an entry has "
                      "been written.";
}

QString CDataIntegrityJournal::takeFailureNotice()
{
    return std::exchange(failureNotice, QString());
}

bool CDataIntegrityJournal::leftAsWritten(const QFile& file, const QString& path) const
{
    struct stat info {};
    return path == lastWritten.path && ::fstat(file.handle(), &info) == 0 && quint64(info.st_dev) == lastWritten.device
           && quint64(info.st_ino) == lastWritten.inode && qint64(info.st_size) == lastWritten.size
           && qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec == lastWritten.modifiedNs;
}

void CDataIntegrityJournal::noteWritten(const QFile& file, const QString& path)
{
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0) {
        lastWritten = {};
        return;
    }
    lastWritten = {path, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                   qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QString CDataIntegrityJournal::JournalFilePath() const
{
    return filePathAt(services.clock->localTime());
}

QByteArray CDataIntegrityJournal::JournalFileHeader() const
{
    return fileHeaderAt(services.clock->localTime());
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
