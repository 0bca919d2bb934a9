// Outside files against real names in a temporary folder: only a regular file (also behind the
// operator's link) is opened, anything else is named for what it is, and nothing waits, also not a
// named pipe that no one writes to.
#include "platform/OutsideFile.h"
#include "support/OpenWatchdog.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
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

}
