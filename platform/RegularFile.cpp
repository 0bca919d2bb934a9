// Regular files opened without waiting and looked at before they are used.
#include "platform/RegularFile.h"

#include "platform/FileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Copies the earlier look, so `named` and `info` still describe what stood under the name. ENOENT
// becomes Missing and any other error becomes Failed.
RegularFileOpening failed(int error, const RegularFileOpening& looked)
{
    RegularFileOpening opening = looked;
    opening.result = error == ENOENT ? RegularFileOpening::Missing : RegularFileOpening::Failed;
    opening.descriptor = -1;
    opening.error = error;
    return opening;
}

RegularFileOpening with(RegularFileOpening::Result result, const struct stat& info)
{
    RegularFileOpening opening;
    opening.result = result;
    opening.named = true;
    opening.info = info;
    return opening;
}
}

RegularFileOpening openRegularFile(int folder, const QByteArray& name, int flags, mode_t mode, FileWriter& writer,
                                   const std::function<void()>& betweenLookAndOpen)
{
    const bool noFollow = flags & O_NOFOLLOW;
    RegularFileOpening looked;
    struct stat info {};
    // The name is looked at before anything is opened, so a device or pipe under it is never
    // opened at all. With O_NOFOLLOW the look does not follow a link, so the link itself is
    // reported. If the look fails, for example because nothing has the name yet, the open still
    // goes ahead, since the flags may create the file.
    if (::fstatat(folder, name.constData(), &info, noFollow ? AT_SYMLINK_NOFOLLOW : 0) == 0) {
        if (S_ISLNK(info.st_mode))
            return with(RegularFileOpening::Link, info);
        if (!S_ISREG(info.st_mode))
            return with(RegularFileOpening::NotAFile, info);
        // A regular file: its status is kept so that a later failure can still report what stood
        // under the name.
        looked = with(RegularFileOpening::Failed, info);
    }
    if (betweenLookAndOpen)
        betweenLookAndOpen();
    // O_NONBLOCK keeps the open from waiting if a FIFO is put under the name after the look.
    const int descriptor = writer.openFile(folder, name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (descriptor < 0) {
        const int error = errno;
        // O_NOFOLLOW reports a link in the file's place as a loop.
        if (error == ELOOP && noFollow && ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(info.st_mode))
            return with(RegularFileOpening::Link, info);
        return failed(error, looked);
    }
    // The opened descriptor is checked again, because the name may have been given to something
    // else between the look and the open.
    if (writer.status(descriptor, info) != 0) {
        const int error = errno;
        ::close(descriptor);
        return failed(error, looked);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return with(RegularFileOpening::NotAFile, info);
    }
    // Blocking mode is restored so that the caller's reads and writes behave normally. Every
    // failure path closes the descriptor, so only an Opened result returns one.
    const int status = ::fcntl(descriptor, F_GETFL);
    if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(descriptor);
        return failed(error, looked);
    }
    RegularFileOpening opening = with(RegularFileOpening::Opened, info);
    opening.descriptor = descriptor;
    return opening;
}

QString fileTypeText(mode_t mode)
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
