// The export file against files written by hand, records it cannot carry, and files that cannot be
// written.
#include "ImportExportFixture.h"
#include "support/FileModes.h"
#include "support/Recorded.h"
#include "support/StrangersLinks.h"

#include <QDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// The records of golden/store.exp. Stored in another order than the file's: the export sorts by name,
// letters compared without regard to case (so "Zeta" comes after "beta", and "seq-a" before "Seq-B").
struct GoldenStore : ImportExportFixture {
    void storeGoldenRecords()
    {
        MethodTexts zeta("Zeta");
        zeta.Reagent2D = QString("Clef ") + QString::fromUcs4(U"\U0001D11E");
        zeta.Runtime = "5";
        ASSERT_TRUE(store(makeMethod(zeta)));

        MethodTexts beta("beta");
        beta.ColumnD = "C18 150 mm";
        beta.ColumnT = "40";
        beta.EquilTime = "2";
        beta.flush = true;
        beta.Pump1Flow = "0.5";
        beta.Pump2Flow = "0.3";
        beta.ReactorT = "130";
        beta.ReactorV = "0.5";
        beta.Reagent1D = "OPA";
        beta.Runtime = "20";
        beta.pumpRows = {{"0", "0.5", "0.3"}, {"10", "0.4", "0.2"}};
        beta.columnRows = {{"0", "40"}};
        ASSERT_TRUE(store(makeMethod(beta)));

        MethodTexts alpha("Alpha");
        alpha.ColumnT = "45";
        alpha.powerCooling = true;
        alpha.Reagent1D = QString::fromUtf8("Ninhydrin °");
        ASSERT_TRUE(store(makeMethod(alpha)));

        ASSERT_TRUE(store(makeSequence("Seq-B", {{"beta", "2"}, {"Alpha", "1"}})));
        ASSERT_TRUE(store(makeSequence("seq-a", {})));
    }
};

TEST_F(ImportExportFixture, AnEmptyStoreExportsAnEmptyFileInPlaceOfAnOldOne)
{
    const QString file = writeFile("old.exp", "old content");
    EXPECT_TRUE(io.ExportToFile(file));
    EXPECT_EQ(readFile(file), golden("empty.exp"));
    EXPECT_EQ(readFile(file).size(), 0);
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(GoldenStore, MethodsThenSequencesInNameOrderAsTagLines)
{
    storeGoldenRecords();
    const QString file = path("all.exp");
    EXPECT_TRUE(io.ExportToFile(file));
    EXPECT_EQ(readFile(file), golden("store.exp"));
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(GoldenStore, RecordsHoldingADoubleQuoteAreLeftOutAndNamed)
{
    storeGoldenRecords();
    ASSERT_TRUE(store(makeMethod(MethodTexts("Say \"hi\""))));
    MethodTexts quotedValue("Inch");
    quotedValue.ColumnD = "1/4\" tubing";
    ASSERT_TRUE(store(makeMethod(quotedValue)));
    MethodTexts quotedRow("Rows");
    quotedRow.pumpRows = {{"0", "0.5\"", "0.1"}};
    ASSERT_TRUE(store(makeMethod(quotedRow)));
    ASSERT_TRUE(store(makeSequence("Quoted line", {{"beta", "1"}, {"x\"y", "2"}})));
    env.messageBoxes.expect("were not exported", MbAnswer::Ok);

    const QString file = path("all.exp");
    EXPECT_TRUE(io.ExportToFile(file));
    // Every other record goes out as it would without them.
    EXPECT_EQ(readFile(file), golden("store.exp"));
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    const MessageBoxRequest& box = env.messageBoxes.shown()[0];
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.buttons, MbButtons::Ok);
    EXPECT_EQ(box.text, "These records hold a double quote (\"), which the export file cannot carry, and were not "
                        "exported:\nMethod: Inch\nMethod: Rows\nMethod: Say \"hi\"\nSequence: Quoted line");
    EXPECT_TRUE(capture.contains("ImportExport: Export: method Inch holds a double quote, not exported"));
}

// Ignores the signal of a file grown past the limit, so that the write fails instead, and limits the size
// of every file this process writes while the object lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit old {};
    void (*oldHandler)(int) = nullptr;
};

