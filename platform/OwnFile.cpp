// Record files opened without following links and only when they are the user's own.
#include "platform/OwnFile.h"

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
    return QString();
}

QString openFailure(const QByteArray& name, int error)
{
    struct stat info {};
    // O_NOFOLLOW reports a link in the file's place as a loop; a loop in the folders above it is another matter.
    if (error == ELOOP && ::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return "it is a symbolic link, which is not followed";
    // Another user's private file cannot even be opened: its owner is the reason that helps.
    if ((error == EACCES || error == EPERM) && ::lstat(name.constData(), &info) == 0 && info.st_uid != ::geteuid())
        return refusalOf(info);
    return systemReason(error);
}
}

OwnFileOpening openOwnFile(const QString& path, QFile& file)
{
    OwnFileOpening result;
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: a pipe or a device put in the file's place must not hang the program before it is refused.
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int descriptor = ::open(name.constData(), flags);
    int error = errno;
    if (descriptor < 0 && error == ENOENT) {
        descriptor = ::open(name.constData(), flags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        error = errno;
        result.created = descriptor >= 0;
        // Made by someone else in the meantime: that file is looked at like any other.
        if (descriptor < 0 && error == EEXIST) {
            descriptor = ::open(name.constData(), flags);
            error = errno;
        }
    }
    if (descriptor < 0) {
        result.refusal = openFailure(name, error);
        return result;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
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
