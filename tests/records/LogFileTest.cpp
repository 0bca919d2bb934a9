// The daily log in a temporary folder on the manual clock: start-up with the files a previous run
// left, the rollover at the first line of a new day, line and hex formats, suspend and reopen, and
// the retries after a failed create or open.
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "records/LogHeaderSource.h"
#include "support/FileModes.h"
#include "support/FolderFlushes.h"
#include "support/StrangersLinks.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/OpenWatchdog.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "Version.h"
#include "support/Recorded.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dlfcn.h>
#include <map>
#include <vector>

namespace {
// The source path whose renames fail, as they do for a file the file system will not move (another
// user's file in a shared folder, an immutable file); empty: every rename goes through.
QByteArray refusedRenameSource;
}

// Every rename of this test program comes here first: the log's moves are refused for the one path a
// test names, all others go to the C library.
extern "C" int rename(const char* from, const char* to) noexcept
{
    if (!refusedRenameSource.isEmpty() && from && refusedRenameSource == from) {
        errno = EACCES;
        return -1;
    }
    using RenameFunction = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
    return next ? next(from, to) : -1;
}

namespace {

// Refuses to rename one file for as long as it lives.
struct RefusedRename {
    explicit RefusedRename(const QString& path) { refusedRenameSource = QFile::encodeName(path); }
    ~RefusedRename() { refusedRenameSource.clear(); }
};

// The header of a file created at 10:00:00 on 15 June 2026 before anything else is known.
constexpr char defaultHeaderTail[] = "VexaZKV, instance 1\n"
                                     "Version: 2.3.4\n"
                                     "Instrument S/N: N/A\n"
                                     "FW version: 0.0\n"
                                     "Screen FW version: 0.0\n"
                                     "One pump system: N/A\n"
                                     "OS version: N/A\n"
                                     "Connection type: 3; USB Device: N/A\n"
                                     "Instrument Instance: \n"
                                     "HPLC Type: No Connection to HPLC; ChemInstance: 1\n"
                                     "Decimal separator: .\n"
                                     "Current Sequence: \n"
                                     "Current Method:   \n"
                                     "\n";

QByteArray header(const char* firstLine)
{
    return QByteArray(firstLine) + "\n" + defaultHeaderTail;
}

// Files an earlier run left behind, each with its date line.
const QByteArray todaysOld = "08:00:00 15/06/2026\nVexaZKV, instance 1\n\n08:00:01.000,earlier today\n";
const QByteArray yesterdays = "09:30:00 14/06/2026\n\n09:30:01.000,yesterday\n";
const QByteArray olderA = "07:00:00 12/06/2026\n\n07:00:01.000,day A\n";
const QByteArray olderB = "07:00:00 10/06/2026\n\n07:00:01.000,day B\n";
const QByteArray olderC = "07:00:00 09/06/2026\n\n07:00:01.000,day C\n";

class FixedHeaderSource : public LogHeaderSource {
public:
    LogHeaderValues logHeaderValues() const override { return values; }
    LogHeaderValues values;
};

struct LogFileTest : ::testing::Test {
    LogFileTest() { config.ProductVersion = "2.3.4"; }

    QString folder() const { return env.services.paths.appData + "/KelstromLabs/"; }
    QString path(int index) const
    {
        static const char* const names[] = {"Vexa.log", "Vexa.log2", "Vexa.log3", "Vexa.log4"};
        return folder() + names[index];
    }
    static QByteArray read(const QString& p) { return readFile(p); }
    static void write(const QString& p, const QByteArray& bytes) { writeFile(p, bytes); }
    // The four files as they are now, "<missing>" for a missing one.
    std::vector<QByteArray> files() const { return {read(path(0)), read(path(1)), read(path(2)), read(path(3))}; }

