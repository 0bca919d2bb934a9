// The daily log files: lines, hex lines, the header, the rollover and the retries after a failure.
#include "records/CLogFile.h"

#include "platform/DesktopServices.h"
#include "platform/FileWriter.h"
#include "platform/GuardedSaveFile.h"
#include "platform/MessageBoxService.h"
#include "platform/OwnFile.h"
#include "platform/PrivateFiles.h"
#include "platform/RegularFile.h"
#include "platform/SystemText.h"
#include "records/CConfiguration.h"
#include "records/CZipFile.h"
#include "records/InstanceLock.h"
#include "records/LeadingInteger.h"
#include "records/LogHeaderSource.h"
#include "records/LogSendTexts.h"
#include "records/LogSendView.h"
#include "Version.h"

#include <QDir>
#include <QFileInfo>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>
#include <thread>
#include <utility>

namespace {
// The line buffer holds 4000 bytes: the 13-byte stamp, the text, the line feed and a terminating zero.
constexpr qsizetype lineBufferSize = 4000;
constexpr qsizetype stampLength = 13;
constexpr qsizetype maxTextLength = lineBufferSize - stampLength - 2;
// The header block fits a 2000-byte buffer with room for its terminating zero.
constexpr qsizetype maxHeaderLength = 1998;
// With every value cut to this, the fifteen header lines stay well inside maxHeaderLength.
constexpr qsizetype maxHeaderValueLength = 160;
constexpr qint64 retryIntervalMs = 60 * 1000;
// Lines written before the log opens wait in memory, up to this many.
constexpr int maxEarlyLines = 1000;
// The date line that begins a header: "HH:MM:SS DD/MM/YYYY" and its line feed, a 9 for each digit.
constexpr char dateLineShape[] = "99:99:99 99/99/9999\n";
constexpr qsizetype dateLineLength = sizeof dateLineShape - 1;

bool sameDay(const LocalDateTime& a, const LocalDateTime& b)
{
    return a.day == b.day && a.month == b.month && a.year == b.year;
}

// The length of the longest prefix of at most `max` bytes that does not end inside a UTF-8 sequence.
qsizetype utf8Prefix(const char* text, qsizetype length, qsizetype max)
{
    if (length <= max)
        return length;
    qsizetype n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

QByteArray cutUtf8(const QByteArray& text, qsizetype max)
{
    return text.left(utf8Prefix(text.constData(), text.size(), max));
}

// A move that replaces its target, so a leftover older file never keeps a newer one from moving; true
// when the file moved.
bool moveFile(const QString& from, const QString& to)
{
    return QFileInfo::exists(from)
           && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Where the bytes of an open file end when the zero bytes at its end are left out. A power cut can
// leave a file longer than what reached the disk, the rest of it zero; the bytes are read backwards
// from `size` in blocks, and -1 means they could not be read.
qint64 endBeforeZeros(int descriptor, qint64 size)
{
    char block[4096];
    qint64 end = size;
    while (end > 0) {
        const qint64 start = qMax<qint64>(0, end - qint64(sizeof block));
        const ssize_t got = ::pread(descriptor, block, size_t(end - start), off_t(start));
        if (got != ssize_t(end - start))
            return -1;
        for (qint64 i = end - start; i > 0; --i)
            if (block[i - 1] != '\0')
                return start + i;
        end = start;
    }
    return 0;
}

// A first piece, shorter than the whole line, of a header's date line.
bool isDateLinePiece(const QByteArray& bytes)
{
    if (bytes.size() >= dateLineLength)
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char expected = dateLineShape[i];
        if (expected == '9' ? !std::isdigit(static_cast<unsigned char>(bytes[i])) : bytes[i] != expected)
            return false;
    }
    return true;
}
}

CLogFile::CLogFile(const PlatformServices& services, const CConfiguration& configuration)
    : services(services), configuration(configuration)
{
    line.reserve(lineBufferSize);
}

void CLogFile::Log(const char* text)
{
    if (!text)
        text = "";
    writeText(text, static_cast<qsizetype>(qstrnlen(text, lineBufferSize)));
}

void CLogFile::Log(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // An embedded zero ends the text, as it does for 8-bit text.
    writeText(utf8.constData(), static_cast<qsizetype>(qstrnlen(utf8.constData(), static_cast<size_t>(utf8.size()))));
}

void CLogFile::LogHex(const unsigned char* report, const char* name, int count)
{
    QByteArray hex;
    if (name)
        hex = cutUtf8(QByteArray(name, static_cast<qsizetype>(qstrnlen(name, 98))), 97);
    hex.append(':');
    int printed = 0;
    if (report && count >= 1 && count <= 63) {
        printed = count;
    } else if (report && (count == 0 || count >= 64)) {
        // A whole report: up to its last non-zero byte, at least byte 0, and never past the bytes given.
        const int available = count == 0 ? 65 : qMin(count, 65);
        printed = 1;
        for (int i = 0; i < available; ++i)
            if (report[i] != 0)
                printed = i + 1;
    }
    for (int i = 0; i < printed; ++i)
        hex.append(QString::asprintf(" %02X", report[i]).toLatin1());
    writeText(hex.constData(), hex.size());
}

void CLogFile::writeText(const char* text, qsizetype length)
{
    length = utf8Prefix(text, length, maxTextLength);
    const qint64 nowMs = services.clock->utcMilliseconds();
    const LocalDateTime now = services.clock->toLocal(nowMs);

    if (!observers.empty()) {
        QString observed = QString::fromUtf8(text, length);
        observed.replace(u'\r', u' ').replace(u'\n', u' ');
        for (const auto& [number, observer] : observers)
            observer(observed);
    }

    if (beforeOpen) {
        keepEarlyLine(text, length, now);
        return;
    }
    if (logState == Open && todaysFileRemoved()) {
        // Lines written into a file that has no name any more are lost without a trace: a new file
        // takes its place at once.
        todaysFile.close();
        logState = Closed;
        fileDate = LocalDateTime {};
        pendingWarning = "WARNING: CLogFile: today's file " + paths[0]
                         + " was deleted while it was open; this new file takes its place";
        openTodaysFile();
    } else if (logState == Closed) {
        if (retryDue(nowMs, now))
            openTodaysFile();
    }
    if (logState != Closed)
        CheckDayRollover(now);
    if (logState != Open) {
        // While the file cannot be opened at all the lines are counted, and the first line written
        // once it can says how many were lost and why. A suspended file (a copy for support) drops its
        // lines by design.
        if (logState == Closed && running)
            ++lostLines;
        return;
    }

    stampLine(line, text, length, now);
    writeOut(line, now);
}

bool CLogFile::todaysFileRemoved() const
{
    struct stat info {};
    return ::fstat(todaysFile.handle(), &info) == 0 && info.st_nlink == 0;
}

void CLogFile::stampLine(QByteArray& out, const char* text, qsizetype length, const LocalDateTime& now)
{
    out = QString::asprintf("%02d:%02d:%02d.%03d,", now.hour, now.minute, now.second, now.millisecond).toLatin1();
    const qsizetype start = out.size();
    out.append(text, length);
    for (qsizetype i = start; i < out.size(); ++i)
        if (out[i] == '\r' || out[i] == '\n')
            out[i] = ' ';
    out.append('\n');
}

QByteArray CLogFile::stampedNotice(const QString& text, const LocalDateTime& now)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray stamped;
    stampLine(stamped, utf8.constData(), utf8.size(), now);
    return stamped;
}

