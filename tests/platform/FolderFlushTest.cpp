// The file writer's flush of a folder: a folder that cannot be opened to be flushed is not flushed,
// whatever the reason, but for the one folder that never can be: one the user may write but not read.
#include "platform/FileWriter.h"
#include "platform/SystemText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// While it lives, no descriptor is free below the limit of open files, so the next open fails as it
// does when the process has too many files open.
class NoFreeDescriptor {
public:
    NoFreeDescriptor()
    {
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        ::getrlimit(RLIMIT_NOFILE, &previous);
        struct rlimit tight = previous;
        tight.rlim_cur = rlim_t(lowestFree);
        set = lowestFree >= 0 && ::setrlimit(RLIMIT_NOFILE, &tight) == 0;
    }
    ~NoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &previous); }
    NoFreeDescriptor(const NoFreeDescriptor&) = delete;
    NoFreeDescriptor& operator=(const NoFreeDescriptor&) = delete;
    bool set = false;

private:
    struct rlimit previous {};
};

TEST(FolderFlush, AFolderThatCannotBeOpenedForItsFlushIsNotFlushedButADropFolderIs)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path() + "/folder");
    const QByteArray file = QFile::encodeName(dir.path() + "/file");
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    ASSERT_TRUE(QFile(dir.path() + "/file").open(QIODevice::WriteOnly));
    const struct {
        const char* what;
        const QByteArray& path;
        std::function<bool(int, QString&)> flush;
        bool flushed;
        int error;
    } cases[] = {
        {"a folder", folder, [](int d, QString& reason) { return SystemFileWriter().syncFolder(d, reason); }, true, 0},
        {"too many files open", folder,
         [](int d, QString& reason) {
             NoFreeDescriptor none;
             EXPECT_TRUE(none.set);
             return SystemFileWriter().syncFolder(d, reason);
         },
         false, EMFILE},
        {"a descriptor of no folder", file,
         [](int d, QString& reason) { return SystemFileWriter().syncFolder(d, reason); }, false, ENOTDIR},
        // Writable but not readable (mode 0300): root reads every folder, so only another user sees it.
        {"a folder that can be written but not read", folder,
         [&](int d, QString& reason) {
             if (::geteuid() == 0)
                 return true;
             ::chmod(folder.constData(), 0300);
             const bool flushed = SystemFileWriter().syncFolder(d, reason);
             ::chmod(folder.constData(), 0700);
             return flushed;
         },
         true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int descriptor = ::open(c.path.constData(), O_PATH | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        QString reason;
        EXPECT_EQ(c.flush(descriptor, reason), c.flushed);
        EXPECT_EQ(reason, systemReason(c.error));
        ::close(descriptor);
    }
}

}