    TestEnvironment env;
    CConfiguration config {env.services, log};
    CLogFile log {env.services, config};
};

void expectFiles(const std::vector<QByteArray>& actual, const std::vector<QByteArray>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "file " << i;
}

const QByteArray missing = "<missing>";

struct StartCase {
    const char* name;
    std::map<int, QByteArray> before;
    std::vector<QByteArray> after; // after start and one line "first" at 10:00:00.000
};

struct LogStartTest : LogFileTest, ::testing::WithParamInterface<StartCase> {};

TEST_P(LogStartTest, StartPicksUpOrMovesTheFilesOfTheLastRun)
{
    for (const auto& [index, bytes] : GetParam().before)
        write(path(index), bytes);
    log.open();
    EXPECT_EQ(log.state(), CLogFile::Open);
    log.Log("first");
    expectFiles(files(), GetParam().after);
}

const QByteArray freshFile = header("10:00:00 15/06/2026") + "10:00:00.000,first\n";
// Today's file as a start leaves it when it took a file a stop left without its header: the header
// went into that file, and the bytes it replaced are told.
QByteArray headerWrittenInto(int replaced)
{
    const QByteArray told = replaced == 0 ? QByteArray()
                                          : "10:00:00.000,WARNING: CLogFile: 1 torn line at the end of today's file (the "
                                            "program stopped, or the power failed, before its header was written) was "
                                            "cut back: the "
                                                + QByteArray::number(replaced) + " bytes the file held were replaced by its header\n";
    return header("10:00:00 15/06/2026") + told + "10:00:00.000,first\n";
}

INSTANTIATE_TEST_SUITE_P(Files, LogStartTest, ::testing::Values(
    StartCase {"noFiles", {}, {freshFile, missing, missing, missing}},
    StartCase {"todaysFile", {{0, todaysOld}}, {todaysOld + "10:00:00.000,first\n", missing, missing, missing}},
    StartCase {"yesterdaysFile", {{0, yesterdays}}, {freshFile, yesterdays, missing, missing}},
    // A stop as the file began, before its header was whole: the file is today's, the older files stay,
    // and none of them is pushed out. Nineteen bytes are a piece of the date line.
    StartCase {"emptyFile", {{0, ""}, {1, yesterdays}, {2, olderA}, {3, olderB}},
               {headerWrittenInto(0), yesterdays, olderA, olderB}},
    StartCase {"pieceOfTheDateLine", {{0, "10:00:00 15/06/2026"}, {1, yesterdays}, {2, olderA}, {3, olderB}},
               {headerWrittenInto(19), yesterdays, olderA, olderB}},
    StartCase {"oneByteOfTheDateLine", {{0, "0"}, {1, yesterdays}, {2, olderA}, {3, olderB}},
               {headerWrittenInto(1), yesterdays, olderA, olderB}},
    StartCase {"zeroBytesOnly", {{0, QByteArray(5000, '\0')}, {1, yesterdays}, {2, olderA}, {3, olderB}},
               {headerWrittenInto(5000), yesterdays, olderA, olderB}},
    StartCase {"pieceThenZeroBytes", {{0, "10:00:00 15/0" + QByteArray(200, '\0')}, {1, yesterdays}, {2, olderA}, {3, olderB}},
               {headerWrittenInto(213), yesterdays, olderA, olderB}},
    // Anything else without a date line is not a file the program began: it moves on like an old one.
    StartCase {"otherTextWithoutDateLine", {{0, "10:00:00 15-06\n"}, {1, yesterdays}},
               {freshFile, "10:00:00 15-06\n", yesterdays, missing}},
    StartCase {"lettersInTheShapeOfTheDateLine", {{0, "ab:cd:ef gh/ij/klmn"}, {1, yesterdays}},
               {freshFile, "ab:cd:ef gh/ij/klmn", yesterdays, missing}},
    StartCase {"longerThanADateLineWithoutOne", {{0, "notes of the lab, no log\n"}},
               {freshFile, "notes of the lab, no log\n", missing, missing}},
    StartCase {"allFourFiles", {{0, yesterdays}, {1, olderA}, {2, olderB}, {3, olderC}},
               {freshFile, yesterdays, olderA, olderB}},
    // Today's file missing while older ones are there: they still move one name back.
    StartCase {"olderFilesOnly", {{1, olderA}, {2, olderB}}, {freshFile, missing, olderA, olderB}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFileTest, StartCreatesTheFolderWithItsMissingParents)
{
    ASSERT_FALSE(QFileInfo::exists(env.services.paths.appData));
    log.open();
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_EQ(log.logFilePath(0), path(0));
    EXPECT_EQ(log.logFilePath(3), path(3));
    EXPECT_EQ(read(path(0)), header("10:00:00 15/06/2026"));
}

TEST_F(LogFileTest, FirstLineAfterMidnightMovesTheChainAndDeletesTheOldest)
{
    write(path(0), todaysOld);
    write(path(1), olderA);
    write(path(2), olderB);
    write(path(3), olderC);
    env.clock.setLocal(2026, 6, 15, 23, 59, 58, 0);
    log.open();
    env.clock.setLocal(2026, 6, 15, 23, 59, 59, 900);
    log.Log("before midnight");
    const QByteArray lastDay = todaysOld + "23:59:59.900,before midnight\n";
    // The clock passing midnight alone changes nothing; the next line does.
    env.clock.setLocal(2026, 6, 16, 0, 0, 0, 100);
    expectFiles(files(), {lastDay, olderA, olderB, olderC});
    log.Log("after midnight");
    expectFiles(files(), {header("00:00:00 16/06/2026") + "00:00:00.100,after midnight\n", lastDay, olderA, olderB});
    EXPECT_EQ(log.logFileDate().day, 16);
}

TEST_F(LogFileTest, LineHasTheStampAndLineBreaksAsBlanks)
{
    log.open();
    const struct {
        int hour, minute, second, ms;
        const char* text;
        const char* line;
    } cases[] = {
        {10, 0, 0, 0, "plain", "10:00:00.000,plain\n"},
        {9, 5, 3, 7, "a\r\nb", "09:05:03.007,a  b\n"},
        {23, 59, 59, 999, "\ntrailing\r", "23:59:59.999, trailing \n"},
        {0, 0, 0, 0, "", "00:00:00.000,\n"},
        {12, 30, 0, 50, "Temp 25 \xc2\xb0" "C", "12:30:00.050,Temp 25 \xc2\xb0" "C\n"},
    };
    QByteArray expected = header("10:00:00 15/06/2026");
    for (const auto& c : cases) {
        env.clock.setLocal(2026, 6, 15, c.hour, c.minute, c.second, c.ms);
        log.Log(c.text);
        expected += c.line;
    }
    // The wide-string form writes UTF-8 and breaks lines the same way.
    log.Log(QString::fromUtf16(u"wide \u00e9\u4e2d\nend"));
    expected += "12:30:00.050,wide \xc3\xa9\xe4\xb8\xad end\n";
    EXPECT_EQ(read(path(0)).toStdString(), expected.toStdString());
}

TEST_F(LogFileTest, LongTextIsCutToTheLineBufferOnACharacterBoundary)
{
    log.open();
    const QByteArray longest(3985, 'x');
    const struct {
        QByteArray text;
        QByteArray written;
    } cases[] = {
        {longest, longest},
        {longest + "y", longest},
        {QByteArray(100000, 'z'), QByteArray(3985, 'z')},
        // A two-byte character that would end one byte past the limit is left out whole.
        {QByteArray(3984, 'a') + "\xc3\xa9", QByteArray(3984, 'a')},
        {QByteArray(3983, 'a') + "\xc3\xa9", QByteArray(3983, 'a') + "\xc3\xa9"},
    };
    LogCapture capture(log);
    QByteArray expected = header("10:00:00 15/06/2026");
    for (const auto& c : cases) {
        log.Log(c.text.constData());
        expected += "10:00:00.000," + c.written + "\n";
        EXPECT_EQ(lastOf(capture.lines).toUtf8(), c.written);
    }
    EXPECT_EQ(read(path(0)), expected);
}

TEST_F(LogFileTest, HexLinePrintsReportBytesWithoutReadingPastTheBuffer)
{
    // Each buffer is exactly as long as the count says (65 for count 0), so a read past it shows
    // under the address sanitizer.
    auto report = [](std::initializer_list<int> head, size_t size) {
        std::vector<unsigned char> r(size, 0);
        size_t i = 0;
        for (int b : head)
            r[i++] = static_cast<unsigned char>(b);
        return r;
    };
    std::vector<unsigned char> tenBytes = report({0, 5, 1, 2, 3, 4, 5, 6, 7, 0x9A}, 65);
    std::vector<unsigned char> full64(64, 0xAB);
    std::vector<unsigned char> full65(65, 0x11);
    const std::string longName(120, 'n');
    const struct {
        std::vector<unsigned char> bytes;
        const char* name;
        int count;
        QString text;
    } cases[] = {
        {tenBytes, "In", 65, "In: 00 05 01 02 03 04 05 06 07 9A"},
        {tenBytes, "Out", 0, "Out: 00 05 01 02 03 04 05 06 07 9A"},
        {report({0, 5, 1, 0, 0}, 5), "In", 5, "In: 00 05 01 00 00"},
        {report({}, 65), "In", 65, "In: 00"},
        {report({0x10}, 1), "X", 1, "X: 10"},
        {full64, "Out", 64, "Out:" + QString(" AB").repeated(64)},
        {full65, "In", 200, "In:" + QString(" 11").repeated(65)},
        {report({0x42}, 1), "In", -1, "In:"},
        {report({0x42}, 1), nullptr, 1, ": 42"},
        {report({0x42}, 1), longName.c_str(), 1, QString(97, 'n') + ": 42"},
    };
    LogCapture capture(log);
    for (const auto& c : cases) {
        log.LogHex(c.bytes.data(), c.name, c.count);
        EXPECT_EQ(lastOf(capture.lines), c.text);
    }
}

TEST_F(LogFileTest, HeaderShowsTheSettingsAndTheSourceValuesWithinItsLimit)
{
    config.InstanceName = "";
    config.HPLCType = "Agilent ChemStation";
    config.ChemInstance = "2";
    config.DecimalSeparator = ",";
    config.UsbDevice = "hidraw3";
    FixedHeaderSource source;
    source.values.SerialNumber = "ZK-0042";
    source.values.firmwareMajor = 3;
    source.values.firmwareMinor = 14;
    source.values.screenFirmwareMajor = 1;
    source.values.screenFirmwareMinor = 2;
    source.values.bCommunicating = true;
    source.values.bOnePumpSystem = true;
    source.values.currentSequenceName = QString::fromUtf16(u"Night \u00e9");
    source.values.currentMethodName = "Amino";
    log.setHeaderSource(&source);
    EXPECT_EQ(log.WriteLogHeader().toStdString(), "10:00:00 15/06/2026\n"
                                                  "VexaZKV, instance 1\n"
                                                  "Version: 2.3.4\n"
                                                  "Instrument S/N: ZK-0042\n"
                                                  "FW version: 3.14\n"
                                                  "Screen FW version: 1.2\n"
                                                  "One pump system: true\n"
                                                  "OS version: N/A\n"
                                                  "Connection type: 3; USB Device: hidraw3\n"
                                                  "Instrument Instance: \n"
                                                  "HPLC Type: Agilent ChemStation; ChemInstance: 2\n"
                                                  "Decimal separator: ,\n"
                                                  "Current Sequence: Night \xc3\xa9\n"
                                                  "Current Method:   Amino\n"
                                                  "\n");
    source.values.bOnePumpSystem = false;
    config.ConnectionType = 1;
    const QByteArray h = log.WriteLogHeader();
    EXPECT_TRUE(h.contains("\nOne pump system: false\n"));
    EXPECT_TRUE(h.contains("\nConnection type: 1; unknown\n"));

    // Very long names are shortened so that the block stays within its buffer, every line kept.
    source.values.currentSequenceName = QString(600, QChar(0x4e2d));
    source.values.currentMethodName = QString(700, 'M');
    config.HPLCType = QString(300, 'H');
    config.InstanceName = QString(300, 'I');
    const QByteArray longHeader = log.WriteLogHeader();
    EXPECT_LE(longHeader.size(), 1998);
    EXPECT_EQ(longHeader.count('\n'), 15);
    EXPECT_TRUE(longHeader.endsWith("\n\n"));
    EXPECT_TRUE(longHeader.startsWith("10:00:00 15/06/2026\nVexaZKV, instance III"));
    EXPECT_TRUE(QString::fromUtf8(longHeader).toUtf8() == longHeader) << "a character was split";
}

TEST_F(LogFileTest, HeaderVersionFallsBackToTheBuiltInVersion)
{
    config.ProductVersion.clear();
    EXPECT_TRUE(log.WriteLogHeader().contains(QByteArray("\nVersion: ") + VersionInfo::productVersion + "\n"));
}

TEST_F(LogFileTest, ReadLogFileDateReadsTheFirstLineFields)
{
    const struct {
        QByteArray content;
        int hour, minute, day, month, year;
    } cases[] = {
        {"13:45:12 01/12/2026\nrest", 13, 45, 1, 12, 2026},
        {"07:05:00 31/01/1999\n", 7, 5, 31, 1, 1999},
        {"07:05:00 31/01/1999", 0, 0, 0, 0, 0},      // 19 bytes: undated
        {"", 0, 0, 0, 0, 0},
        {"xx:yy:zz aa/bb/cccc\n", 0, 0, 0, 0, 0},
        {"1x:2 :00 3-/4./20x6\n", 1, 2, 3, 4, 20},
    };
    const QString p = env.root() + "/date.log";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        write(p, c.content);
        const LocalDateTime d = log.ReadLogFileDate(p);
        EXPECT_EQ(d.hour, c.hour);
        EXPECT_EQ(d.minute, c.minute);
        EXPECT_EQ(d.second, 0);
        EXPECT_EQ(d.day, c.day);
        EXPECT_EQ(d.month, c.month);
        EXPECT_EQ(d.year, c.year);
    }
    EXPECT_EQ(log.ReadLogFileDate(env.root() + "/none.log").day, 0);
}

TEST_F(LogFileTest, UnreadableFileCountsAsUndatedWithOneWarning)
{
    // A folder where today's file should be cannot be read as a file.
    QDir().mkpath(path(0) + "/in-the-way");
    LogCapture capture(log);
    log.open();
    EXPECT_EQ(log.state(), CLogFile::Open);
    EXPECT_TRUE(QFileInfo(path(1)).isDir()) << "the unreadable entry moves on like an undated file";
    const QString warning = "WARNING: CLogFile::ReadLogFileDate: Can't open LogFile for reading: " + path(0);
    ASSERT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines[0].startsWith(warning)) << capture.lines[0].toStdString();
    EXPECT_TRUE(capture.lines[0].endsWith("The file is taken as undated."));
    EXPECT_TRUE(read(path(0)).startsWith(header("10:00:00 15/06/2026") + "10:00:00.000," + warning.toUtf8()));

    // The same trouble later (the log sender reading the older files) gives no second warning.
    EXPECT_EQ(log.ReadLogFileDate(path(1)).day, 0);
    EXPECT_EQ(capture.lines.size(), 1);
}

// A file under today's name that the user may not read counts as undated as well, and the warning gives
// the system's reason. A user who may read every file (root) cannot show it.
TEST_F(LogFileTest, AFileTheUserMayNotReadIsTakenAsUndatedWithTheSystemsReason)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    write(path(0), todaysOld);
    ASSERT_EQ(::chmod(QFile::encodeName(path(0)).constData(), 0), 0);
    if (::access(QFile::encodeName(path(0)).constData(), R_OK) == 0)
        GTEST_SKIP() << "this user may read every file";
    LogCapture capture(log);
    log.open();
    ASSERT_FALSE(capture.lines.isEmpty());
    EXPECT_EQ(capture.lines[0], "WARNING: CLogFile::ReadLogFileDate: Can't open LogFile for reading: " + path(0)
                                    + " (Permission denied). The file is taken as undated.");
}

