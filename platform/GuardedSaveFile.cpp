// The guarded save: the walk of the path, the temporary and the rename, all relative to descriptors.
#include "platform/GuardedSaveFile.h"

#include "platform/SystemText.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// As many links as the kernel follows in one path.
constexpr int maxLinks = 40;

// The names of a path, without the empty ones that doubled or trailing slashes leave.
std::deque<QByteArray> namesOf(const QByteArray& path)
{
    std::deque<QByteArray> names;
    for (const QByteArray& part : path.split('/'))
        if (!part.isEmpty())
            names.push_back(part);
    return names;
}

QString joined(const QStringList& folders)
{
    return "/" + folders.join('/');
}

// The umask, read without changing it (umask() would set it, and the packing worker writes files at
// the same time as the UI thread).
mode_t currentUmask()
{
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return 022;
}

QByteArray randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, '\0');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}
}

GuardedSaveFile::GuardedSaveFile(const QString& path, Permissions permissions)
    : requested(path), permissions(permissions)
{
}

GuardedSaveFile::~GuardedSaveFile()
{
    cancel();
    closeDescriptors();
}

bool GuardedSaveFile::followsLinkOf(uid_t owner, uid_t operatorUid)
{
    return owner == operatorUid || owner == 0;
}

QString GuardedSaveFile::refusedLinkText(const QString& link, uid_t owner)
{
    return QString("%1 is a symbolic link that belongs to another user (%2), and a link of another user is "
                   "never followed: it could lead the file onto any file of yours")
        .arg(link, userNameOf(owner));
}

QString GuardedSaveFile::targetPath() const
{
    if (folder < 0)
        return requested;
    return (folderPath == "/" ? QString() : folderPath) + "/" + QFile::decodeName(name);
}

bool GuardedSaveFile::fail(const QString& reason)
{
    error = reason;
    return false;
}

bool GuardedSaveFile::failWithErrno(const QString& what)
{
    const int e = errno;
    return fail(what + ": " + systemReason(e));
}

bool GuardedSaveFile::open()
{
    error.clear();
    refusedLink = false;
    cancel();
    closeDescriptors();
    if (!resolve()) {
        closeDescriptors();
        return false;
    }
    if (!createTemporary()) {
        closeDescriptors();
        return false;
    }
    return true;
}

// Walks the path as the kernel would, one name at a time from a descriptor of the folder reached so
// far, so that nothing can be swapped in between the look and the step. Every name is opened as itself
// (O_PATH | O_NOFOLLOW): a link is read, its owner checked, and its text walked in its place.
bool GuardedSaveFile::resolve()
{
    QByteArray path = QFile::encodeName(requested);
    if (path.isEmpty())
        return fail("No file name was given");
    if (!path.startsWith('/'))
        path = QFile::encodeName(QDir::currentPath()) + '/' + path;
    if (path.endsWith('/'))
        return fail(requested + " is a folder");

    std::deque<QByteArray> rest = namesOf(path);
    folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return failWithErrno("The root folder cannot be reached");
    QStringList folders;
    const uid_t operatorUid = geteuid();
    int links = 0;
    while (!rest.empty()) {
        const QByteArray part = rest.front();
        rest.pop_front();
        const bool last = rest.empty();
        const QString shown = joined(folders + QStringList {QFile::decodeName(part)});
        if (part == "." || part == "..") {
            if (last)
                return fail(shown + " is a folder");
            if (part == "..") {
                const int up = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (up < 0)
                    return failWithErrno("The folder above " + joined(folders) + " cannot be reached");
                ::close(folder);
                folder = up;
                if (!folders.isEmpty())
                    folders.removeLast();
            }
            continue;
        }
        const int node = ::openat(folder, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (node < 0) {
            if (errno == ENOENT && last) {
                name = part;
                break; // a new file
            }
            if (errno == ENOENT)
                return fail("The folder " + shown + " does not exist");
            return failWithErrno(shown + " cannot be reached");
        }
        struct stat info {};
        if (::fstat(node, &info) != 0) {
            const int e = errno;
            ::close(node);
            errno = e;
            return failWithErrno(shown + " cannot be reached");
        }
        if (S_ISLNK(info.st_mode)) {
            if (!followsLinkOf(info.st_uid, operatorUid)) {
                ::close(node);
                refusedLink = true;
                return fail(refusedLinkText(shown, info.st_uid));
            }
            if (++links > maxLinks) {
                ::close(node);
                return fail(requested + " leads through too many symbolic links");
            }
            // The text of the very link whose owner was just checked.
            QByteArray text(PATH_MAX, '\0');
            const ssize_t length = ::readlinkat(node, "", text.data(), size_t(text.size()));
            const int e = errno;
            ::close(node);
            if (length < 0 || length >= text.size()) {
                errno = length < 0 ? e : ENAMETOOLONG;
                return failWithErrno("The symbolic link " + shown + " cannot be read");
            }
            text.truncate(length);
            std::deque<QByteArray> target = namesOf(text);
            if (last && (text.endsWith('/') || target.empty()))
                return fail(shown + " leads to a folder");
            if (text.startsWith('/')) {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0)
                    return failWithErrno("The root folder cannot be reached");
                ::close(folder);
                folder = root;
                folders.clear();
            }
            rest.insert(rest.begin(), target.begin(), target.end());
            continue;
        }
        if (S_ISDIR(info.st_mode) && !last) {
            ::close(folder);
            folder = node;
            folders << QFile::decodeName(part);
            continue;
        }
        ::close(node);
        if (S_ISDIR(info.st_mode))
            return fail(shown + " is a folder");
        if (!last)
            return fail(shown + " is not a folder");
        if (!S_ISREG(info.st_mode))
            return fail(shown + " is not a regular file");
        name = part;
        replacing = true;
        replacedMode = info.st_mode & 0777;
    }
    folderPath = joined(folders);
    return true;
}

