// The data-integrity journal against hand-written files: head block, plain and table entries, the
// closing tags, the text encoding, the file name and the failures.
#include "JournalFixture.h"
#include "records/CMethod.h"
#include "records/CSequence.h"
#include "support/FileModes.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Thin alias so the checks below read as readFile; the bytes come from readJournalFile.
QByteArray readFile(const QString& path)
{
    return readJournalFile(path);
}

TEST_F(JournalTest, FirstEntryOfTheDayCreatesTheFileWithItsHeadBlock)
{
    journal.JournalWriteLine("Abc");
    // Compared as std::string so that a mismatch prints both texts in full in the gtest message.
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_first_entry.html").toStdString());
}

TEST_F(JournalTest, SecondEntryReplacesTheClosingTagsSoOneEndsTheFile)
{
    journal.JournalWriteLine("Abc");
    // The clock moves to 14:10:00 so the second entry carries a stamp of its own, distinct from
    // the first entry's, in the golden file.
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    const QByteArray file = readFile(todaysFile());
    EXPECT_EQ(file.toStdString(), golden("journal_second_entry.html").toStdString());
    // A single closing pair proves the second write took the first entry's "</body></html>" away
    // before appending, rather than writing after it.
    EXPECT_EQ(file.count("</body></html>"), 1);
}

TEST_F(JournalTest, MethodTableWithBothTimetablesAndSequenceTable)
{
    SerialSource serial;
    journal.setHeaderSource(&serial);
    // The label goes into the file name unchanged, space included, as the path read at the end
    // shows.
    config.InstrumentLabel = "Lab 1";
    env.clock.setLocal(2026, 6, 15, 9, 15, 30);
    journal.JournalWriteMethod("Method saved: M1", goldenTablesMethod());

    CSequence s;
    s.SequenceName = "S";
    s.MethodNames = {"M1", "M2"};
    // The two lists are paired by index and have the same length, so M1 goes with "2" and M2 with
    // "1".
    s.RepeatTexts = {"2", "1"};
    // Five minutes later on the same day, so the sequence lands in the same file after the method
    // entry.
    env.clock.setLocal(2026, 6, 15, 9, 20, 0);
    journal.JournalWriteSequence("Seq: S", s);

    EXPECT_EQ(readFile(config.JournalPath + "/Vexa_Lab 1_20260615.html").toStdString(),
              golden("journal_tables.html").toStdString());
}

TEST_F(JournalTest, MethodWithoutTimetablesHasNeitherBlockAndShowsTheFlushFlag)
{
    CMethod m;
    m.MethodName = "F";
    m.flushMethod = true;
    journal.JournalWriteMethod("T", m);
    const QByteArray file = readFile(todaysFile());
    EXPECT_FALSE(file.contains("Timetable"));
    // The flush row is the last row before "</table>", followed only by the breaks and the closing
    // tags, so no timetable block sits between them.
    EXPECT_TRUE(file.contains("\n<tr><td>Flush Method:</td><td>Yes</td></tr>\n</table>\n<br><br>\n\n</body></html>"));
}

TEST_F(JournalTest, EncodingGivesOneReferencePerCodePoint)
{
    const struct {
        QString text;
        QByteArray encoded;
    } cases[] = {
        {"<&>", "&#60;&#38;&#62;"},
        {QString::fromUtf16(u"\u00e9"), "&#233;"},
        {QString::fromUtf16(u"\U0001F600"), "&#128512;"},
        {QString::fromUtf16(u"a\U00010348b"), "&#97;&#66376;&#98;"},
        {QString(QChar(0xD800)), "&#65533;"},  // half a surrogate pair
        {QString(QChar(0xDC00)) + "x", "&#65533;&#120;"},
        {"", ""},
    };
    // Each code point becomes one decimal reference; a surrogate pair is joined first (U+1F600
    // gives 128512, not two halves), a lone half becomes 65533 and empty text gives empty bytes.
    for (const auto& c : cases)
        EXPECT_EQ(CDataIntegrityJournal::EncodeHtmlText(c.text), c.encoded) << c.text.toStdString();

    // No clock is set here, so the stamp 14:03:07 in the expected text comes from the fixture.
    journal.JournalWriteLine(QString::fromUtf16(u"<&> \u00e9 \U0001F600"));
    const QByteArray file = readFile(todaysFile());
    // Spaces and plain letters are referenced too (&#32;), not only the characters HTML reserves.
    EXPECT_TRUE(file.contains("<h3><i>14:03:07</i> &#60;&#38;&#62;&#32;&#233;&#32;&#128512;</h3><br />\n</body></html>"));
    // ASSERT stops at the first byte above 0x7F, so a bad file gives one failure, not one per
    // byte.
    for (char c : file)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "the journal file holds ASCII only";
}

