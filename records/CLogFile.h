// The diagnostic log: one line of text per event into today's log file, the three files of earlier days
// beside it, and the day rollover that moves them one name back and starts a new file with its header.
// Also the logic of the Send Log File to Support dialog: one of the four files copied, or packed into
// a ZIP archive on a worker thread, under a name the operator picks, and the mail link to support.
#pragma once

#include "platform/Clock.h"
#include "platform/PlatformServices.h"
#include "platform/PrivateFiles.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class CConfiguration;
class InstanceLock;
class LogHeaderSource;
class LogSendView;

class CLogFile {
public:
    enum State {
        Closed = 0,    // no file open; lines are dropped
        Open = 1,      // today's file open for writing
        Suspended = 2, // today's file closed while a component needs it closed
    };

    CLogFile(const PlatformServices& services, const CConfiguration& configuration);

    // One line from 8-bit (UTF-8) text; line breaks become blanks. Never reports a failure. A line
    // that cannot be written whole (a full disk) is left out whole, and the first line written after
    // it is preceded by a count of the lines lost and the reason.
    void Log(const char* text);
    // One line from a wide string, converted to UTF-8.
    void Log(const QString& text);
    // A hex dump of a device report under `name` ("In", "Out"). A count of 1-63 prints that many
    // bytes; a count of 64 or more prints the report up to its last non-zero byte (at most 65 bytes,
    // never more than the count); a count of 0 stands for a whole 65-byte report.
    void LogHex(const unsigned char* report, const char* name, int count);

    // The lock that makes this the only VexaZKV of the user. While it is not held, open() touches no
    // file and every line is dropped; without a lock the log writes as usual.
    void setInstanceLock(const InstanceLock* lock) { instanceLock = lock; }
    // Why this instance may not write the log files, for the operator's box; empty when it may.
    QString refusal() const;

    // At start-up: builds the four paths and opens today's file (starting a new one when it is
    // missing, undated or from another day); a last line that a stopped program left without its line
    // feed is ended, and the zero bytes a power cut left at its end are cut off, and both are counted in
    // one line. A file that a stop left without its header (empty, zero bytes, or a piece of the date
    // line) is today's: the header is written into it and the older files stay where they are. Only a
    // file of the user's own is written, never through a link, and only in a folder of the user's own
    // that nobody else can write. The lines written before this (the first
    // 1000, then a count of the others) are kept in memory and go into the file now, after a new
    // file's header, each with its own time stamp; on a full disk those that fit, and the others are
    // counted. Lines written while no file can be opened are counted too, and told with their reason
    // in the first line that goes in.
    void open();
    // At shutdown: closes today's file; later lines are dropped.
    void close();
    // While today's file is copied for support: closes it; lines are dropped meanwhile.
    void suspend();
    // After the copy: opens today's file again at its end (nothing happens when a rollover in
    // between already opened a new one).
    void reopen();

    // The time and date in a log file's first line; all zero (day 0) when the file is missing,
    // shorter than 20 bytes or cannot be read.
    LocalDateTime ReadLogFileDate(const QString& path);
    // Moves the files one name back and starts a new one when `now` is on another day than today's
    // file; false when the new file cannot be created.
    bool CheckDayRollover(const LocalDateTime& now);
    // The header block of a new file, at most 1998 bytes.
    QByteArray WriteLogHeader() const;
    // Creates the folder, with missing parents, when it does not exist; folders made here are 0700 and
    // flushed into the folder above them. Refused when the folder or the data folder above it is
    // another user's or others can write it (the log then writes nothing there), or it is no folder.
    FolderRefusal EnsureLogDirectory(const QString& folder);

    // The instrument and run-engine values for the header; null prints the defaults.
    void setHeaderSource(const LogHeaderSource* source) { headerSource = source; }

    State state() const { return logState; }
    // Today's file (0) and the files of the three earlier days (1-3); built by open().
    QString logFilePath(int index) const;
    QString logFolder() const { return folder; }
    // Day, month and year of today's file (0 when none).
    LocalDateTime logFileDate() const { return fileDate; }

    // The log sender. The radio captions of the three older files (1-3), from their date lines.
    QString olderFileCaption(int fileIndex);
    // Saves a copy of the chosen file with the chosen action, then opens the mail to support for
    // action 1 when the archive was written; a failed copy or pack is shown in a box, with no mail.
    void OnSave();

    struct CopyOutcome {
        enum Result { Saved, Cancelled, Failed };
        Result result = Cancelled;
        QString target;
        QString failure; // why it failed, for the operator
    };
    // One copy of a log file (0 today's, 1-3 one to three files back): the name is asked first, then
    // the file is packed ("zip" for actions 0 and 1) or copied unchanged (other actions). Today's file
    // is closed only around the copy or the pack; lines written while the operator picks the name go
    // into it, and when the day changes meanwhile the file the operator chose is taken from its new name.
    CopyOutcome SaveLogFileCopy(const QString& extension, int chosen, int action);
    // The save dialog with the default name from the file's date; the extension is added to a name
    // without one. Empty when the operator cancelled.
    QString AskLogSaveName(const QString& logPath, const QString& extension);
    // The dialog that shows the status text and owns the boxes; null without one. The dialog unhooks
    // itself when it goes, so it must go before the log.
    void setSendView(LogSendView* view) { sendView = view; }