// The first instrument search and the settings' complaints come before the log opens: their lines wait
// in memory and follow the header with their own times. After the log closes, lines are dropped.
TEST_F(LogFileTest, LinesBeforeOpenFollowTheHeaderAndLinesAfterCloseAreDropped)
{
    LogCapture capture(log);
    env.clock.setLocal(2026, 6, 15, 9, 59, 58, 500);
    log.Log("too early");
    env.clock.setLocal(2026, 6, 15, 9, 59, 59, 0);
    log.LogHex(reinterpret_cast<const unsigned char*>("\x01\x02"), "In", 2);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    env.clock.setLocal(2026, 6, 15, 10, 0, 0);
    log.open();
    log.Log("kept");
    log.close();
    env.clock.advanceSeconds(3600);
    log.Log("too late");
    EXPECT_EQ(log.state(), CLogFile::Closed);
    EXPECT_EQ(capture.lines, QStringList({"too early", "In: 01 02", "kept", "too late"}));
    expectFiles(files(), {header("10:00:00 15/06/2026") + "09:59:58.500,too early\n09:59:59.000,In: 01 02\n"
                              "10:00:00.000,kept\n",
                          missing, missing, missing});

    // Opened again, the log writes on; what came while it was closed stays dropped.
    log.open();
    log.Log("again");
    EXPECT_TRUE(read(path(0)).endsWith("10:00:00.000,kept\n11:00:00.000,again\n"));
}