void CLogFile::keepEarlyLine(const char* text, qsizetype length, const LocalDateTime& now)
{
    if (earlyLineCount >= maxEarlyLines) {
        ++earlyLinesDropped;
        return;
    }
    QByteArray stamped;
    stampLine(stamped, text, length, now);
    earlyLines << stamped;
    ++earlyLineCount;
}

bool CLogFile::writeOut(const QByteArray& stampedLine, const LocalDateTime& now)
{
    FileWriter& writer = fileWriterOr(services.fileWriter);
    QString reason;
    // A new file's header comes before anything else, and a torn last line is ended before anything
    // follows it: until they are in, nothing else may go in.
    if (!owedHeader.isEmpty()) {
        if (!writer.append(todaysFile, owedHeader, reason))
            return lineLost(stampedLine, reason);
        owedHeader.clear();
    }
    if (owedLineEnd) {
        if (!writer.append(todaysFile, "\n", reason))
            return lineLost(stampedLine, reason);
        owedLineEnd = false;
        ++tornLines;
    }
    // The lines from before the log opened, in their order: each that fits goes in, one that does not
    // is counted with the lost lines, and none of them holds back the lines written after them.
    if (!earlyLines.isEmpty() && !writer.append(todaysFile, earlyLines.join(), reason)) {
        for (const QByteArray& early : std::as_const(earlyLines))
            if (!writer.append(todaysFile, early, reason))
                lineLost(early, reason);
    }
    earlyLines.clear();
    // What was done to the torn end of the file is told at once, after the lines from before the log
    // opened (which are older): it belongs to this file, and a change of day must not carry it over.
    if (const QByteArray torn = tornNotice(now); !torn.isEmpty()) {
        if (!writer.append(todaysFile, torn, reason))
            return lineLost(stampedLine, reason);
        forgetTornEnd();
    }
    // The count of lost lines goes in one write with the line, so that it is in the file exactly when
    // the line is.
    QByteArray chunk;
    if (lostLines > 0)
        chunk += stampedNotice(QString("WARNING: CLogFile: %1 %2 could not be written (%3)")
                                   .arg(lostLines)
                                   .arg(lostLines == 1 ? "line" : "lines", lossReason),
                               now);
    chunk += stampedLine;
    if (chunk.isEmpty())
        return true;
    if (!writer.append(todaysFile, chunk, reason))
        return lineLost(stampedLine, reason);
    lostLines = 0;
    return true;
}

