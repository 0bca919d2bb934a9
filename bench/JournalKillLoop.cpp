// Kills a writer of journal entries and log lines with SIGKILL at random moments, over and over, and
// after every kill looks at the files as the kill left them and again after the next start (which
// writes one entry and one line). Every few kills the next start comes on the next day: the writer was
// stopped shortly before midnight, and the day's file it left must be made whole by the start of the
// next day, which writes into a file of its own. As often the day changes between a start and the next
// writer, whose first entry then makes the new day's file: a kill inside it must leave that file named
// for the next start. The settings are used as the program uses them: each
// start reads them from the registry database, a start that finds none saved switches the journal on
// and saves them as the operator does, and the writer saves them again every few entries, so that kills
// also fall inside the settings' transactions, the first one that makes the database among them. The
// checks here are written from the file formats, not from the program's own reading of them. Prints
// the figures; exits 1 when a file stayed torn after a start, an entry the writer had been told was
// written went missing, or a start could not read the saved settings back.
//   JournalKillLoop                   1000 kills at 0 to 50 ms after the writer starts, seed 1, a change
//                                     of day after every 4th kill on average
//   JournalKillLoop --kills 500 --seed 7 --max-delay-us 30000 --day-every 3 --keep
#include "platform/Clock.h"
#include "platform/PlatformServices.h"
#include "platform/RegKey.h"
#include "platform/RegistryDatabase.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CSequence.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The first day of the run; day N of the driver is this date plus N days.
const QDate firstDay(2026, 6, 15);

// Everything one start of the program needs, in one folder that outlives the starts: the settings in
// the registry database, the log, and the program's own file that names the journal file written last.
struct Start {
    static PlatformServices servicesUnder(const QString& root, Clock* clock, RegistryDatabase* registry)
    {
        PlatformServices services;
        services.clock = clock;
        services.registry = registry;
        services.paths = PlatformPaths::under(root);
        services.locale = UserLocale::named("en_US");
        return services;
    }
    // A start on the driver's day, at the second of that day: the settings read as the program reads
    // them at its start, before the log is open.
    Start(const QString& root, int day, int second)
        : registry(PlatformPaths::under(root).registryFile), services(servicesUnder(root, &clock, &registry))
    {
        const QDate date = firstDay.addDays(day);
        clock.setLocal(date.year(), date.month(), date.day(), second / 3600, second / 60 % 60, second % 60);
        configuration.OnCreate();
        RegKey key(&registry);
        foundSettings = key.Open(HKEY_CURRENT_USER, configuration.InstrumentKeyPath, KEY_READ) == ERROR_SUCCESS;
        key.Close();
        configuration.getRegistryValues();
        log.open();
        // Before the first Save (a new installation, or a first Save the kill cut off, which the next
        // open rolls back) the operator switches the journal on and saves.
        if (!foundSettings) {
            configuration.KeepJournal = true;
            configuration.JournalPath = journalFolder(root);
            configuration.setRegistryValues();
        }
    }
    static QString journalFolder(const QString& root) { return root + "/journal"; }
    // Whether the settings read at this start are those saved: the database open and the journal on,
    // in its folder.
    bool settingsAsSaved(const QString& root)
    {
        return foundSettings && registry.isOpen() && configuration.KeepJournal
               && configuration.JournalPath == journalFolder(root);
    }
    bool foundSettings = false;
    ManualClock clock;
    RegistryDatabase registry;
    const PlatformServices services;
    CConfiguration configuration {services, log};
    CLogFile log {services, configuration};
    CDataIntegrityJournal journal {services, configuration, log};
};

// The writer starts two minutes before midnight (an entry a second), so that a kill leaves the day's file just before the day
// ends; a start on the same day comes half a minute before midnight, one on the next day just after it.
constexpr int writerSecond = 86400 - 120;
constexpr int sameDayStartSecond = 86400 - 30;
constexpr int nextDayStartSecond = 1;
// The writer saves the settings before every this many entries.
constexpr int settingsSaveEvery = 3;

