// Journal entries, the head block, the method and sequence tables and the text encoding.
#include "records/CDataIntegrityJournal.h"

#include "platform/FileWriter.h"
#include "platform/PrivateFiles.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CSequence.h"
#include "records/InstanceLock.h"
#include "records/LogHeaderSource.h"

#include <QFile>
#include <QFileInfo>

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
    : services(services), configuration(configuration), log(log), closingTags("</body></html>"),
      plainSeparator("<br />\n"), tableSeparator("\n")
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
    e << "</table>\n<br><br>\n";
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
    e << "</table>\n<br /><br />\n";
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
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    // Unbuffered, so that every write reaches the file system in the call that checks it.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered, PrivateFilePermissions)) {
        log.Log("Failed to open Journal file, path: " + path);
        return;
    }

    QByteArray entry;
    const qint64 size = file.size();
    qint64 start = size;
    if (size == 0) {
        entry = fileHeaderAt(t);
    } else {
        // The closing tags of the previous entry are overwritten only when they are really there;
        // anything else at the end of the file stays, and the entry follows it.
        bool closed = false;
        if (size >= closingTags.size() && file.seek(size - closingTags.size()))
            closed = file.read(closingTags.size()) == closingTags;
        if (closed)
            start = size - closingTags.size();
    }
    const QByteArray& separator = table ? tableSeparator : plainSeparator;
    entry += "<h3><i>" + timeText(t) + "</i> " + lines.first() + "</h3>" + separator;
    for (qsizetype i = 1; i < lines.size(); ++i)
        entry += lines[i] + separator;
    entry += closingTags;

    QString reason;
    const bool written = writeEntry(file, start, entry, reason);
    file.close();
    if (written)
        return;
    // An audit record holds whole entries only: the file is as it was before this one, which is lost.
    if (!existed && QFileInfo(path).size() == 0)
        QFile::remove(path);
    log.Log("ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be written to " + path + " ("
            + reason + "); it is lost, and the file is kept as it was before it");
}

bool CDataIntegrityJournal::writeEntry(QFile& file, qint64 start, const QByteArray& entry, QString& reason)
{
    FileWriter& writer = fileWriterOr(services.fileWriter);
    const qint64 end = file.size();
    // The bytes from `start` to the end are the old closing tags, which the head of the entry replaces.
    const qsizetype replaced = end - start;
    // The rest of the entry goes past the old end first: when the disk has no room for it, it is cut off
    // again, and the old closing tags were never touched.
    if (!file.seek(end)) {
        reason = file.errorString();
        return false;
    }
    if (!writer.append(file, QByteArrayView(entry).sliced(replaced), reason))
        return false;
    if (replaced == 0)
        return true;
    // Then the head over the old closing tags, in place, which takes no room on the disk.
    if (file.seek(start) && writer.write(file, QByteArrayView(entry).first(replaced), reason) == replaced)
        return true;
    if (reason.isEmpty())
        reason = file.errorString();
    QString ignored;
    if (!file.resize(end) || !file.seek(start) || writer.write(file, closingTags, ignored) != closingTags.size())
        reason += "; the file could not be put back as it was";
    return false;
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
    QByteArray h = "<html><head>"
                   "<style type = 'text/css'>\n"
                   "<!-- .tab { margin-left: 40px; }\n"
                   " .tabTT { margin-left: 20px; }\n"
                   " .headerNCell{ width:300px; background-color:#999999; color:#FFFFFF; }\n"
                   " .headerRCell{ background-color:#999999; color:#FFFFFF; }\n"
                   " .dataColoredCell{ background-color:#EEEEEE; } -->\n"
                   "</style></head><body>\n";
    h += "<h3>Data Integrity Log from " + dateText(t) + "</h3>\n";
    h += "<p class='serialNumber'>Instrument: ";
    if (!configuration.InstrumentLabel.isEmpty())
        h += "Label: " + EncodeHtmlText(configuration.InstrumentLabel) + "; ";
    h += "S/N: " + EncodeHtmlText(serial) + "</p>\n";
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