QByteArray CLogFile::tornNotice(const LocalDateTime& now) const
{
    if (replacedHeaderBytes > 0)
        return stampedNotice(QString("WARNING: CLogFile: 1 torn line at the end of today's file (the program stopped, "
                                     "or the power failed, before its header was written) was cut back: the %1 bytes "
                                     "the file held were replaced by its header")
                                 .arg(replacedHeaderBytes),
                             now);
    if (tornLines == 0 && tornZeroBytes == 0)
        return QByteArray();
    // Zero bytes alone, after a whole last line, are a torn line as well.
    const int lines = qMax(tornLines, 1);
    QStringList done;
    if (tornZeroBytes > 0)
        done << QString("cut back by %1 zero %2").arg(tornZeroBytes).arg(tornZeroBytes == 1 ? "byte" : "bytes");
    if (tornLines > 0)
        done << "ended with a line feed";
    return stampedNotice(QString("WARNING: CLogFile: %1 at the end of today's file (the program stopped while writing "
                                 "it%2) %3 %4")
                             .arg(lines == 1 ? QString("1 torn line") : QString("%1 torn lines").arg(lines),
                                  tornZeroBytes > 0 ? ", or the power failed" : "", lines == 1 ? "was" : "were",
                                  done.join(" and ")),
                         now);
}

void CLogFile::forgetTornEnd()
{
    tornLines = 0;
    tornZeroBytes = 0;
    replacedHeaderBytes = 0;
}

bool CLogFile::lineLost(const QByteArray& stampedLine, const QString& reason)
{
    // The file ends where it ended before; the line is lost, what the file owes stays owed.
    lossReason = reason;
    if (!stampedLine.isEmpty())
        ++lostLines;
    return false;
}

QString CLogFile::refusal() const
{
    return instanceLock ? instanceLock->refusalText() : QString();
}

