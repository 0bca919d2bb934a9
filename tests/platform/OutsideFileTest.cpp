// Outside files against real names in a temporary folder: only a regular file (also behind the
// operator's link) is opened, anything else is named for what it is, nothing waits, also not a named
// pipe that no one writes to, and no more is read than a file of its kind can hold.
#include "platform/OutsideFile.h"
#include "support/LargeFiles.h"
#include "support/OpenWatchdog.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(OutsideFile, OnlyARegularFileIsOpenedAndNothingWaits)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("methods.exp");
    writeFile(file, "the methods");
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.exp")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.exp")).constData(), 0666), 0);
    ASSERT_TRUE(QDir().mkdir(dir.filePath("folder.exp")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(dir.filePath("socket.exp"));
    std::strncpy(address.sun_path, socketName.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        QString path;
        OutsideFileOpening::Result result;
        const char* kind;
    };
    const Case cases[] = {
        {file, OutsideFileOpening::Opened, ""},
        {dir.filePath("link.exp"), OutsideFileOpening::Opened, ""},
        {dir.filePath("missing.exp"), OutsideFileOpening::Missing, ""},
        {dir.filePath("pipe.exp"), OutsideFileOpening::NotAFile, "a named pipe (FIFO)"},
        {dir.filePath("folder.exp"), OutsideFileOpening::NotAFile, "a folder"},
        {dir.filePath("socket.exp"), OutsideFileOpening::NotAFile, "a socket"},
        {"/dev/null", OutsideFileOpening::NotAFile, "a character device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile opened;
        OutsideFileOpening opening;
        {
            OpenWatchdog watchdog;
            opening = openOutsideFile(c.path, opened);
        }
        EXPECT_EQ(opening.result, c.result) << opening.reason.toStdString();
        EXPECT_EQ(opening.kind, c.kind);
        EXPECT_EQ(opened.isOpen(), c.result == OutsideFileOpening::Opened);
        if (opened.isOpen()) {
            EXPECT_EQ(opened.readAll(), "the methods");
        }
    }
    ::close(listener);
}

// A co-user who swaps the file for a named pipe just after the name was looked at: the open does not
// wait for a writer, and the pipe is not read.
TEST(OutsideFile, APipePutUnderTheNameAfterTheLookIsNotWaitedForNorRead)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("methods.exp");
    writeFile(name, "the methods");
    setOutsideFileRaceHook([](const QString& path) {
        QFile::remove(path);
        ::mkfifo(QFile::encodeName(path).constData(), 0666);
    });
    QFile opened;
    OutsideFileOpening opening;
    {
        OpenWatchdog watchdog;
        opening = openOutsideFile(name, opened);
    }
    setOutsideFileRaceHook({});
    EXPECT_EQ(opening.result, OutsideFileOpening::NotAFile) << opening.reason.toStdString();
    EXPECT_EQ(opening.kind, "a named pipe (FIFO)");
    EXPECT_FALSE(opened.isOpen());
}

// An outside file is read up to the limit of its kind, counting the bytes it gives, not the size it
// shows: a file of the limit is read whole, one byte more refuses it; so does a sparse file of gigabytes,
// and a file of the system's that shows no size and gives bytes without end. Read through without its
// bytes kept (as Ctrl+O does), a file is judged alike.
TEST(OutsideFile, NoMoreIsReadThanAFileOfItsKindCanHoldCountingTheBytesItGives)
{
    QTemporaryDir dir;
    const QString small = dir.filePath("small.ini");
    writeFile(small, "[PCS,1]\n");
    struct Case {
        const char* what;
        QString path;
        qint64 size; // to make it sparse, or -1 when it is made otherwise
        qint64 limit;
        OutsideFileOpening::Result result;
        const char* told; // tooLargeText's, for a file too large
    };
    const Case cases[] = {
        {"an import file of the limit", dir.filePath("last.exp"), ImportFileLimit, ImportFileLimit,
         OutsideFileOpening::Opened, ""},
        {"an import file one byte more", dir.filePath("over.exp"), ImportFileLimit + 1, ImportFileLimit,
         OutsideFileOpening::TooLarge,
         "holds more than 16 MB (16777216 bytes), the most a file can hold: its size is 16777217 bytes"},
        {"an ini file of the limit", dir.filePath("last.ini"), IniFileLimit, IniFileLimit, OutsideFileOpening::Opened,
         ""},
        {"an ini file one byte more", dir.filePath("over.ini"), IniFileLimit + 1, IniFileLimit,
         OutsideFileOpening::TooLarge,
         "holds more than 1 MB (1048576 bytes), the most a file can hold: its size is 1048577 bytes"},
        {"a sparse file of 1.5 GB", dir.filePath("huge.ini"), HugeSparseSize, IniFileLimit,
         OutsideFileOpening::TooLarge,
         "holds more than 1 MB (1048576 bytes), the most a file can hold: its size is 1610612736 bytes"},
        {"an endless file", dir.filePath("endless.exp"), -1, ImportFileLimit, OutsideFileOpening::TooLarge,
         "holds more than 16 MB (16777216 bytes), the most a file can hold, though its size shows 0 bytes"},
        {"a small file within a small limit", small, -1, 8, OutsideFileOpening::Opened, ""},
        {"a small file one byte beyond a small limit", small, -1, 7, OutsideFileOpening::TooLarge,
         "holds more than 7 bytes, the most a file can hold: its size is 8 bytes"},
    };
    linkEndlessFile(dir.filePath("endless.exp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.size >= 0)
            writeSparseFile(c.path, c.size);
        for (const bool kept : {true, false}) {
            QByteArray bytes = "stale";
            const OutsideFileOpening opening = readOutsideFile(c.path, c.limit, kept ? &bytes : nullptr);
            EXPECT_EQ(opening.result, c.result) << opening.reason.toStdString();
            if (c.result == OutsideFileOpening::TooLarge) {
                EXPECT_EQ(opening.tooLargeText("a file"), c.told);
            }
            if (kept) {
                EXPECT_EQ(bytes.size(), c.result == OutsideFileOpening::Opened ? QFileInfo(c.path).size() : 0);
            }
        }
        if (c.size >= 0)
            QFile::remove(c.path);
    }
    QByteArray bytes;
    EXPECT_EQ(readOutsideFile(small, 8, &bytes).result, OutsideFileOpening::Opened);
    EXPECT_EQ(bytes, "[PCS,1]\n");
}

}
