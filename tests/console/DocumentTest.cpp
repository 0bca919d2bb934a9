// The main window's document, headless: Ctrl+O takes only a regular file's name, and a name that is no
// file (a named pipe a co-user left, a folder) is refused with a box that says what it is, without
// waiting for the pipe.
#include "console/CZKV7100Doc.h"
#include "support/OpenWatchdog.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>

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
    const struct {
        QString path;
        const char* box; // "" : opened
    } cases[] = {
        {pipe, "\n\nIt is a named pipe (FIFO), not a regular file."},
        {env.root() + "/folder.zkv", "\n\nIt is a folder, not a regular file."},
        {env.root() + "/missing.zkv", ""},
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
            EXPECT_EQ(document.Title, "plain.zkv");
        }
    }
    EXPECT_EQ(readFile(file), "keep me");
}

}