void CLogFile::open()
{
    close();
    // Another VexaZKV writes these files: this one leaves them alone.
    if (!refusal().isEmpty())
        return;
    folder.clear();
    for (QString& path : paths)
        path.clear();
    // Without an application-data folder there is nowhere to write; every attempt then fails.
    folder = InstanceLock::dataFolder(services.paths);
    if (!folder.isEmpty()) {
        const QString base = folder + "Vexa" + configuration.InstanceName + ".log";
        paths[0] = base;
        paths[1] = base + "2";
        paths[2] = base + "3";
        paths[3] = base + "4";
    }
    running = true;
    beforeOpen = false;
    if (earlyLinesDropped > 0)
        earlyLines += stampedNotice(
            QString("WARNING: CLogFile: %1 more lines written before the log opened were dropped").arg(earlyLinesDropped),
            services.clock->localTime());
    openTodaysFile();
}

void CLogFile::openTodaysFile()
{
    const LocalDateTime now = services.clock->localTime();
    // Nothing goes into a folder another user has made or can write: the lines are counted as lost, and
    // the folder is looked at again at the next retry.
    if (const FolderRefusal refusal = EnsureLogDirectory(folder); refusal.otherUsers) {
        markFailed(refusal.reason);
        return;
    }
    fileDate = ReadLogFileDate(paths[0]);
    logState = Open;
    // A piece of a date line can read as a day of its own: the piece is looked for first.
    if (takeHeaderlessFile(now)) {
        fileDate = movedForDate;
    } else if (fileDate.day > 0) {
        QString reason;
        if (!openLogFile(false, reason))
            markFailed(reason);
        else if (sameDay(fileDate, now))
            keepTodaysFile();
    }
    // A file of another day, an undated file and a missing file all lead to a new file here.
    CheckDayRollover(now);
    // The lines from before the log opened follow the header of a new file, or the end of today's.
    if (logState == Open)
        writeOut(QByteArray(), now);
    logPendingWarning();
}

void CLogFile::keepTodaysFile()
{
    // The files moved back for today when this file began, in an earlier run: they stay where they are.
    movedForDate = fileDate;
    chainMoved = true;
    // A power cut can leave zero bytes where the last lines did not reach the disk: they are cut off,
    // so that the next line follows the last one that is there.
    const qint64 size = todaysFile.size();
    qint64 end = endBeforeZeros(todaysFile.handle(), size);
    if (end >= 0 && end < size) {
        if (todaysFile.resize(end))
            tornZeroBytes += size - end;
        else
            end = size;
    }
    // A program stopped in the middle of a line leaves the file without its last line feed; the next
    // line would be glued onto the piece.
    char last = '\n';
    if (end > 0 && ::pread(todaysFile.handle(), &last, 1, off_t(end - 1)) == 1 && last != '\n')
        owedLineEnd = true;
}

bool CLogFile::takeHeaderlessFile(const LocalDateTime& now)
{
    // A stop between the file's creation and its header leaves it empty, zero bytes or a piece of the
    // date line (maybe followed by zero bytes). Such a file began today's moves, which are done: moving
    // the files again for it would push the oldest log out for a day that holds no line. A file that
    // holds anything else is dated, or not the program's and moves back like any undated file.
    if (paths[0].isEmpty() || !QFileInfo::exists(paths[0]))
        return false;
    QString reason;
    if (!openLogFile(false, reason))
        return false;
    const qint64 size = todaysFile.size();
    const qint64 end = endBeforeZeros(todaysFile.handle(), size);
    QByteArray head(int(qBound<qint64>(0, end, dateLineLength)), '\0');
    const bool piece = end >= 0 && ::pread(todaysFile.handle(), head.data(), size_t(head.size()), 0) == head.size()
                       && isDateLinePiece(head);
    if (!piece || (size > 0 && !todaysFile.resize(0))) {
        todaysFile.close();
        return false;
    }
    replacedHeaderBytes = size;
    movedForDate = LocalDateTime {};
    movedForDate.year = now.year;
    movedForDate.month = now.month;
    movedForDate.day = now.day;
    chainMoved = true;
    owedHeader = WriteLogHeader();
    return true;
}

