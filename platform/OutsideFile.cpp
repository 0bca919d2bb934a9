// Outside files opened without waiting, and only when they are regular files.
#include "platform/OutsideFile.h"

#include "platform/SystemText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::function<void(const QString&)> raceHook;

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    return "not a regular file";
}

OutsideFileOpening failed(int error)
{
    OutsideFileOpening opening;
    opening.result = error == ENOENT ? OutsideFileOpening::Missing : OutsideFileOpening::Failed;
    opening.reason = systemReason(error);
    return opening;
}

OutsideFileOpening notAFile(mode_t mode)
{
    OutsideFileOpening opening;
    opening.result = OutsideFileOpening::NotAFile;
    opening.kind = kindOf(mode);
    return opening;
}
}

OutsideFileOpening openOutsideFile(const QString& path, QFile& file)
{
    if (path.isEmpty())
        return failed(ENOENT);
    const QByteArray name = QFile::encodeName(path);
    // Looked at first, so that a device is not even opened; looked at again on the open descriptor,
    // since the name may be given to something else in between.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return failed(errno);
    if (!S_ISREG(info.st_mode))
        return notAFile(info.st_mode);
    if (raceHook)
        raceHook(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return failed(errno);
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        const OutsideFileOpening opening = S_ISREG(info.st_mode) ? failed(error) : notAFile(info.st_mode);
        ::close(descriptor);
        return opening;
    }
    const int status = ::fcntl(descriptor, F_GETFL);
    if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(descriptor);
        return failed(error);
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        OutsideFileOpening opening;
        opening.reason = file.errorString();
        return opening;
    }
    OutsideFileOpening opening;
    opening.result = OutsideFileOpening::Opened;
    return opening;
}

void setOutsideFileRaceHook(std::function<void(const QString& path)> hook)
{
    raceHook = std::move(hook);
}
