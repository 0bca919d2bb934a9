// The two menu operations: the file choosers, the default extension of the export and the importer
// chosen by the extension of the file.
#include "ImportExportFixture.h"
#include "platform/OutsideFile.h"
#include "support/LargeFiles.h"
#include "support/OpenWatchdog.h"
#include "support/Recorded.h"

#include <sys/stat.h>

namespace {

using Dispatch = ImportExportFixture;

// Methods within the method editor's limits, so that the import has nothing to tell.
const QString OneMethod = "<method name=\"From exp\">\n\t<option ColumnT=\"40\" />\n\t<option ReactorT=\"50\" />\n"
                          "</method>\n";
const QByteArray OneSavMethod = "[Method1]\nName=From sav\nColumnT=40\nReactorT=50\n";

TEST_F(Dispatch, ExportAsksForAFileAndAddsTheDefaultExtension)
{
    ASSERT_TRUE(store(makeMethod(MethodTexts("M"))));
    env.fileDialogs.nextResult(std::nullopt);
    env.fileDialogs.nextResult(path("typed"));
    env.fileDialogs.nextResult(path("typed.txt"));
    io.OnExport();
    EXPECT_TRUE(QDir(path("")).entryList(QDir::Files).isEmpty());
    io.OnExport();
    io.OnExport();
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), (QStringList {"typed.exp", "typed.txt"}));
    EXPECT_EQ(readFile(path("typed.exp")), utf16le(CImportExport::FormatMethodElement(makeMethod(MethodTexts("M")))));
    EXPECT_EQ(env.fileDialogs.filters, (QStringList {"All *.* (*)", "All *.* (*)", "All *.* (*)"}));
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

// A name typed with a dot and no extension gets the default one after the dot, not after a second one.
// Typed with the extension or without it, an existing file is replaced alike: the chooser asks nothing.
TEST_F(Dispatch, ExportNamesItsFileAlikeHoweverTheNameWasTyped)
{
    ASSERT_TRUE(store(makeMethod(MethodTexts("M"))));
    const QByteArray exported = utf16le(CImportExport::FormatMethodElement(makeMethod(MethodTexts("M"))));
    struct Case {
        QString typed;
        QString written;
    };
    const Case cases[] = {
        {"out.", "out.exp"},
        {"out..", "out.exp"},
        {"out", "out.exp"},
        {"out.exp", "out.exp"},
        {"out.EXP", "out.EXP"},
        {"dir.d/out", "dir.d/out.exp"},
    };
    QDir().mkpath(path("dir.d"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        writeFile(c.written, "old");
        env.fileDialogs.nextResult(path(c.typed));
        io.OnExport();
        EXPECT_EQ(readFile(path(c.written)), exported);
        EXPECT_EQ(env.fileDialogs.existingFiles.back(), ExistingFile::Replace);
    }
    QStringList files = QDir(path("")).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList {"out.EXP", "out.exp"}));
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(Dispatch, ImportChoosesTheReaderByTheExtension)
{
    struct Case {
        QString file;
        QByteArray bytes;
        QStringList methods;
    };
    const Case cases[] = {
        {"a.exp", utf16le(OneMethod), {"From exp"}},
        {"b.EXP", utf16le(OneMethod), {"From exp"}},
        {"c.sav", OneSavMethod, {"From sav"}},
        {"d.SaV", OneSavMethod, {"From sav"}},
        // An export file read as an earlier instrument's file holds nothing, and the other way round.
        {"e.sav", utf16le(OneMethod), {}},
        {"f.exp", OneSavMethod, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        emptyRegistry();
        env.fileDialogs.nextResult(writeFile(c.file, c.bytes));
        io.OnImport();
        EXPECT_EQ(methodNames(), c.methods);
    }
    EXPECT_EQ(firstOf(env.fileDialogs.filters), "Export files *.exp (*.exp);;Quellant export files *.sav (*.sav)");
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(Dispatch, AnyOtherExtensionIsRefusedWithABoxAndNothingIsRead)
{
    for (const QString name : {"export.txt", "exp", "a.exp.bak"}) {
        SCOPED_TRACE(name.toStdString());
        env.messageBoxes.clear();
        env.messageBoxes.expect("File extension unknown, can't process", MbAnswer::Cancel);
        env.fileDialogs.nextResult(writeFile(name, utf16le(OneMethod)));
        io.OnImport();
        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        EXPECT_EQ(env.messageBoxes.shown()[0].text, "File extension unknown, can't process");
        EXPECT_EQ(env.messageBoxes.shown()[0].caption, "ERROR!");
        EXPECT_EQ(env.messageBoxes.shown()[0].buttons, MbButtons::OkCancel);
    }
    EXPECT_TRUE(methodNames().isEmpty());
}

// A named pipe a co-user left under an import file's name is not waited for, and neither it nor a folder
// is read; a file larger than any export (a sparse file of 1.5 GB, a link to a file of the system's that
// gives bytes without end) is read no further than an export can be. The box says what the name is, or
// the file's size and the limit, and nothing is imported.
TEST_F(Dispatch, ANameThatIsNoFileOrLargerThanAnExportIsNamedInABoxAndNothingIsImported)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.exp")).constData(), 0666), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.sav")).constData(), 0666), 0);
    ASSERT_TRUE(QDir().mkpath(path("folder.exp")));
    writeSparseFile(path("huge.exp"), HugeSparseSize);
    writeSparseFile(path("huge.sav"), ImportFileLimit + 1);
    linkEndlessFile(path("endless.exp"));
    const QString tooLarge = "holds more than 16 MB (16777216 bytes), the most a file of methods and sequences can hold";
    const struct {
        const char* name;
        QString what;
    } cases[] = {
        {"pipe.exp", "is a named pipe (FIFO), not a file of methods and sequences."},
        {"pipe.sav", "is a named pipe (FIFO), not a file of methods and sequences."},
        {"folder.exp", "is a folder, not a file of methods and sequences."},
        {"huge.exp", tooLarge + ": its size is 1610612736 bytes."},
        {"huge.sav", tooLarge + ": its size is 16777217 bytes."},
        {"endless.exp", tooLarge + ", though its size shows 0 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.messageBoxes.clear();
        const QString told = "Nothing was imported:\n" + path(c.name) + "\n" + c.what;
        env.messageBoxes.expect(told, MbAnswer::Ok);
        env.fileDialogs.nextResult(path(c.name));
        {
            OpenWatchdog watchdog;
            io.OnImport();
        }
        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        EXPECT_EQ(env.messageBoxes.shown()[0].text, told);
        EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Error");
        EXPECT_EQ(lastOf(importLog()), "ImportExport: Import: error opening file " + path(c.name));
    }
    EXPECT_TRUE(methodNames().isEmpty());
}

TEST_F(Dispatch, AFileThatCannotBeOpenedIsOnlyLogged)
{
    for (const QString name : {"gone.exp", "gone.sav"}) {
        env.fileDialogs.nextResult(path(name));
        io.OnImport();
        EXPECT_EQ(lastOf(importLog()), "ImportExport: Import: error opening file " + path(name));
    }
    EXPECT_EQ(importLog().size(), 2);
    // Cancel does nothing.
    env.fileDialogs.nextResult(std::nullopt);
    io.OnImport();
    EXPECT_EQ(importLog().size(), 2);
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_TRUE(methodNames().isEmpty());
}

} // namespace