bool CLogFile::openLogFile(bool create, QString& reason)
{
    todaysFile.close();
    todaysFile.setFileName(QString());
    const OwnFileOpening opening = openOwnFile(paths[0], todaysFile);
    if (!opening.opened) {
        reason = opening.refusal;
        return false;
    }
    // Only a new file is made anew, and only a file that is there is appended to: an old file that
    // could not be moved away is kept whole, and a file that went away is not made again without its
    // header.
    if (opening.created != create) {
        if (opening.created)
            ::unlink(QFile::encodeName(paths[0]).constData());
        todaysFile.close();
        reason = systemReason(create ? EEXIST : ENOENT);
        return false;
    }
    const int status = ::fcntl(todaysFile.handle(), F_GETFL);
    if (status < 0 || ::fcntl(todaysFile.handle(), F_SETFL, status | O_APPEND) != 0 || !todaysFile.seek(todaysFile.size())) {
        reason = systemReason(errno);
        todaysFile.close();
        return false;
    }
    return true;
}

void CLogFile::close()
{
    running = false;
    if (todaysFile.isOpen())
        todaysFile.close();
    logState = Closed;
}

void CLogFile::suspend()
{
    if (!running)
        return;
    logState = Suspended;
    if (todaysFile.isOpen())
        todaysFile.close();
}

void CLogFile::reopen()
{
    // A rollover while suspended has already opened the new day's file.
    if (!running || logState == Open)
        return;
    QString reason;
    if (openLogFile(false, reason))
        logState = Open;
    else
        markFailed(reason);
    logPendingWarning();
}

LocalDateTime CLogFile::ReadLogFileDate(const QString& path)
{
    LocalDateTime date;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return date;
    char head[20];
    qint64 got = -1;
    QString reason;
    // Never through a link, and a pipe in the file's place must not hold the program in the open.
    const RegularFileOpening opening =
        openRegularFile(AT_FDCWD, QFile::encodeName(path), O_RDONLY | O_NOFOLLOW, 0, fileWriterOr(services.fileWriter));
    if (opening.result == RegularFileOpening::Link)
        reason = "it is a symbolic link, which is not followed";
    else if (opening.result == RegularFileOpening::NotAFile)
        reason = "it is not a regular file";
    else if (opening.result != RegularFileOpening::Opened)
        reason = systemReason(opening.error);
    else if ((got = ::pread(opening.descriptor, head, sizeof head, 0)) < 0)
        reason = systemReason(errno);
    if (opening.descriptor >= 0)
        ::close(opening.descriptor);
    if (got < 0) {
        // Another program may hold the file, or it is no file at all: it counts as undated, and the
        // program goes on.
        if (!readWarningGiven) {
            readWarningGiven = true;
            pendingWarning = QString("WARNING: CLogFile::ReadLogFileDate: Can't open LogFile for reading: %1 (%2). "
                                     "The file is taken as undated.")
                                 .arg(path, reason);
        }
        logPendingWarning();
        return date;
    }
    if (got == sizeof head) {
        auto field = [&](int at, int length) { return leadingInteger(QString::fromLatin1(head + at, length)); };
        date.hour = field(0, 2);
        date.minute = field(3, 2);
        date.day = field(9, 2);
        date.month = field(12, 2);
        date.year = field(15, 4);
    }
    return date;
}