TEST_F(LogFileTest, LinesBeforeOpenFollowTheEndOfTodaysFile)
{
    write(path(0), todaysOld);
    env.clock.setLocal(2026, 6, 15, 9, 59, 59, 250);
    log.Log("early");
    env.clock.setLocal(2026, 6, 15, 10, 0, 0);
    log.open();
    log.Log("first");
    expectFiles(files(), {todaysOld + "09:59:59.250,early\n10:00:00.000,first\n", missing, missing, missing});
}

TEST_F(LogFileTest, AThousandLinesBeforeOpenAreKeptAndTheOthersCounted)
{
    for (int i = 1; i <= 1003; ++i)
        log.Log(QString("early %1").arg(i));
    log.open();
    const QList<QByteArray> lines = read(path(0)).mid(header("10:00:00 15/06/2026").size()).split('\n');
    ASSERT_EQ(lines.size(), 1002) << "1000 lines, the count and the end of the last line";
    EXPECT_EQ(lines[0], "10:00:00.000,early 1");
    EXPECT_EQ(lines[999], "10:00:00.000,early 1000");
    EXPECT_EQ(lines[1000], "10:00:00.000,WARNING: CLogFile: 3 more lines written before the log opened were dropped");
    EXPECT_EQ(lines[1001], "");
}

TEST_F(LogFileTest, SuspendDropsLinesAndReopenAppendsToTheSameFile)
{
    log.open();
    log.Log("before");
    log.suspend();
    EXPECT_EQ(log.state(), CLogFile::Suspended);
    log.Log("while copying");
    log.LogHex(reinterpret_cast<const unsigned char*>("\x01"), "In", 1);
    // The file is closed, so it can be copied whole.
    const QByteArray copied = read(path(0));
    log.reopen();
    EXPECT_EQ(log.state(), CLogFile::Open);
    log.Log("after");
    const QByteArray head = header("10:00:00 15/06/2026");
    EXPECT_EQ(copied, head + "10:00:00.000,before\n");
    expectFiles(files(), {head + "10:00:00.000,before\n10:00:00.000,after\n", missing, missing, missing});
}

// Today's file gone while the log was suspended for a copy: the reopen makes no file without its
// header, and a minute later the retry begins a new one that says how many lines were lost.
TEST_F(LogFileTest, AFileGoneWhileSuspendedIsNotMadeAgainWithoutItsHeader)
{
    log.open();
    log.Log("before");
    log.suspend();
    ASSERT_TRUE(QFile::remove(path(0)));
    log.reopen();
    EXPECT_EQ(log.state(), CLogFile::Closed);
    EXPECT_FALSE(QFileInfo::exists(path(0)));
    log.Log("lost");
    EXPECT_FALSE(QFileInfo::exists(path(0)));
    env.clock.setLocal(2026, 6, 15, 10, 1, 0);
    log.Log("after");
    EXPECT_EQ(log.state(), CLogFile::Open);
    EXPECT_EQ(read(path(0)).toStdString(),
              (header("10:01:00 15/06/2026") + "10:01:00.000,WARNING: CLogFile: 1 line could not be written (No such "
                                               "file or directory)\n10:01:00.000,after\n").toStdString());
}

// Lines always go at the end of today's file, also when something else has shortened it meanwhile
// (the operator emptying it to save room): no gap of zero bytes opens before the next line.
TEST_F(LogFileTest, ANewLineGoesAtTheEndOfAFileThatWasShortenedWhileOpen)
{
    log.open();
    log.Log("before");
    ASSERT_TRUE(QFile::resize(path(0), 0));
    log.Log("after");
    EXPECT_EQ(read(path(0)).toStdString(), "10:00:00.000,after\n");
}

TEST_F(LogFileTest, RolloverWhileSuspendedOpensTheNewFileOnceOnly)
{
    env.clock.setLocal(2026, 6, 15, 23, 59, 0);
    log.open();
    log.suspend();
    env.clock.setLocal(2026, 6, 16, 0, 0, 5);
    log.Log("new day while copying");
    EXPECT_EQ(log.state(), CLogFile::Open);
    log.reopen();
    log.Log("after the copy");
    expectFiles(files(), {header("00:00:05 16/06/2026") + "00:00:05.000,new day while copying\n00:00:05.000,after the copy\n",
                          header("23:59:00 15/06/2026"), missing, missing});
}