bool GuardedSaveFile::createTemporary()
{
    // The temporary is "name.XXXXXX", the name shortened when that would be too long for a file name.
    const QByteArray stem = name.left(NAME_MAX - 7);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = stem + "." + randomSuffix();
        // Made here or not at all (O_EXCL), never through a link, and private until it is complete.
        fd = ::openat(folder, candidate.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            temporaryName = candidate;
            struct stat info {};
            if (::fstat(fd, &info) != 0) {
                failWithErrno("The new file in " + folderPath + " cannot be examined");
                cancel();
                return false;
            }
            device = info.st_dev;
            inode = info.st_ino;
            return true;
        }
        if (errno != EEXIST)
            return failWithErrno("No new file can be made in " + folderPath);
    }
    return fail("No new file can be made in " + folderPath + ": every name tried was taken");
}

qint64 GuardedSaveFile::write(QByteArrayView bytes)
{
    if (fd < 0) {
        fail("The file is not open");
        return -1;
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failWithErrno("The file could not be written");
            break;
        }
        written += n;
    }
    return written;
}

mode_t GuardedSaveFile::finalMode() const
{
    if (permissions == Permissions::Private)
        return S_IRUSR | S_IWUSR;
    return replacing ? replacedMode : mode_t(0666 & ~currentUmask());
}

bool GuardedSaveFile::namesThisFile(const QByteArray& entry) const
{
    struct stat info {};
    return ::fstatat(folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_dev == device
           && info.st_ino == inode;
}

bool GuardedSaveFile::commit()
{
    if (fd < 0)
        return fail("The file is not open");
    error.clear();
    bool done = true;
    if (::fchmod(fd, finalMode()) != 0)
        done = failWithErrno("The file's permissions could not be set");
    else if (::fsync(fd) != 0)
        done = failWithErrno("The file could not be written to the disk");
    else if (!namesThisFile(temporaryName))
        done = fail("The new file " + folderPath + "/" + QFile::decodeName(temporaryName)
                    + " was replaced by someone else while it was written");
    else if (::renameat(folder, temporaryName.constData(), folder, name.constData()) != 0)
        done = failWithErrno("The file could not be put in place of " + targetPath());
    if (!done) {
        cancel();
        return false;
    }
    temporaryName.clear();
    // A swap in the moment between the look and the rename put another's object at the target: it goes.
    if (!namesThisFile(name)) {
        ::unlinkat(folder, name.constData(), 0);
        fail("The new file was replaced by someone else just before it was put in place of " + targetPath());
        ::close(fd);
        fd = -1;
        return false;
    }
    ::close(fd);
    fd = -1;
    return true;
}

void GuardedSaveFile::cancel()
{
    if (fd < 0)
        return;
    if (!temporaryName.isEmpty() && namesThisFile(temporaryName))
        ::unlinkat(folder, temporaryName.constData(), 0);
    temporaryName.clear();
    ::close(fd);
    fd = -1;
}

void GuardedSaveFile::closeDescriptors()
{
    if (folder >= 0)
        ::close(folder);
    folder = -1;
    replacing = false;
    replacedMode = 0;
    name.clear();
    folderPath.clear();
}