bool CLogFile::CheckDayRollover(const LocalDateTime& now)
{
    if (sameDay(now, fileDate))
        return true;
    logState = Suspended;
    if (todaysFile.isOpen())
        todaysFile.close();
    // The files move back once a day. Moving the chain again on a retry, because today's file could not
    // move or is missing, would push one of the older files out with every retry; a retry only moves
    // the file under today's name into the second name, and only while that name is free. A chain that
    // moved nothing at all (the folder could not be written) is run again whole on the retry.
    if (!sameDay(now, movedForDate) || !chainMoved) {
        chainMoved = false;
        if (QFileInfo::exists(paths[3]))
            chainMoved = QFile::remove(paths[3]);
        // Oldest first, so that every target name is free before its move.
        chainMoved |= moveFile(paths[2], paths[3]);
        chainMoved |= moveFile(paths[1], paths[2]);
        chainMoved |= moveFile(paths[0], paths[1]);
        movedForDate = LocalDateTime {};
        movedForDate.year = now.year;
        movedForDate.month = now.month;
        movedForDate.day = now.day;
        if (chainMoved)
            ++rolloverCount;
    } else if (!QFileInfo::exists(paths[1])) {
        moveFile(paths[0], paths[1]);
    }
    QString createFailure;
    if (!createTodaysFile(createFailure)) {
        markFailed(paths[0].isEmpty() ? QString("there is no folder for the log files") : createFailure);
        return false;
    }
    // A torn line belongs to the file that moved away, and so does what is told of it: the new file
    // begins whole.
    owedLineEnd = false;
    forgetTornEnd();
    logState = Open;
    fileDate = LocalDateTime {};
    fileDate.year = now.year;
    fileDate.month = now.month;
    fileDate.day = now.day;
    // A header that does not fit on the disk is left out whole and written before the next line that fits.
    owedHeader = WriteLogHeader();
    writeOut(QByteArray(), now);
    return true;
}

bool CLogFile::createTodaysFile(QString& reason)
{
    // Only a file that is not there is created: when the old file could not be moved away, it is
    // kept whole rather than truncated, and the rollover counts as failed.
    if (paths[0].isEmpty())
        return false;
    return openLogFile(true, reason);
}

void CLogFile::markFailed(const QString& reason)
{
    lossReason = reason;
    if (todaysFile.isOpen())
        todaysFile.close();
    logState = Closed;
    lastAttemptMs = services.clock->utcMilliseconds();
    lastAttemptDate = services.clock->toLocal(lastAttemptMs);
}

bool CLogFile::retryDue(qint64 nowMs, const LocalDateTime& now) const
{
    return running && (qAbs(nowMs - lastAttemptMs) >= retryIntervalMs || !sameDay(now, lastAttemptDate));
}

void CLogFile::logPendingWarning()
{
    if (logState != Open || pendingWarning.isEmpty())
        return;
    const QString warning = pendingWarning;
    pendingWarning.clear();
    Log(warning);
}

QByteArray CLogFile::WriteLogHeader() const
{
    const LocalDateTime t = services.clock->localTime();
    const LogHeaderValues v = headerSource ? headerSource->logHeaderValues() : LogHeaderValues {};
    const QString& instance = configuration.InstanceName;
    const QString version = configuration.ProductVersion.isEmpty() ? QString::fromUtf8(VersionInfo::productVersion)
                                                                   : configuration.ProductVersion;

    auto build = [&](qsizetype valueLimit) {
        auto text = [valueLimit](const QString& value) { return cutUtf8(value.toUtf8(), valueLimit); };
        QByteArray h;
        h += QString::asprintf("%02d:%02d:%02d %02d/%02d/%02d\n", t.hour, t.minute, t.second, t.day, t.month, t.year).toLatin1();
        h += "VexaZKV, instance " + (instance.isEmpty() ? QByteArray("1") : text(instance)) + "\n";
        h += "Version: " + text(version) + "\n";
        h += "Instrument S/N: " + text(v.SerialNumber) + "\n";
        h += "FW version: " + QString::asprintf("%d.%d", v.firmwareMajor, v.firmwareMinor).toLatin1() + "\n";
        h += "Screen FW version: "
             + QString::asprintf("%d.%d", v.screenFirmwareMajor, v.screenFirmwareMinor).toLatin1() + "\n";
        h += QByteArray("One pump system: ") + (!v.bCommunicating ? "N/A" : v.bOnePumpSystem ? "true" : "false") + "\n";
        h += "OS version: N/A\n";
        h += "Connection type: " + QString::asprintf("%d", configuration.ConnectionType).toLatin1();
        h += configuration.ConnectionType == 3 ? "; USB Device: " + text(configuration.UsbDevice) : QByteArray("; unknown");
        h += "\n";
        h += "Instrument Instance: " + text(instance) + "\n";
        h += "HPLC Type: " + text(configuration.HPLCType) + "; ChemInstance: " + text(configuration.ChemInstance) + "\n";
        h += "Decimal separator: " + text(configuration.DecimalSeparator) + "\n";
        h += "Current Sequence: " + text(v.currentSequenceName) + "\n";
        h += "Current Method:   " + text(v.currentMethodName) + "\n";
        h += "\n";
        return h;
    };
    QByteArray header = build(maxHeaderLength);
    if (header.size() > maxHeaderLength)
        header = build(maxHeaderValueLength);
    return header;
}