// Puts a plain file where the log folder should be, so that nothing can be created in it, and back.
struct BlockedFolder {
    explicit BlockedFolder(const QString& folder) : folder(folder.chopped(1)), aside(this->folder + ".aside") {}
    void block()
    {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (QFileInfo::exists(folder)) {
            ASSERT_TRUE(QDir().rename(folder, aside));
        }
        QFile f(folder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void unblock()
    {
        ASSERT_TRUE(QFile::remove(folder));
        if (QFileInfo::exists(aside)) {
            ASSERT_TRUE(QDir().rename(aside, folder));
        }
    }
    QString folder;
    QString aside;
};

TEST_F(LogFileTest, FailedRolloverIsRetriedOnceAMinuteUntilTheFileCanBeWritten)
{
    BlockedFolder blocked(folder());
    env.clock.setLocal(2026, 6, 15, 23, 0, 0);
    log.open();
    log.Log("last of the day");
    blocked.block();
    env.clock.setLocal(2026, 6, 16, 0, 0, 10);
    log.Log("lost: cannot create");
    EXPECT_EQ(log.state(), CLogFile::Closed);
    blocked.unblock();
    env.clock.setLocal(2026, 6, 16, 0, 1, 9, 999);
    log.Log("lost: within the minute");
    EXPECT_EQ(log.state(), CLogFile::Closed);
    env.clock.setLocal(2026, 6, 16, 0, 1, 10);
    log.Log("written again");
    EXPECT_EQ(log.state(), CLogFile::Open);
    // The two lines written while no file could be made are counted in the first line that goes in.
    expectFiles(files(), {header("00:01:10 16/06/2026")
                              + "00:01:10.000,WARNING: CLogFile: 2 lines could not be written (Not a directory)\n"
                                "00:01:10.000,written again\n",
                          header("23:00:00 15/06/2026") + "23:00:00.000,last of the day\n", missing, missing});
}

TEST_F(LogFileTest, FailedStartIsRetriedAtOnceWhenTheDayChanges)
{
    BlockedFolder blocked(folder());
    blocked.block();
    env.clock.setLocal(2026, 6, 15, 23, 59, 50);
    log.open();
    EXPECT_EQ(log.state(), CLogFile::Closed);
    log.Log("lost");
    blocked.unblock();
    env.clock.setLocal(2026, 6, 16, 0, 0, 1);
    log.Log("new day");
    EXPECT_EQ(log.state(), CLogFile::Open);
    expectFiles(files(), {header("00:00:01 16/06/2026")
                              + "00:00:01.000,WARNING: CLogFile: 1 line could not be written (Not a directory)\n"
                                "00:00:01.000,new day\n",
                          missing, missing, missing});
}

TEST_F(LogFileTest, RetriesOnOneDayMoveTheOlderFilesOnlyOnce)
{
    write(path(1), olderA);
    write(path(2), olderB);
    write(path(3), olderC);
    // A link to nowhere under today's name: no file to move, yet nothing can be created there, and the
    // link is never followed.
    ASSERT_TRUE(QFile::link(env.root() + "/nowhere", path(0)));
    log.open();
    EXPECT_EQ(log.state(), CLogFile::Closed);
    expectFiles(files(), {missing, missing, olderA, olderB});
    for (int minute = 1; minute <= 3; ++minute) {
        env.clock.setLocal(2026, 6, 15, 10, minute, 0);
        log.Log("lost");
        EXPECT_EQ(log.state(), CLogFile::Closed);
    }
    expectFiles(files(), {missing, missing, olderA, olderB});
    ASSERT_TRUE(QFile::remove(path(0)));
    env.clock.setLocal(2026, 6, 15, 10, 4, 0);
    log.Log("back");
    expectFiles(files(), {header("10:04:00 15/06/2026")
                              + "10:04:00.000,WARNING: CLogFile: 3 lines could not be written (it is a symbolic link, "
                                "which is not followed)\n"
                                "10:04:00.000,back\n",
                          missing, olderA, olderB});
}

TEST_F(LogFileTest, FileThatCannotBeMovedAwayIsKeptWhole)
{
    // Folders that are not empty under the three older names: nothing can move.
    for (int i = 1; i < 4; ++i)
        QDir().mkpath(path(i) + "/kept");
    write(path(0), yesterdays);
    log.open();
    EXPECT_EQ(log.state(), CLogFile::Closed);
    env.clock.advanceSeconds(60);
    log.Log("lost");
    EXPECT_EQ(read(path(0)), yesterdays);
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(QFileInfo::exists(path(i) + "/kept"));
}

TEST_F(LogFileTest, TodaysFileThatCannotMoveLeavesTheOlderFilesWhereTheyAre)
{
    write(path(0), yesterdays);
    write(path(1), olderA);
    write(path(2), olderB);
    write(path(3), olderC);
    std::vector<QByteArray> afterTheOneMove;
    {
        RefusedRename refused(path(0));
        log.open();
        EXPECT_EQ(log.state(), CLogFile::Closed);
        // The chain moved back once; yesterday's file stayed under today's name and is kept whole.
        afterTheOneMove = {yesterdays, missing, olderA, olderB};
        expectFiles(files(), afterTheOneMove);
        for (int minute = 1; minute <= 3; ++minute) {
            SCOPED_TRACE(minute);
            env.clock.setLocal(2026, 6, 15, 10, minute, 0);
            log.Log("lost");
            EXPECT_EQ(log.state(), CLogFile::Closed);
            expectFiles(files(), afterTheOneMove);
        }
    }
    // Once the file can move, the next retry moves it into the second name and starts today's file.
    env.clock.setLocal(2026, 6, 15, 10, 4, 0);
    log.Log("back");
    EXPECT_EQ(log.state(), CLogFile::Open);
    expectFiles(files(), {header("10:04:00 15/06/2026")
                              + "10:04:00.000,WARNING: CLogFile: 3 lines could not be written (File exists)\n"
                                "10:04:00.000,back\n",
                          yesterdays, olderA, olderB});
}

TEST_F(LogFileTest, AReopenThatFailsIsRetriedAMinuteLater)
{
    log.open();
    log.Log("before");
    log.suspend();
    // While the file is away for the copy, something else stands under its name.
    const QString aside = env.root() + "/aside.log";
    ASSERT_TRUE(QFile::rename(path(0), aside));
    ASSERT_TRUE(QDir().mkpath(path(0)));
    log.reopen();
    EXPECT_EQ(log.state(), CLogFile::Closed);
    env.clock.setLocal(2026, 6, 15, 10, 0, 59, 999);
    log.Log("lost: within the minute");
    EXPECT_EQ(log.state(), CLogFile::Closed);

    ASSERT_TRUE(QDir().rmdir(path(0)));
    ASSERT_TRUE(QFile::rename(aside, path(0)));
    env.clock.setLocal(2026, 6, 15, 10, 1, 0);
    log.Log("after");
    EXPECT_EQ(log.state(), CLogFile::Open);
    expectFiles(files(), {header("10:00:00 15/06/2026") + "10:00:00.000,before\n"
                              "10:01:00.000,WARNING: CLogFile: 1 line could not be written (it is not a regular file)\n"
                              "10:01:00.000,after\n",
                          missing, missing, missing});
}

TEST_F(LogFileTest, TheFolderAndTheFilesArePrivateToTheUser)
{
    ScopedUmask desktopDefaults;
    log.open();
    log.Log("first");
    EXPECT_EQ(fileMode(env.services.paths.appData), 0700) << "a missing parent too";
    EXPECT_EQ(fileMode(env.services.paths.appData + "/KelstromLabs"), 0700);
    EXPECT_EQ(fileMode(path(0)), 0600);
    env.clock.setLocal(2026, 6, 16, 8, 0, 0);
    log.Log("next day");
    EXPECT_EQ(fileMode(path(0)), 0600);
    EXPECT_EQ(fileMode(path(1)), 0600);
}


TEST_F(LogFileTest, TheFoldersItMakesAreFlushedIntoTheFolderAboveFromTheTopDown)
{
    FolderFlushes disk;
    env.services.fileWriter = &disk;
    log.open();
    EXPECT_EQ(disk.flushed, QStringList({env.root(), env.services.paths.appData}));
    EXPECT_EQ(log.state(), CLogFile::Open);
}

// Another user who made the data folder, or can write it, would read the operator's log, write into it
// or swap its files: nothing is written there, and the lines are counted as lost with the reason.
TEST_F(LogFileTest, NothingIsWrittenInAFolderThatIsNotTheUsersAlone)
{
    const QString data = env.services.paths.appData;
    const struct {
        const char* name;
        const char* loose; // the folder others can write
    } cases[] = {
        {"the data folder", ""},
        {"its KelstromLabs folder", "/KelstromLabs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data).removeRecursively();
        const QString loose = data + c.loose;
        ASSERT_TRUE(QDir().mkpath(loose));
        ASSERT_EQ(::chmod(QFile::encodeName(loose).constData(), 0777), 0);
        CLogFile refused {env.services, config};
        refused.open();
        refused.Log("a line for the co-user");
        EXPECT_EQ(refused.state(), CLogFile::Closed);
        EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList(*c.loose ? QStringList {"KelstromLabs"} : QStringList {}));
        EXPECT_EQ(QDir(data + "/KelstromLabs").entryList(QDir::Files | QDir::Hidden), QStringList {});

        // Once the folder is the user's alone again, the first line says how many were lost and why.
        ASSERT_EQ(::chmod(QFile::encodeName(loose).constData(), 0700), 0);
        env.clock.advanceSeconds(60);
        refused.Log("back");
        EXPECT_EQ(refused.state(), CLogFile::Open);
        EXPECT_EQ(read(path(0)).toStdString(),
                  (header("10:01:00 15/06/2026") + "10:01:00.000,WARNING: CLogFile: 1 line could not be written (every "
                                                   "user can write to the folder " + QFile::encodeName(loose)
                   + " (mode 0777))\n10:01:00.000,back\n").toStdString());
        env.clock.setLocal(2026, 6, 15, 10, 0, 0);
    }
}

TEST_F(LogFileTest, TodaysFileIsWrittenOnlyWhenItIsTheUsersOwnAndNeverThroughALink)
{
    // The user's own link under today's name: its target is never read or written, and the link moves
    // back like a file that cannot be read.
    const QString target = env.root() + "/elsewhere.txt";
    write(target, todaysOld);
    QDir().mkpath(folder());
    ASSERT_TRUE(QFile::link(target, path(0)));
    log.open();
    log.Log("first");
    EXPECT_EQ(read(target), todaysOld);
    EXPECT_TRUE(QFileInfo(path(1)).isSymLink());
    EXPECT_EQ(read(path(0)).toStdString(),
              (header("10:00:00 15/06/2026") + "10:00:00.000,WARNING: CLogFile::ReadLogFileDate: Can't open LogFile "
                                               "for reading: " + QFile::encodeName(path(0)) + " (it is a symbolic link, "
                                               "which is not followed). The file is taken as undated.\n"
                                               "10:00:00.000,first\n").toStdString());

    // Another user's file of today in the user's folder is not written to.
    if (!canGiveLinksAway())
        GTEST_SKIP() << "only root can give a file away";
    log.close();
    QDir(folder()).removeRecursively();
    write(path(0), todaysOld);
    ASSERT_EQ(::chown(QFile::encodeName(path(0)).constData(), StrangerUid, StrangerUid), 0);
    CLogFile foreign {env.services, config};
    foreign.open();
    foreign.Log("not for the other user");
    EXPECT_EQ(foreign.state(), CLogFile::Closed);
    EXPECT_EQ(read(path(0)), todaysOld);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList {"Vexa.log"});
}

// ---- a stop in the middle of a line, and files that cannot be opened at all ----

TEST_F(LogFileTest, ATornLastLineIsEndedBeforeTheFirstNewLine)
{
    const QByteArray ended = "10:00:00.000,WARNING: CLogFile: 1 torn line at the end of today's file (the program "
                             "stopped while writing it) was ended with a line feed\n";
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after; // after start and one line "first"
    } cases[] = {
        {"cut in the stamp", todaysOld + "08:00:02.1", todaysOld + "08:00:02.1\n" + ended + "10:00:00.000,first\n"},
        {"cut in the text", todaysOld + "08:00:02.100,Enqueued comm",
         todaysOld + "08:00:02.100,Enqueued comm\n" + ended + "10:00:00.000,first\n"},
        // A power cut leaves zero bytes where the last lines did not reach the disk: they are cut off
        // before the first new line, and told with the torn line.
        {"zero bytes after a whole line", todaysOld + QByteArray(9, '\0'),
         todaysOld + "10:00:00.000,WARNING: CLogFile: 1 torn line at the end of today's file (the program stopped "
                     "while writing it, or the power failed) was cut back by 9 zero bytes\n10:00:00.000,first\n"},
        {"one zero byte", todaysOld + QByteArray(1, '\0'),
         todaysOld + "10:00:00.000,WARNING: CLogFile: 1 torn line at the end of today's file (the program stopped "
                     "while writing it, or the power failed) was cut back by 1 zero byte\n10:00:00.000,first\n"},
        {"zero bytes after a cut line, over more than one block", todaysOld + "08:00:02.1" + QByteArray(10000, '\0'),
         todaysOld + "08:00:02.1\n10:00:00.000,WARNING: CLogFile: 1 torn line at the end of today's file (the program "
                     "stopped while writing it, or the power failed) was cut back by 10000 zero bytes and ended with a "
                     "line feed\n10:00:00.000,first\n"},
        // Zero bytes inside the file are a line's own; only a run at the end is cut.
        {"zero bytes inside a whole line", todaysOld + "08:00:02.100,a" + QByteArray(3, '\0') + "b\n",
         todaysOld + "08:00:02.100,a" + QByteArray(3, '\0') + "b\n10:00:00.000,first\n"},
        {"whole", todaysOld, todaysOld + "10:00:00.000,first\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(path(0), c.before);
        CLogFile restarted {env.services, config};
        restarted.open();
        restarted.Log("first");
        restarted.close();
        EXPECT_EQ(read(path(0)).toStdString(), c.after.toStdString());
    }

    // A torn file of an earlier day moves back as it is; the new file does not hear of it.
    write(path(0), yesterdays + "09:30:02.1");
    log.open();
    log.Log("first");
    expectFiles(files(), {freshFile, yesterdays + "09:30:02.1", missing, missing});
}

TEST_F(LogFileTest, TodaysFileDeletedWhileOpenIsReplacedAtOnce)
{
    const QByteArray replaced = "10:00:05.000,WARNING: CLogFile: today's file " + QFile::encodeName(path(0))
                                + " was deleted while it was open; this new file takes its place\n";
    write(path(0), todaysOld);
    write(path(1), yesterdays);
    log.open();
    log.Log("before");
    ASSERT_TRUE(QFile::remove(path(0)));
    env.clock.setLocal(2026, 6, 15, 10, 0, 5);
    log.Log("after");
    // Today's files moved back when today's first file began: they stay.
    expectFiles(files(), {header("10:00:05 15/06/2026") + replaced + "10:00:05.000,after\n", yesterdays, missing,
                          missing});

    // With its folder: the folder is made again.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    log.Log("after the folder went");
    expectFiles(files(), {header("10:00:05 15/06/2026") + replaced + "10:00:05.000,after the folder went\n", missing,
                          missing, missing});
}

// A file a stop left without its header began today's moves: when it is deleted later that day, the
// file that takes its place moves nothing, as for today's file with its header.
TEST_F(LogFileTest, TodaysFileTakenWithoutItsHeaderAndDeletedLaterLeavesTheOlderFilesWhereTheyAre)
{
    const QByteArray replaced = "10:00:05.000,WARNING: CLogFile: today's file " + QFile::encodeName(path(0))
                                + " was deleted while it was open; this new file takes its place\n";
    const struct {
        const char* name;
        QByteArray headerless;
    } cases[] = {
        {"empty", ""},
        {"a piece of the date line", "10:00:00 15/06/2026"},
        {"zero bytes", QByteArray(300, '\0')},
        {"a piece, then zero bytes", "10:0" + QByteArray(30, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.clock.setLocal(2026, 6, 15, 10, 0, 0);
        write(path(0), c.headerless);
        write(path(1), yesterdays);
        write(path(2), olderA);
        write(path(3), olderB);
        CLogFile restarted {env.services, config};
        restarted.open();
        restarted.Log("before");
        ASSERT_TRUE(QFile::remove(path(0)));
        env.clock.setLocal(2026, 6, 15, 10, 0, 5);
        restarted.Log("after");
        restarted.close();
        expectFiles(files(), {header("10:00:05 15/06/2026") + replaced + "10:00:05.000,after\n", yesterdays, olderA,
                              olderB});
    }
}

// A named pipe under today's name must not hold the start: nothing waits on it, it is taken as undated
// and moves back like any undated file, and a new file takes its place. It may stand there before the
// start looks at the name, or be put there between that look and the open (the date's file replaced).
TEST_F(LogFileTest, APipeUnderTodaysNameDoesNotHoldTheStart)
{
    // Puts the pipe under the name just before the first open of today's file for reading.
    struct PipeAfterTheLook : FolderFlushes {
        QByteArray name;
        int openFile(int folder, const QByteArray& path, int flags, mode_t mode) override
        {
            if (!name.isEmpty() && path == name && !(flags & O_CREAT)) {
                ::unlink(name.constData());
                EXPECT_EQ(::mkfifo(name.constData(), 0600), 0);
                name.clear();
            }
            return FolderFlushes::openFile(folder, path, flags, mode);
        }
    } disk;
    env.services.fileWriter = &disk;
    for (const bool afterTheLook : {false, true}) {
        SCOPED_TRACE(afterTheLook ? "put there after the look" : "there before the look");
        ASSERT_TRUE(QDir().mkpath(folder()));
        for (int i = 0; i < 4; ++i)
            QFile::remove(path(i));
        if (afterTheLook) {
            write(path(0), todaysOld);
            disk.name = QFile::encodeName(path(0));
        } else {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path(0)).constData(), 0600), 0);
        }
        write(path(1), yesterdays);
        CLogFile started {env.services, config};
        {
            OpenWatchdog watchdog;
            started.open();
            started.Log("first");
        }
        EXPECT_TRUE(disk.name.isEmpty()) << "the pipe was put there";
        EXPECT_EQ(started.state(), CLogFile::Open);
        struct stat moved {};
        ASSERT_EQ(::lstat(QFile::encodeName(path(1)).constData(), &moved), 0);
        EXPECT_TRUE(S_ISFIFO(moved.st_mode));
        EXPECT_EQ(read(path(2)), yesterdays);
        EXPECT_EQ(read(path(0)).toStdString(),
                  (header("10:00:00 15/06/2026") + "10:00:00.000,WARNING: CLogFile::ReadLogFileDate: Can't open LogFile "
                                                   "for reading: " + QFile::encodeName(path(0)) + " (it is not a regular "
                                                   "file). The file is taken as undated.\n10:00:00.000,first\n")
                      .toStdString());
        started.close();
    }
    env.services.fileWriter = nullptr;
}

