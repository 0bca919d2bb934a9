// Checked writes of the record files, and the calls by name relative to a folder.
#include "platform/FileWriter.h"

#include "platform/SystemText.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileWriter::sync(QFileDevice& file, QString& reason)
{
    const int descriptor = file.handle();
    if (descriptor < 0) {
        reason = "the file is not open";
        return false;
    }
    if (::fsync(descriptor) == 0)
        return true;
    reason = systemReason(errno);
    return false;
}

bool FileWriter::syncFolder(int folder, QString& reason)
{
    // A descriptor opened only to walk a path (O_PATH) cannot be flushed: the folder is opened for it.
    const int descriptor = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 && errno == EACCES)
        return true;
    if (descriptor < 0) {
        reason = systemReason(errno);
        return false;
    }
    const bool synced = ::fsync(descriptor) == 0;
    if (!synced)
        reason = systemReason(errno);
    ::close(descriptor);
    return synced;
}

int FileWriter::openFile(int folder, const QByteArray& name, int flags, mode_t mode)
{
    return ::openat(folder, name.constData(), flags, mode);
}

int FileWriter::makeFolder(int folder, const QByteArray& name, mode_t mode)
{
    return ::mkdirat(folder, name.constData(), mode);
}

int FileWriter::rename(int folder, const QByteArray& from, const QByteArray& to, unsigned flags)
{
    return ::renameat2(folder, from.constData(), folder, to.constData(), flags);
}

int FileWriter::link(int folder, const QByteArray& from, const QByteArray& to)
{
    return ::linkat(folder, from.constData(), folder, to.constData(), 0);
}

int FileWriter::remove(int folder, const QByteArray& name)
{
    return ::unlinkat(folder, name.constData(), 0);
}

int FileWriter::status(int descriptor, struct stat& info)
{
    return ::fstat(descriptor, &info);
}

int FileWriter::renameReplacingNothing(int folder, const QByteArray& from, const QByteArray& to)
{
    if (rename(folder, from, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Answers of a file system or kernel that cannot make the rename without replacing.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return -1;
    struct stat before {};
    if (::fstatat(folder, from.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (link(folder, from, to) != 0) {
        // Answers of a file system without second names: only a plain rename is left.
        if (errno != EPERM && errno != ENOSYS && errno != ENOTSUP)
            return -1;
        return rename(folder, from, to, 0);
    }
    // The file has both names now; the old one goes only while it still names that file.
    struct stat named {};
    if (::fstatat(folder, from.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == before.st_dev
        && named.st_ino == before.st_ino)
        remove(folder, from);
    return 0;
}

bool FileWriter::append(QFileDevice& file, QByteArrayView bytes, QString& reason)
{
    const qint64 written = write(file, bytes, reason);
    if (written == bytes.size())
        return true;
    // A full disk still lets a file shrink: what went in of these bytes comes out again.
    if (written > 0 && !file.resize(file.size() - written))
        reason += "; the file could not be cut back to its old end: " + file.errorString();
    return false;
}

qint64 SystemFileWriter::write(QFileDevice& file, QByteArrayView bytes, QString& reason)
{
    // The file reports a short write without a reason; the next write of the rest fails with it.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            reason = file.errorString();
            break;
        }
        written += n;
    }
    return written;
}

FileWriter& fileWriterOr(FileWriter* writer)
{
    static SystemFileWriter system;
    return writer ? *writer : system;
}