TEST_F(JournalTest, KeepJournalOffTouchesNothing)
{
    config.KeepJournal = false;
    CMethod m;
    m.MethodName = "M";
    CSequence s;
    s.SequenceName = "S";
    journal.JournalWriteLine("x");
    journal.JournalWriteLines({"a", "b"});
    journal.JournalWriteMethod("t", m);
    journal.JournalWriteSequence("t", s);
    journal.JournalWriteEntry({"raw"}, true);
    // None of the five entry points created the folder's first file.
    EXPECT_TRUE(QDir(config.JournalPath).isEmpty());

    // An existing file of the day stays as it is.
    writeFile(todaysFile(), "earlier");
    // An existing file is also left alone: switching off does more than skip creating the file.
    journal.JournalWriteLine("x");
    EXPECT_EQ(readFile(todaysFile()), "earlier");

    config.KeepJournal = true;
    // With the journal back on, an empty list still writes nothing; "earlier" lacks the closing
    // tags, so any write would have changed it.
    journal.JournalWriteLines({});
    EXPECT_EQ(readFile(todaysFile()), "earlier");
}

TEST_F(JournalTest, FileNameCarriesTheLabelWithUnsafeCharactersReplaced)
{
    const struct {
        QString label;
        QString name;
    } cases[] = {
        {"", "Vexa_20260615.html"},
        {"Lab 1", "Vexa_Lab 1_20260615.html"},
        {"../up/one", "Vexa_.._up_one_20260615.html"},
        {"a\\b", "Vexa_a_b_20260615.html"},
        {QString::fromUtf16(u"n\0ul\nl", 6), "Vexa_n_ul_l_20260615.html"},
        {QString::fromUtf16(u"\u00e9t\u00e9"), QString::fromUtf16(u"Vexa_\u00e9t\u00e9_20260615.html")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        config.InstrumentLabel = c.label;
        // Slashes, backslashes, NUL and newlines become "_", while dots and accented letters stay;
        // an empty label drops both itself and its underscore.
        EXPECT_EQ(journal.JournalFilePath(), config.JournalPath + "/" + c.name);
    }

    // The file lands in the journal folder, and the head block keeps the label as it is, encoded.
    config.InstrumentLabel = "../up/one";
    journal.JournalWriteLine("A");
    // "../up/one" yields ".._up_one", so the only file is inside the journal folder.
    EXPECT_EQ(QDir(config.JournalPath).entryList(QDir::Files), QStringList {"Vexa_.._up_one_20260615.html"});
    EXPECT_TRUE(readFile(config.JournalPath + "/Vexa_.._up_one_20260615.html")
                    .contains("<p class='serialNumber'>Instrument: Label: "
                              "&#46;&#46;&#47;&#117;&#112;&#47;&#111;&#110;&#101;; S/N: &#78;&#47;&#65;</p>\n"));

    // A folder text that ends in a separator gives a doubled one, which the file system accepts.
    config.InstrumentLabel.clear();
    config.JournalPath += "/";
    // The folder text is joined with "/" as it stands, without any normalising.
    EXPECT_EQ(journal.JournalFilePath(), env.root() + "/journal//Vexa_20260615.html");
    journal.JournalWriteLine("A");
    EXPECT_TRUE(QFileInfo::exists(todaysFile()));
}

TEST_F(JournalTest, EachDayHasItsOwnFile)
{
    env.clock.setLocal(2026, 6, 15, 23, 59, 59);
    journal.JournalWriteLine("A");
    // One second later crosses midnight, which alone decides the second file.
    env.clock.setLocal(2026, 6, 16, 0, 0, 0);
    journal.JournalWriteLine("A");
    EXPECT_EQ(QDir(config.JournalPath).entryList(QDir::Files),
              QStringList({"Vexa_20260615.html", "Vexa_20260616.html"}));
    EXPECT_TRUE(readFile(config.JournalPath + "/Vexa_20260616.html").contains("<h3>Data Integrity Log from Jun 16 2026</h3>"));
    // The date and time texts follow the clock's latest setting.
    EXPECT_EQ(journal.JournalDateText(), "Jun 16 2026");
    EXPECT_EQ(journal.JournalTimeText(), "00:00:00");
}

TEST_F(JournalTest, MissingFolderIsCreatedWithItsParentsAndKeptPrivate)
{
    ScopedUmask desktopDefaults;
    const int rootMode = fileMode(env.root());
    const QString folder = env.root() + "/no/such/folder";
    config.JournalPath = folder;
    LogCapture capture(log);
    journal.JournalWriteLine("Abc");
    const QString file = folder + "/Vexa_20260615.html";
    // Each missing parent folder is made, and the first entry is the same as in an existing
    // folder.
    EXPECT_EQ(readFile(file), golden("journal_first_entry.html"));
    // Creating the folders writes no log line.
    EXPECT_TRUE(capture.lines.isEmpty());
    for (const QString& made : {env.root() + "/no", env.root() + "/no/such", folder})
        EXPECT_EQ(fileMode(made), 0700) << made.toStdString();
    EXPECT_EQ(fileMode(file), 0600);
    // Only folders the journal made get 0700.
    EXPECT_EQ(fileMode(env.root()), rootMode) << "a folder that was there keeps its mode";
}

TEST_F(JournalTest, EmptyJournalPathWritesIntoTheDefaultFolder)
{
    config.JournalPath.clear();
    const QString desktop = env.services.paths.desktop + "/";
    EXPECT_EQ(journal.JournalFilePath(), desktop + "/Vexa_20260615.html");
    journal.JournalWriteLine("Abc");
    EXPECT_EQ(readFile(env.services.paths.desktop + "/Vexa_20260615.html"), golden("journal_first_entry.html"));
    // The empty setting must not fall back to the file system root.
    EXPECT_FALSE(QFileInfo::exists("/Vexa_20260615.html"));
}

TEST_F(JournalTest, FolderThatCannotTakeTheFileGivesTheLogLineAndLosesOnlyTheEntry)
{
    LogCapture capture(log);
    const QString plainFile = env.root() + "/plain";
    writeFile(plainFile, "not a folder");
    // A plain file where the folder should be, and one where a folder above it should be: the reason
    // names the file in the way.
    const struct {
        QString folder;
        QString reason;
    } cases[] = {
        {plainFile, plainFile + " is not a folder"},
        {plainFile + "/below", plainFile + " is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        config.JournalPath = c.folder;
        journal.JournalWriteLine("lost");
        ASSERT_FALSE(capture.lines.isEmpty());
        EXPECT_EQ(capture.lines.last(),
                  "Failed to open Journal file, path: " + c.folder + "/Vexa_20260615.html (" + c.reason + ")");
    }
    // The file in the way is never overwritten.
    EXPECT_EQ(readFile(plainFile), "not a folder");
    // One log line per lost entry, two cases, two lines.
    EXPECT_EQ(capture.lines.size(), 2);
}


// ---- a full disk: an entry goes in whole or not at all, and the file stays well-formed ----

struct FullDiskJournalTest : JournalTest {
    // Every write now goes through the FullDisk writer; room -1, as set later, means no limit.
    FullDiskJournalTest() { env.services.fileWriter = &disk; }
    QString lossLine() const
    {
        return "ERROR: CDataIntegrityJournal::JournalWriteEntry: the entry could not be written to " + todaysFile()
               + " (No space left on device); it is lost, and the file is kept as it was before it";
    }
    static CMethod method()
    {
        CMethod m;
        m.MethodName = "M1";
        m.ColumnT = "40";
        m.ColumnTimeTT.texts = {"0", "10"};
        m.ColumnTempTT.texts = {"40", "45"};
        return m;
    }
    FullDisk disk;
};

TEST_F(FullDiskJournalTest, AnEntryThatDoesNotFitLeavesTheFileAsItWasAndTheNextOneFollowsIt)
{
    // How much the method's entry adds to a file, measured in a folder of its own.
    const QString journalFolder = config.JournalPath;
    // The measuring is done in a folder of its own so that today's file in the real folder is
    // still untouched.
    config.JournalPath = env.root() + "/measure";
    QDir().mkpath(config.JournalPath);
    journal.JournalWriteLine("Abc");
    const qint64 before = QFileInfo(todaysFile()).size();
    journal.JournalWriteMethod("Method saved: M1", method());
    const qint64 growth = QFileInfo(todaysFile()).size() - before;
    // Above 200 keeps growth/2 and growth-1 clear of the small rooms 0 to 15.
    ASSERT_GT(growth, 200);
    config.JournalPath = journalFolder;

    journal.JournalWriteLine("Abc");
    const QByteArray first = readFile(todaysFile());
    LogCapture capture(log);
    // No room at all, room for part of the heading, exactly the closing tags' length, part of a table
    // row, one byte short.
    for (qint64 room : {qint64(0), qint64(1), qint64(13), qint64(14), qint64(15), growth / 2, growth - 1}) {
        SCOPED_TRACE(room);
        disk.room = room;
        env.clock.setLocal(2026, 6, 15, 14, 5, 0);
        journal.JournalWriteMethod("Method saved: M1", method());
        // After each attempt the file is byte for byte what the first entry left.
        EXPECT_EQ(readFile(todaysFile()).toStdString(), first.toStdString());
        ASSERT_FALSE(capture.lines.isEmpty());
        EXPECT_EQ(capture.lines.last(), lossLine());
    }
    // Seven rooms, seven loss lines: no attempt is logged twice or silently dropped.
    EXPECT_EQ(capture.lines.size(), 7);

    disk.room = -1;
    env.clock.setLocal(2026, 6, 15, 14, 10, 0);
    journal.JournalWriteLines({"Test", "ok"});
    // The next entry matches the plain second-entry golden, so the failed attempts left no trace.
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_second_entry.html").toStdString());
}

TEST_F(FullDiskJournalTest, AFirstEntryThatDoesNotFitLeavesNoFileBehind)
{
    LogCapture capture(log);
    disk.room = 100; // less than the head block
    journal.JournalWriteLine("Abc");
    // Nothing of the partial head block stays on disk.
    EXPECT_FALSE(QFileInfo::exists(todaysFile()));
    EXPECT_EQ(capture.lines, QStringList {lossLine()});

    disk.room = -1;
    journal.JournalWriteLine("Abc");
    // The retry writes a full head block, as on a fresh day.
    EXPECT_EQ(readFile(todaysFile()).toStdString(), golden("journal_first_entry.html").toStdString());
}

}