FolderRefusal CLogFile::EnsureLogDirectory(const QString& path)
{
    // The data folder and its KelstromLabs folder below it, as the instance lock takes them.
    return preparePrivateFolder(services.paths.appData, path, services.fileWriter);
}

QString CLogFile::logFilePath(int index) const
{
    return index >= 0 && index < 4 ? paths[index] : QString();
}

QString CLogFile::olderFileCaption(int fileIndex)
{
    return LogSendTexts::olderFileCaption(fileIndex, ReadLogFileDate(logFilePath(fileIndex)));
}

void CLogFile::OnSave()
{
    const QString extension = action == 0 || action == 1 ? "zip" : "log";
    const CopyOutcome outcome = SaveLogFileCopy(extension, chosenFile, action);
    if (outcome.result == CopyOutcome::Saved) {
        if (action == 1 && services.urlOpener)
            services.urlOpener->openUrl(LogSendTexts::supportMailLink());
        return;
    }
    if (outcome.result != CopyOutcome::Failed)
        return;
    Log("ERROR: CLogFile::OnSave: " + outcome.failure);
    if (!services.messageBoxes)
        return;
    QString text = outcome.target.isEmpty() ? QString("The log file could not be saved.")
                   : extension == "zip"     ? "The log file could not be packed into " + outcome.target + "."
                                            : "The log file could not be copied to " + outcome.target + ".";
    text += "\n\n" + outcome.failure;
    if (action == 1)
        text += "\n\nNo e-mail was created.";
    services.messageBoxes->show({.text = text,
                                 .caption = "Error",
                                 .buttons = MbButtons::Ok,
                                 .defaultButton = MbAnswer::Ok,
                                 .icon = MbIcon::Error,
                                 .owner = sendView ? sendView->boxOwner() : nullptr});
}

CLogFile::CopyOutcome CLogFile::SaveLogFileCopy(const QString& extension, int chosen, int copyAction)
{
    CopyOutcome outcome;
    if (chosen < 0 || chosen > 3) {
        outcome.result = CopyOutcome::Failed;
        outcome.failure = "No log file is chosen.";
        return outcome;
    }
    // The operator may take a while over the name: the log goes on meanwhile, and a change of day
    // moves the chosen file one name back for every rollover.
    const int rolloversBefore = rolloverCount;
    outcome.target = AskLogSaveName(logFilePath(chosen), extension);
    if (outcome.target.isEmpty())
        return outcome;
    chosen += rolloverCount - rolloversBefore;
    outcome.result = CopyOutcome::Failed;
    if (chosen > 3) {
        outcome.failure = "The log file was removed at the change of day while the name was chosen.";
        return outcome;
    }
    if (isLogFilePath(outcome.target)) {
        outcome.failure = "The log files cannot be saved over one another. Please, choose another name.";
        return outcome;
    }

    // Today's file is closed only while it is read, so that no line is half written into the copy.
    const bool todays = chosen == 0;
    if (todays)
        suspend();
    const CopyOutcome done = copyAction == 0 || copyAction == 1 ? packFile(chosen, outcome.target)
                                                                : copyFile(chosen, outcome.target);
    if (todays)
        reopen();
    outcome.result = done.result;
    outcome.failure = done.failure;
    return outcome;
}