// Entry n: a line, several lines, a method table of a few KiB or a sequence table, by turns, so that
// writes cross the file system's pages often.
void writeEntry(CDataIntegrityJournal& journal, int n)
{
    const QString name = QString("entry %1").arg(n);
    switch (n % 4) {
    case 0:
        journal.JournalWriteLine(name);
        break;
    case 1:
        journal.JournalWriteLines({name, "Pressure test passed", "Pump 1: 512 psi", "Pump 2: 498 psi", "Leak rate 0.1"});
        break;
    case 2: {
        CMethod m;
        m.MethodName = name;
        m.ColumnT = "40";
        m.ReactorT = "130";
        for (int row = 0; row < 20; ++row) {
            m.ColumnTimeTT.texts << QString::number(row * 2);
            m.ColumnTempTT.texts << QString::number(40 + row);
            m.PumpTimeTT.texts << QString::number(row * 3);
            m.Pump1FlowTT.texts << "0.3";
            m.Pump2FlowTT.texts << "0.25";
        }
        journal.JournalWriteMethod(name, m);
        break;
    }
    default: {
        CSequence s;
        s.SequenceName = name;
        for (int line = 0; line < 30; ++line) {
            s.MethodNames << QString("Method %1").arg(line);
            s.RepeatTexts << "2";
        }
        journal.JournalWriteSequence(name, s);
        break;
    }
    }
}

// The writer: entries from `first` on, each followed by its number on the pipe once the call returned,
// and log lines between them; until it is killed.
[[noreturn]] void writeUntilKilled(const QString& root, int day, int first, int confirmations)
{
    Start start(root, day, writerSecond);
    const QString longText(3000, QChar('L'));
    for (int n = first;; ++n) {
        start.clock.advanceMilliseconds(1000);
        // The operator's Save in the configuration dialog every few entries: every setting stored again.
        if (n % settingsSaveEvery == 0)
            start.configuration.setRegistryValues();
        writeEntry(start.journal, n);
        if (::write(confirmations, &n, sizeof n) != sizeof n)
            ::_exit(3);
        // Lines of about 3 KiB cross the file system's pages every other line or so.
        for (int line = 0; line < 10; ++line) {
            start.log.Log(QString("run %1 line %2").arg(n).arg(line));
            start.log.Log(QString("run %1 ").arg(n) + longText);
        }
    }
}

QString decoded(const QString& text)
{
    static const QRegularExpression reference("&#(\\d+);");
    QString out = text;
    out.replace(reference, "\\1;");
    QString result;
    for (const QString& code : out.split(';', Qt::SkipEmptyParts))
        result += QChar(code.toInt());
    return result;
}

// A journal file read from its format: the head block, then entries, each with its heading and a body
// that ends as its kind ends, then the closing tags once at the very end. The headings' texts in order.
struct JournalShape {
    bool whole = false;
    QString fault;
    QStringList headings;
};

JournalShape journalShape(const QByteArray& file)
{
    static const QRegularExpression plain(
        "\\A(\\d\\d:\\d\\d:\\d\\d)</i> ((?:&#\\d+;)*)</h3><br />\\n(?:(?:&#\\d+;)*<br />\\n)*\\z");
    static const QRegularExpression table("\\A(\\d\\d:\\d\\d:\\d\\d)</i> ((?:&#\\d+;)*)</h3>\\n(.*)\\z",
                                          QRegularExpression::DotMatchesEverythingOption);
    JournalShape shape;
    const QByteArray closing = "</body></html>";
    // A file made and stopped before its first byte holds nothing torn.
    if (file.isEmpty()) {
        shape.whole = true;
        return shape;
    }
    if (!file.startsWith("<html><head>") || !file.contains("<h3>Data Integrity Log from ")) {
        shape.fault = "no head block";
        return shape;
    }
    if (!file.endsWith(closing) || file.count(closing) != 1) {
        shape.fault = QString("%1 closing tags, %2 at the end").arg(file.count(closing)).arg(file.endsWith(closing));
        return shape;
    }
    const qsizetype headEnd = file.indexOf("</p>\n") + 5;
    const QString body = QString::fromLatin1(file.mid(headEnd, file.size() - headEnd - closing.size()));
    if (!body.isEmpty() && !body.startsWith("<h3><i>")) {
        shape.fault = "bytes between the head block and the first entry";
        return shape;
    }
    for (const QString& text : body.split("<h3><i>", Qt::SkipEmptyParts)) {
        QRegularExpressionMatch m = plain.match(text);
        if (!m.hasMatch()) {
            m = table.match(text);
            const QString rows = m.hasMatch() ? m.captured(3) : QString();
            // Every table whole: the method's settings, both timetables with their 20 rows, the
            // sequence's 30 lines.
            const bool method = rows.startsWith("<table class='tab'>") && rows.endsWith("</table>\n<br><br>\n\n")
                                && rows.count("<tr") == 12 + 3 + 20 + 3 + 20;
            const bool sequence = rows.startsWith("<span class='tab'>")
                                  && rows.endsWith("</table>\n<br /><br />\n\n") && rows.count("<tr") == 1 + 30;
            if (!method && !sequence) {
                shape.fault = "a torn entry after " + (shape.headings.isEmpty() ? QString("the head") : shape.headings.last());
                return shape;
            }
        }
        shape.headings << decoded(m.captured(2));
    }
    shape.whole = true;
    return shape;
}

