// The main window's document, headless: Ctrl+O takes only a regular file's name, and a name that is no
// file (a named pipe a co-user left, a folder) or a file larger than a document can be is refused with a
// box that says what it is, without waiting for the pipe.
#include "console/CZKV7100Doc.h"
#include "platform/OutsideFile.h"
#include "support/LargeFiles.h"
#include "support/OpenWatchdog.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(Document, OpenTakesOnlyARegularFileAndSaysWhatAnythingElseIs)
{
    TestEnvironment env;
    const QString pipe = env.root() + "/notes.zkv";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    ASSERT_TRUE(QDir().mkpath(env.root() + "/folder.zkv"));
    const QString file = env.root() + "/plain.zkv";
    writeFile(file, "keep me");
    writeSparseFile(env.root() + "/huge.zkv", HugeSparseSize);
    writeSparseFile(env.root() + "/largest.zkv", ImportFileLimit);
    linkEndlessFile(env.root() + "/endless.zkv");
    const struct {
        QString path;
        const char* box; // nullptr : opened
    } cases[] = {
        {pipe, "\n\nIt is a named pipe (FIFO), not a regular file."},
        {env.root() + "/folder.zkv", "\n\nIt is a folder, not a regular file."},
        {env.root() + "/missing.zkv", ""},
        {env.root() + "/huge.zkv",
         "\n\nIt holds more than 16 MB (16777216 bytes), the most a document can hold: its size is 1610612736 bytes."},
        {env.root() + "/endless.zkv",
         "\n\nIt holds more than 16 MB (16777216 bytes), the most a document can hold, though its size shows 0 bytes."},
        {env.root() + "/largest.zkv", nullptr},
        {file, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        CZKV7100Doc document(env.services);
        env.messageBoxes.clear();
        const QString told = "Failed to open document.\n" + c.path + (c.box ? c.box : "");
        if (c.box)
            env.messageBoxes.expect(told, MbAnswer::Ok);
        env.fileDialogs.nextResult(c.path);
        bool opened = false;
        {
            OpenWatchdog watchdog;
            opened = document.OnFileOpen();
        }
        EXPECT_EQ(opened, c.box == nullptr);
        if (c.box) {
            ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
            EXPECT_EQ(env.messageBoxes.shown()[0].text, told);
            EXPECT_EQ(document.Title, CZKV7100Doc::UntitledTitle);
        } else {
            EXPECT_TRUE(env.messageBoxes.shown().empty());
            EXPECT_EQ(document.Title, QFileInfo(c.path).fileName());
        }
    }
    EXPECT_EQ(readFile(file), "keep me");
}

}