TEST_F(LogFileTest, LinesWhileNoFileCanBeOpenedAreCountedAndTheChainMovesOnceTheFolderCanBeWritten)
{
    write(path(0), todaysOld);
    write(path(1), olderA);
    write(path(2), olderB);
    write(path(3), olderC);
    BlockedFolder blocked(folder());
    env.clock.setLocal(2026, 6, 15, 23, 0, 0);
    log.open();
    log.Log("last of the day");
    // At the change of day the folder cannot be written: nothing moves, no file can be made.
    blocked.block();
    env.clock.setLocal(2026, 6, 16, 0, 0, 10);
    for (int i = 0; i < 5; ++i)
        log.Log("lost");
    EXPECT_EQ(log.state(), CLogFile::Closed);
    blocked.unblock();
    env.clock.setLocal(2026, 6, 16, 0, 1, 10);
    log.Log("back");
    EXPECT_EQ(log.state(), CLogFile::Open);
    expectFiles(files(), {header("00:01:10 16/06/2026")
                              + "00:01:10.000,WARNING: CLogFile: 5 lines could not be written (Not a directory)\n"
                                "00:01:10.000,back\n",
                          todaysOld + "23:00:00.000,last of the day\n", olderA, olderB});
}

// ---- a full disk: no line is torn, and the first line that fits again says how many were lost ----