CLogFile::CopyOutcome CLogFile::packFile(int chosen, const QString& target)
{
    CZipFile job;
    job.sourcePath = logFilePath(chosen);
    job.entryName = LogSendTexts::zipEntryName(target);
    job.archivePath = target;
    std::thread worker;
    try {
        worker = std::thread(CompressThreadProc, &job);
    } catch (const std::system_error&) {
        // No thread to be had: the packing runs here, with the same result.
        job.Compress();
    }
    for (int pass = 0; job.status.load() == -1; ++pass) {
        statusText = LogSendTexts::compressingText(pass);
        showStatusText();
        if (sendView)
            sendView->waitPass(job);
        else
            job.status.wait(-1);
    }
    // The job goes away with this call: the worker is finished with it first.
    if (worker.joinable())
        worker.join();
    statusText.clear();
    showStatusText();
    const int status = job.status.load();
    Log("#LogFile: file compress complete; filename: " + job.sourcePath + QString::asprintf("; status=%d", status));

    CopyOutcome outcome;
    outcome.result = status == CZipFile::Success ? CopyOutcome::Saved : CopyOutcome::Failed;
    outcome.failure = job.failureText();
    return outcome;
}

CLogFile::CopyOutcome CLogFile::copyFile(int chosen, const QString& target)
{
    auto failed = [](const QString& what, const QString& reason) {
        return CopyOutcome {CopyOutcome::Failed, {}, what + ": " + asClause(reason) + "."};
    };
    QFile source(logFilePath(chosen));
    if (!source.open(QIODevice::ReadOnly))
        return failed("The log file could not be read", source.errorString());
    // The copy replaces an existing file only once it is whole, and is private like the log itself.
    GuardedSaveFile copy(target, GuardedSaveFile::Permissions::Private);
    if (!copy.open())
        return failed(copy.linkRefused() ? "The copy was not written" : "The copy could not be created",
                      copy.errorString());
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(chunk.data(), chunk.size());
        if (got < 0)
            return failed("The log file could not be read", source.errorString());
        if (got == 0)
            break;
        if (copy.write(QByteArrayView(chunk.constData(), got)) != got)
            return failed("The copy could not be written", copy.errorString());
    }
    if (!copy.commit())
        return failed("The copy could not be completed", copy.errorString());
    return CopyOutcome {CopyOutcome::Saved, {}, {}};
}

QString CLogFile::AskLogSaveName(const QString& logPath, const QString& extension)
{
    if (!services.fileDialogs)
        return QString();
    const QString name = LogSendTexts::defaultSaveName(ReadLogFileDate(logPath), extension);
    const QString suggested = services.paths.desktop.isEmpty() ? name : QDir(services.paths.desktop).filePath(name);
    for (;;) {
        const std::optional<QString> chosen = services.fileDialogs->saveFile("Save As", suggested, "All Files (*.*)");
        if (!chosen || chosen->isEmpty())
            return QString();
        if (QFileInfo(*chosen).fileName().contains('.'))
            return *chosen;
        // The chooser asked about the name as typed; the name with the extension is asked about here.
        const QString withExtension = *chosen + "." + extension;
        if (!QFileInfo::exists(withExtension) || !services.messageBoxes)
            return withExtension;
        const MbAnswer answer = services.messageBoxes->show(
            {.text = QFileInfo(withExtension).fileName() + " already exists.\nDo you want to replace it?",
             .caption = "Confirm Save As",
             .buttons = MbButtons::YesNo,
             .defaultButton = MbAnswer::No,
             .icon = MbIcon::Warning,
             .owner = sendView ? sendView->boxOwner() : nullptr});
        if (answer == MbAnswer::Yes)
            return withExtension;
    }
}

namespace {
// The path with every link in its folders resolved, also for a file that does not exist yet.
QString resolvedPath(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists())
        return file.canonicalFilePath();
    const QString folder = file.absoluteDir().canonicalPath();
    return folder.isEmpty() ? file.absoluteFilePath() : folder + "/" + file.fileName();
}
}

bool CLogFile::isLogFilePath(const QString& path) const
{
    const QString target = resolvedPath(path);
    for (const QString& log : paths)
        if (!log.isEmpty() && resolvedPath(log) == target)
            return true;
    return false;
}

void CLogFile::showStatusText()
{
    if (sendView)
        sendView->showStatusText(statusText);
}
