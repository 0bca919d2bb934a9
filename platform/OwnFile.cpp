// Record files opened without following links and only when they are the user's own.
#include "platform/OwnFile.h"

#include "platform/FileWriter.h"
#include "platform/SystemText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Why an open file may not be written, or empty when it may.
QString refusalOf(const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (info.st_uid != ::geteuid())
        return QString("it belongs to another user (%1)").arg(userNameOf(info.st_uid));
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QString::asprintf("other users can write to it (mode %04o)", unsigned(info.st_mode & 07777));
    // Where the kernel lets anyone link any file, a co-user's second name for a file of the operator's
    // would make that file the journal, to be cut back and rewritten.
    if (info.st_nlink != 1)
        return QString("it has %1 names (hard links), so it may be another file of yours under a second name")
            .arg(qulonglong(info.st_nlink));
    return QString();
}

QString openFailure(int folder, const QByteArray& name, int error)
{
    struct stat info {};
    const bool named = ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    // O_NOFOLLOW reports a link in the file's place as a loop.
    if (error == ELOOP && named && S_ISLNK(info.st_mode))
        return "it is a symbolic link, which is not followed";
    // Another user's private file cannot even be opened: its owner is the reason that helps.
    if ((error == EACCES || error == EPERM) && named && info.st_uid != ::geteuid())
        return refusalOf(info);
    return systemReason(error);
}
}

OwnFileOpening openOwnFile(int folder, const QByteArray& name, QFile& file, FileWriter& writer, bool create)
{
    OwnFileOpening result;
    // Not blocking: a pipe or a device put in the file's place must not hang the program before it is refused.
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int descriptor = ::openat(folder, name.constData(), flags);
    int error = errno;
    if (descriptor < 0 && error == ENOENT && !create) {
        result.missing = true;
        result.refusal = systemReason(error);
        return result;
    }
    if (descriptor < 0 && error == ENOENT) {
        // Made here or not at all: a file that appeared since the look above is not one this opening made.
        descriptor = writer.openFile(folder, name, flags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        error = errno;
        result.created = descriptor >= 0;
        // Made by someone else in the meantime: that file is looked at like any other.
        if (descriptor < 0 && error == EEXIST) {
            descriptor = ::openat(folder, name.constData(), flags);
            error = errno;
        }
    }
    if (descriptor < 0) {
        result.refusal = openFailure(folder, name, error);
        return result;
    }
    struct stat info {};
    if (writer.status(descriptor, info) != 0)
        result.refusal = systemReason(errno);
    else
        result.refusal = refusalOf(info);
    if (result.refusal.isEmpty()) {
        const int status = ::fcntl(descriptor, F_GETFL);
        if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0)
            result.refusal = systemReason(errno);
    }
    if (!result.refusal.isEmpty()) {
        ::close(descriptor);
        result.created = false;
        return result;
    }
    if (!file.open(descriptor, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        result.refusal = file.errorString();
        ::close(descriptor);
        result.created = false;
        return result;
    }
    result.opened = true;
    return result;
}

OwnFileOpening openOwnFile(const QString& path, QFile& file, FileWriter* writer)
{
    return openOwnFile(AT_FDCWD, QFile::encodeName(path), file, fileWriterOr(writer));
}