struct FullDiskLogTest : LogFileTest {
    FullDiskLogTest() { env.services.fileWriter = &disk; }
    FullDisk disk;
};

TEST_F(FullDiskLogTest, ALineThatDoesNotFitIsLeftOutWholeAndTheNextOneCountsTheLost)
{
    const std::vector<unsigned char> report(65, 0xAB);
    const struct {
        qint64 room; // bytes free when the disk fills
        int lost;    // lines written meanwhile
        const char* count;
    } cases[] = {
        {0, 1, "1 line could not be written"},
        {1, 3, "3 lines could not be written"},
        {13, 2, "2 lines could not be written"},
        {60, 3, "3 lines could not be written"},
    };
    log.open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        log.Log("before");
        const QByteArray before = read(path(0));
        disk.room = c.room;
        // A hex line is longer than the room left, and so is every line after it with the count before it.
        log.LogHex(report.data(), "Out", 65);
        for (int i = 1; i < c.lost; ++i)
            log.Log(QString("lost %1").arg(i));
        EXPECT_EQ(read(path(0)), before) << "nothing of a line that does not fit is in the file";
        EXPECT_EQ(log.state(), CLogFile::Open);
        disk.room = -1;
        log.Log("back");
        EXPECT_EQ(read(path(0)).toStdString(),
                  (before + "10:00:00.000,WARNING: CLogFile: " + c.count + " (No space left on device)\n"
                   + "10:00:00.000,back\n").toStdString());
    }
}