// A log file is torn when it does not end in a line feed, and a line is glued when a time stamp stands
// anywhere but at its start.
struct LogShape {
    bool endsInLineFeed = true;
    int gluedLines = 0;
    int endedTornLines = 0;
};

LogShape logShape(const QByteArray& file)
{
    static const QRegularExpression stamp("\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d,");
    LogShape shape;
    shape.endsInLineFeed = file.isEmpty() || file.endsWith('\n');
    for (const QByteArray& line : file.split('\n')) {
        const QString text = QString::fromUtf8(line);
        const QRegularExpressionMatch m = stamp.match(text, 1);
        if (m.hasMatch())
            ++shape.gluedLines;
        if (text.contains("torn line at the end of today's file"))
            ++shape.endedTornLines;
    }
    return shape;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString journalFileOf(const QString& root, int day)
{
    return root + "/journal/Vexa_" + firstDay.addDays(day).toString("yyyyMMdd") + ".html";
}

}

int main(int argc, char** argv)
{
    int kills = 1000;
    unsigned seed = 1;
    long maxDelayUs = 50000;
    int dayEvery = 4;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) {
            keep = true;
        } else if (i + 1 < argc && std::strcmp(argv[i], "--kills") == 0) {
            kills = std::atoi(argv[++i]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--seed") == 0) {
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else if (i + 1 < argc && std::strcmp(argv[i], "--max-delay-us") == 0) {
            maxDelayUs = std::atol(argv[++i]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--day-every") == 0) {
            dayEvery = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--kills N] [--seed S] [--max-delay-us U] [--day-every K (0: never)] [--keep]\n",
                         argv[0]);
            return 2;
        }
    }
    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    const QString root = dir.path();
    const QString logPath = root + "/appdata/KelstromLabs/Vexa.log";
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, maxDelayUs);
    std::uniform_int_distribution<int> dayChange(1, dayEvery > 0 ? dayEvery : 1);

    int day = 0;
    int next = 1;
    int confirmed = 0;
    int journalTornByKill = 0, logTornByKill = 0, journalTornAfterStart = 0, logTornAfterStart = 0, glued = 0;
    int lost = 0, repairs = 0, notices = 0;
    int dayChanges = 0, tornBeforeDayChange = 0, tornAfterDayChange = 0;
    int settingsSavedAtStart = 0, settingsNotAsSaved = 0, hotSettingsJournals = 0;
    int writerNewDays = 0, newFilesTornByKill = 0;
    bool writerOnNewDay = false;
    const QString settingsFile = PlatformPaths::under(root).registryFile;
    for (int kill = 1; kill <= kills; ++kill) {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return 3;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            writeUntilKilled(root, day, next, pipe[1]);
        }
        ::close(pipe[1]);
        ::usleep(useconds_t(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (int n = 0; ::read(pipe[0], &n, sizeof n) == sizeof n;)
            confirmed = qMax(confirmed, n);
        ::close(pipe[0]);

        const QString killedDay = journalFileOf(root, day);
        const bool tornByKill = !journalShape(readAll(killedDay)).whole && QFile::exists(killedDay);
        if (tornByKill && writerOnNewDay)
            ++newFilesTornByKill;
        if (tornByKill)
            ++journalTornByKill;
        if (!logShape(readAll(logPath)).endsInLineFeed)
            ++logTornByKill;
        // A kill inside the transaction that makes the settings database leaves its rollback journal.
        if (QFileInfo(settingsFile + "-journal").size() > 0)
            ++hotSettingsJournals;
        // The driver's clock past midnight: the next start is on the next day.
        const bool newDay = dayEvery > 0 && dayChange(random) == 1;
        if (newDay) {
            ++day;
            ++dayChanges;
            if (tornByKill)
                ++tornBeforeDayChange;
        }

        // The next start: one entry and one line, then the files as they must be.
        {
            Start start(root, day, newDay ? nextDayStartSecond : sameDayStartSecond);
            // Only a start before any Save that stood finds no settings; every later one reads them back.
            if (!start.foundSettings)
                ++settingsSavedAtStart;
            if (!start.settingsAsSaved(root) && (start.foundSettings || settingsSavedAtStart > 1)) {
                ++settingsNotAsSaved;
                std::fprintf(stderr, "kill %d: the settings were not read back as saved (%s)\n", kill,
                             qPrintable(start.registry.isOpen() ? QString("found: %1").arg(start.foundSettings)
                                                                : start.registry.lastError()));
            }
            int warnings = 0;
            start.log.addLineObserver([&](const QString& line) {
                if (line.startsWith("WARNING: CDataIntegrityJournal:"))
                    ++warnings;
            });
            start.journal.JournalWriteLine(QString("start %1").arg(kill));
            start.log.Log(QString("start %1").arg(kill));
            repairs += warnings;
            if (!start.journal.takeFailureNotice().isEmpty())
                ++notices;
        }
        if (newDay && tornByKill && !journalShape(readAll(killedDay)).whole) {
            ++tornAfterDayChange;
            std::fprintf(stderr, "kill %d: the day's file %s is still torn after the next day's start\n", kill,
                         qPrintable(killedDay));
        }
        // Every day's file whole, and every entry the writer was told was written there, in order, with
        // none twice, the days' files read in the order of their dates.
        QStringList headings;
        for (int d = 0; d <= day; ++d) {
            const QString path = journalFileOf(root, d);
            if (!QFile::exists(path))
                continue;
            const JournalShape shape = journalShape(readAll(path));
            if (!shape.whole) {
                ++journalTornAfterStart;
                std::fprintf(stderr, "kill %d: %s is torn after the start: %s\n", kill, qPrintable(path),
                             qPrintable(shape.fault));
            }
            headings += shape.headings;
        }
        const LogShape log = logShape(readAll(logPath));
        if (!log.endsInLineFeed)
            ++logTornAfterStart;
        glued += log.gluedLines;
        int expected = 1;
        for (const QString& heading : headings) {
            if (heading.startsWith("start "))
                continue;
            const int n = heading.mid(6).toInt();
            if (n != expected) {
                std::fprintf(stderr, "kill %d: entry %d where entry %d belongs\n", kill, n, expected);
                break;
            }
            ++expected;
        }
        if (expected - 1 < confirmed) {
            ++lost;
            std::fprintf(stderr, "kill %d: entries up to %d confirmed, %d in the files\n", kill, confirmed, expected - 1);
        }
        next = expected;
        confirmed = expected - 1;
        // The driver's clock past midnight before the next writer starts: its first entry makes the day's file.
        writerOnNewDay = dayEvery > 0 && dayChange(random) == 1;
        if (writerOnNewDay) {
            ++day;
            ++writerNewDays;
        }
    }
    const LogShape finalLog = logShape(readAll(logPath));
    qint64 journalBytes = 0;
    for (int d = 0; d <= day; ++d)
        journalBytes += QFile(journalFileOf(root, d)).size();
    std::printf("kills: %d (random moments of 0 to %ld us, seed %u)\n", kills, maxDelayUs, seed);
    std::printf("entries written: %d in %d days' files; journal %lld bytes; today's log %lld bytes\n", next - 1,
                day + 1, qlonglong(journalBytes), qlonglong(QFile(logPath).size()));
    std::printf("left torn by the kill: journal %d, log %d\n", journalTornByKill, logTornByKill);
    std::printf("changes of day between a kill and the next start: %d; the day's file torn by that kill: %d, "
                "still torn after the next day's start: %d\n",
                dayChanges, tornBeforeDayChange, tornAfterDayChange);
    std::printf("changes of day before a writer, which made the day's file: %d; that file torn by the kill: %d\n",
                writerNewDays, newFilesTornByKill);
    std::printf("repaired at the next start: journal %d (WARNING lines), log %d (torn lines ended)\n", repairs,
                finalLog.endedTornLines);
    std::printf("torn after the next start: journal %d, log %d; glued log lines %d; confirmed entries lost %d; "
                "boxes owed %d\n",
                journalTornAfterStart, logTornAfterStart, glued, lost, notices);
    std::printf("settings: saved by the writer before every %d entries; saved by a start that found none %d; "
                "a rollback journal left by the kill %d; starts that did not read them back as saved %d\n",
                settingsSaveEvery, settingsSavedAtStart, hotSettingsJournals, settingsNotAsSaved);
    if (keep)
        std::printf("files kept in %s\n", qPrintable(root));
    return journalTornAfterStart + logTornAfterStart + glued + lost + notices + tornAfterDayChange + settingsNotAsSaved
                   == 0
               ? 0
               : 1;
}