TEST_F(GoldenStore, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind)
{
    storeGoldenRecords();
    struct Case {
        const char* what;
        QString target;
        std::function<bool()> exportIt;
    };
    const QString oldFile = writeFile("kept.exp", "the old export");
    QDir().mkpath(path("a folder.exp"));
    const Case cases[] = {
        {"missing folder", path("no such folder/all.exp"), [&] { return io.ExportToFile(path("no such folder/all.exp")); }},
        {"target is a folder", path("a folder.exp"), [&] { return io.ExportToFile(path("a folder.exp")); }},
        {"write error", oldFile, [&] {
             FileSizeLimit limit(1000);
             return io.ExportToFile(oldFile);
         }},
    };
    QStringList reasons;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.messageBoxes.clear();
        env.messageBoxes.expect("The export file could not be written:\n" + c.target, MbAnswer::Ok);
        EXPECT_FALSE(c.exportIt());
        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Error");
        EXPECT_EQ(env.messageBoxes.shown()[0].icon, MbIcon::Error);
        EXPECT_TRUE(lastOf(capture.lines).startsWith("ImportExport: Export: error writing file " + c.target + ": "));
        reasons << env.messageBoxes.shown()[0].text.section("\n\n", 1);
    }
    EXPECT_EQ(reasons.last(), "Only 1000 of 3322 bytes could be written; the disk may be full.");
    EXPECT_FALSE(QFile::exists(path("no such folder/all.exp")));
    EXPECT_TRUE(QFileInfo(path("a folder.exp")).isDir());
    // The old file is whole, and no half-written file is left beside it.
    EXPECT_EQ(readFile(oldFile), "the old export");
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), QStringList {"kept.exp"});
}

// Another user made the export's name, in a folder both may write, a link to one of the operator's own
// files: the export refuses it with a box, and the file the link points at keeps its bytes.
TEST_F(GoldenStore, AnExportThroughAnotherUsersLinkIsRefusedAndTheLinksTargetKept)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    storeGoldenRecords();
    const QString note = writeFile("my notes.txt", "the operator's own notes");
    QDir().mkpath(path("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("shared")).constData(), 0777), 0);
    ASSERT_TRUE(makeStrangersLink(note, path("shared/methods.exp")));
    env.messageBoxes.expect("The export file could not be written:\n" + path("shared/methods.exp"), MbAnswer::Ok);
    EXPECT_FALSE(io.ExportToFile(path("shared/methods.exp")));
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].text,
              "The export file could not be written:\n" + path("shared/methods.exp") + "\n\n" +
                  QDir::cleanPath(path("shared/methods.exp")) +
                  " is a symbolic link that belongs to another user (nobody), and every user can write to the folder " +
                  QDir::cleanPath(path("shared")) + " that holds it (mode 0777), so the link is not followed: someone "
                  "else could have made it lead the file onto any file of yours.");
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Error");
    EXPECT_EQ(readFile(note), "the operator's own notes");
    EXPECT_TRUE(QFileInfo(path("shared/methods.exp")).isSymLink());
    EXPECT_EQ(QDir(path("shared")).entryList(QDir::Files | QDir::System), QStringList {"methods.exp"});
}

// A link the operator made keeps working: the export replaces the file it points at. A new export file
// is readable as the umask says, as any file the operator saves; a replaced one keeps its mode.
TEST_F(GoldenStore, AnExportThroughTheOperatorsOwnLinkReplacesItsTarget)
{
    ScopedUmask desktopDefaults;
    storeGoldenRecords();
    ASSERT_TRUE(QDir().mkpath(path("kept")));
    writeFile("kept/all.exp", "old");
    ::chmod(QFile::encodeName(path("kept/all.exp")).constData(), 0640);
    ASSERT_TRUE(makeOwnLink(path("kept/all.exp"), path("all.exp")));
    EXPECT_TRUE(io.ExportToFile(path("all.exp")));
    EXPECT_EQ(readFile(path("kept/all.exp")), golden("store.exp"));
    EXPECT_TRUE(QFileInfo(path("all.exp")).isSymLink());
    EXPECT_EQ(fileMode(path("kept/all.exp")), 0640);

    EXPECT_TRUE(io.ExportToFile(path("new.exp")));
    EXPECT_EQ(fileMode(path("new.exp")), 0644);
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

} // namespace