// What was done to a torn file is told before any later line: when the disk has no room for it, the
// lines wait with it and are counted, and the first line that fits comes after it.
TEST_F(FullDiskLogTest, WhatWasDoneToATornFileIsToldBeforeTheFirstLineThatFits)
{
    write(path(0), todaysOld + "08:00:02.1");
    disk.room = 1; // the line end, not the notice
    log.open();
    log.Log("lost");
    EXPECT_EQ(read(path(0)), todaysOld + "08:00:02.1\n");
    disk.room = -1;
    log.Log("back");
    EXPECT_EQ(read(path(0)).toStdString(),
              (todaysOld + "08:00:02.1\n10:00:00.000,WARNING: CLogFile: 1 torn line at the end of today's file (the "
                           "program stopped while writing it) was ended with a line feed\n"
                           "10:00:00.000,WARNING: CLogFile: 1 line could not be written (No space left on device)\n"
                           "10:00:00.000,back\n").toStdString());
}

TEST_F(FullDiskLogTest, ANewDaysHeaderThatDoesNotFitIsWrittenWithTheFirstLineThatDoes)
{
    env.clock.setLocal(2026, 6, 15, 23, 59, 0);
    log.open();
    log.Log("last of the day");
    disk.room = 100; // less than the header block
    env.clock.setLocal(2026, 6, 16, 0, 0, 5);
    log.Log("first of the day");
    env.clock.setLocal(2026, 6, 16, 0, 3, 0);
    log.Log("still full");
    const QByteArray lastDay = header("23:59:00 15/06/2026") + "23:59:00.000,last of the day\n";
    expectFiles(files(), {"", lastDay, missing, missing});
    disk.room = -1;
    env.clock.setLocal(2026, 6, 16, 0, 10, 0);
    log.Log("room again");
    expectFiles(files(), {header("00:00:05 16/06/2026")
                              + "00:10:00.000,WARNING: CLogFile: 2 lines could not be written (No space left on device)\n"
                                "00:10:00.000,room again\n",
                          lastDay, missing, missing});
}

TEST_F(FullDiskLogTest, LinesBeforeOpenWaitForRoomAfterTheHeader)
{
    env.clock.setLocal(2026, 6, 15, 9, 59, 59);
    log.Log("early");
    disk.room = 0;
    env.clock.setLocal(2026, 6, 15, 10, 0, 0);
    log.open();
    log.Log("lost");
    EXPECT_EQ(read(path(0)), "");
    disk.room = -1;
    env.clock.setLocal(2026, 6, 15, 10, 2, 0);
    log.Log("back");
    EXPECT_EQ(read(path(0)).toStdString(),
              (header("10:00:00 15/06/2026") + "09:59:59.000,early\n"
               + "10:02:00.000,WARNING: CLogFile: 1 line could not be written (No space left on device)\n"
                 "10:02:00.000,back\n").toStdString());
}

// What a start owes today's torn file (its line feed, or the line that tells of it) belongs to that file:
// when the disk has no room for it before the day changes, the new day's file does not begin with it.
TEST_F(FullDiskLogTest, ANewDaysFileDoesNotTakeOverWhatWasOwedToTheTornFileBefore)
{
    const QByteArray piece = todaysOld + "08:00:02.1";
    const struct {
        const char* name;
        QByteArray before;
        qint64 room;          // at the start, just before midnight
        QByteArray yesterday; // the file of the day before, as it moved back
    } cases[] = {
        {"its line feed", piece, 0, piece},
        {"the line that tells of its line feed", piece, 1, piece + "\n"},
        {"the line that tells of its zero bytes", todaysOld + QByteArray(9, '\0'), 0, todaysOld},
        {"the line that tells of its header", "23:59:00 15/0", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i)
            QFile::remove(path(i));
        write(path(0), c.before);
        env.clock.setLocal(2026, 6, 15, 23, 59, 0);
        disk.room = c.room;
        CLogFile restarted {env.services, config};
        restarted.open();
        disk.room = -1;
        env.clock.setLocal(2026, 6, 16, 0, 0, 5);
        restarted.Log("first of the day");
        expectFiles(files(), {header("00:00:05 16/06/2026") + "00:00:05.000,first of the day\n", c.yesterday, missing,
                              missing});
    }
}

TEST_F(LogFileTest, WhatWasDoneToATornFileIsToldInItAtTheStartBeforeTheDayCanChange)
{
    env.clock.setLocal(2026, 6, 15, 23, 59, 59);
    write(path(0), todaysOld + "08:00:02.1" + QByteArray(3, '\0'));
    log.open();
    env.clock.setLocal(2026, 6, 16, 0, 0, 1);
    log.Log("first of the day");
    expectFiles(files(), {header("00:00:01 16/06/2026") + "00:00:01.000,first of the day\n",
                          todaysOld + "08:00:02.1\n23:59:59.000,WARNING: CLogFile: 1 torn line at the end of today's "
                                      "file (the program stopped while writing it, or the power failed) was cut back by "
                                      "3 zero bytes and ended with a line feed\n",
                          missing, missing});
}

TEST_F(FullDiskLogTest, LongLinesBeforeOpenDoNotKeepTheLaterLinesOut)
{
    const QString longText(3900, QChar('x'));
    for (int i = 1; i <= 900; ++i) {
        log.Log(longText);
        if (i % 250 == 0)
            log.Log(QString("short %1").arg(i));
    }
    disk.room = 2000; // the header, the short lines and the count, not one long line
    log.open();
    for (int i = 1; i <= 3; ++i)
        log.Log(QString("later %1").arg(i));
    EXPECT_EQ(read(path(0)).toStdString(),
              (header("10:00:00 15/06/2026")
               + "10:00:00.000,short 250\n10:00:00.000,short 500\n10:00:00.000,short 750\n"
                 "10:00:00.000,WARNING: CLogFile: 900 lines could not be written (No space left on device)\n"
                 "10:00:00.000,later 1\n10:00:00.000,later 2\n10:00:00.000,later 3\n")
                  .toStdString());
}

}