    // The dialog's values: the chosen file (0-3), the action (0 archive, 1 archive and mail, -1 plain
    // copy) and the status text.
    int chosenFile = 0;
    int action = 0;
    QString statusText;

    // Every line's text (without the time stamp, line breaks already blanks) is also handed to the
    // observers, whatever the state of the file; tests use this.
    using LineObserver = std::function<void(const QString& text)>;
    // The number to remove the observer by, for one that lives shorter than the log.
    int addLineObserver(LineObserver observer)
    {
        observers.push_back({++lastObserver, std::move(observer)});
        return lastObserver;
    }
    void removeLineObserver(int number)
    {
        std::erase_if(observers, [number](const auto& observer) { return observer.first == number; });
    }

private:
    void writeText(const char* text, qsizetype length);
    static void stampLine(QByteArray& out, const char* text, qsizetype length, const LocalDateTime& now);
    // One line of the log's own, stamped.
    static QByteArray stampedNotice(const QString& text, const LocalDateTime& now);
    void keepEarlyLine(const char* text, qsizetype length, const LocalDateTime& now);
    // Writes what the file owes and then the stamped line (which may be empty); false when the line did
    // not go in.
    bool writeOut(const QByteArray& stampedLine, const LocalDateTime& now);
    // Counts a line that could not go in (an empty one is none) and keeps the reason; false.
    bool lineLost(const QByteArray& stampedLine, const QString& reason);
    void openTodaysFile();
    // Today's file from an earlier run of today, open for appending: the day's moves are done, zero
    // bytes at its end are cut off and a torn last line is ended before the next line.
    void keepTodaysFile();
    // A file under today's name that a stop left before its date line was whole: true when it is
    // one, and then it is open, emptied and owes the header.
    bool takeHeaderlessFile(const LocalDateTime& now);
    // Today's file, opened for appending: an existing one, or (`create`) a new one where none is.
    bool openLogFile(bool create, QString& reason);
    bool createTodaysFile(QString& reason);
    // The line that tells of the torn end of today's file, stamped; empty when there is nothing to tell.
    QByteArray tornNotice(const LocalDateTime& now) const;
    // What is owed of the torn end has been told, or belongs to a file that moved away.
    void forgetTornEnd();
    // True when today's open file was deleted (it has no name left).
    bool todaysFileRemoved() const;
    void markFailed(const QString& reason);
    bool retryDue(qint64 nowMs, const LocalDateTime& now) const;
    void logPendingWarning();
    CopyOutcome packFile(int chosen, const QString& target);
    CopyOutcome copyFile(int chosen, const QString& target);
    bool isLogFilePath(const QString& path) const;
    void showStatusText();

    const PlatformServices& services;
    const CConfiguration& configuration;
    const LogHeaderSource* headerSource = nullptr;
    const InstanceLock* instanceLock = nullptr;
    LogSendView* sendView = nullptr;
    std::vector<std::pair<int, LineObserver>> observers;
    int lastObserver = 0;

    QString folder;
    QString paths[4];
    QFile todaysFile;
    LocalDateTime fileDate;
    State logState = Closed;

    // Between open() and close() a failed file operation is retried on a later line, at most once a
    // minute and at once when the day changes.
    bool running = false;
    qint64 lastAttemptMs = 0;
    LocalDateTime lastAttemptDate;
    // The day whose rollover last moved the files (they move back at most once a day), and how often
    // the files were moved.
    LocalDateTime movedForDate;
    bool chainMoved = false; // the day's moves moved or deleted a file
    int rolloverCount = 0;

    // An unreadable log file is reported once, as a log line as soon as a file is open.
    bool readWarningGiven = false;
    QString pendingWarning;

    // Until open(): the stamped lines written so far (written out at open), how many, and how many did
    // not fit.
    bool beforeOpen = true;
    QByteArrayList earlyLines;
    int earlyLineCount = 0;
    int earlyLinesDropped = 0;
    // A new file's header that could not be written yet; the line feed that ends a torn last line of
    // today's file, and how many torn lines were ended since the last line that went in; the lines lost
    // (to failed writes, or while no file could be opened) since then, with the reason of the last failure.
    QByteArray owedHeader;
    bool owedLineEnd = false;
    int tornLines = 0;
    // The zero bytes cut from the end of today's file, and the bytes of a file without its header that
    // the header took the place of, to be told with the torn lines.
    qint64 tornZeroBytes = 0;
    qint64 replacedHeaderBytes = 0;
    int lostLines = 0;
    QString lossReason;

    QByteArray line;
};
