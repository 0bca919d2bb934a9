// The guarded save: the walk of the path, the temporary and the rename, all relative to descriptors.
#include "platform/GuardedSaveFile.h"

#include "platform/FileWriter.h"
#include "platform/OtherWriters.h"
#include "platform/SystemText.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// As many links as the kernel follows in one path.
constexpr int maxLinks = 40;
// The temporary is the target's name, a marker that says it is this program's unfinished file, and six
// letters or digits: "Vexa_20261217.html.vexa-save-a1B2c3". While a file system that cannot swap two
// names puts the new file in place, the old one keeps a name of the second form.
constexpr char temporaryMarker[] = ".vexa-save-";
constexpr char keptMarker[] = ".vexa-old-";
constexpr int suffixLength = 6;
constexpr qsizetype temporaryStemLength = NAME_MAX - qsizetype(sizeof temporaryMarker - 1) - suffixLength;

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
    QByteArray suffix(suffixLength, '\0');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

// A name of the form the save gives its own files beside the target: the name shortened, the marker
// and six random letters or digits.
QByteArray nameBeside(const QByteArray& name, const char* marker)
{
    const QByteArrayView markerText(marker);
    return name.left(NAME_MAX - markerText.size() - suffixLength) + markerText.toByteArray() + randomSuffix();
}

// Moves `entry` in `folder` to a name of the second form beside `name` (`<name>.vexa-old-XXXXXX`), which
// no clean-up takes, replacing nothing; the name it has afterwards.
QByteArray moveToKeptName(FileWriter& writer, int folder, const QByteArray& name, const QByteArray& entry)
{
    const QByteArray kept = nameBeside(name, keptMarker);
    return writer.renameReplacingNothing(folder, entry, kept) == 0 ? kept : entry;
}

// The walk of a path as the kernel would make it, one name at a time from a descriptor of the folder
// reached so far, so that nothing can be swapped in between the look and the step. Every name is
// opened as itself (O_PATH | O_NOFOLLOW): a link is read, its owner checked, and its text walked in its
// place.
class Walk {
public:
    enum class Ending {
        Folder, // every name is a folder
        File,   // the last name is a file, which may not exist yet
    };

    Walk(FileWriter& writer, const QString& requested) : writer(writer), requested(requested) {}
    ~Walk()
    {
        if (folder >= 0)
            ::close(folder);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // Walks the absolute path. With Ending::File, `fileName` is the file's name in the folder reached,
    // `fileExists` whether a file stands there and `fileInfo` what it is.
    bool run(const QByteArray& path, Ending ending, GuardedSaveFile::MissingFolders missing,
             QByteArray* fileName = nullptr, bool* fileExists = nullptr, struct stat* fileInfo = nullptr)
    {
        folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return failWithErrno("The root folder cannot be reached");
        std::deque<QByteArray> rest = namesOf(path);
        int links = 0;
        int made = 0;
        while (!rest.empty()) {
            const QByteArray part = rest.front();
            rest.pop_front();
            const bool last = rest.empty();
            const bool file = last && ending == Ending::File;
            const QString shown = joined(folders + QStringList {QFile::decodeName(part)});
            // A file's name that is one of these ends the walk at a folder, which is refused below.
            if (part == "." || part == "..") {
                if (part == ".." && !up())
                    return false;
                continue;
            }
            const int node = ::openat(folder, part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            if (node < 0) {
                if (errno == ENOENT && file) {
                    *fileName = part;
                    *fileExists = false;
                    return true; // a new file
                }
                if (errno == ENOENT && missing == GuardedSaveFile::MissingFolders::Made && made < maxLinks) {
                    if (!make(part, shown))
                        return false;
                    ++made;
                    rest.push_front(part); // looked at again: made here, or by someone else meanwhile
                    continue;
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
                if (!follow(node, info.st_uid, shown, file, rest, links))
                    return false;
                continue;
            }
            if (S_ISDIR(info.st_mode) && !file) {
                ::close(folder);
                folder = node;
                folders << QFile::decodeName(part);
                continue;
            }
            ::close(node);
            if (S_ISDIR(info.st_mode))
                return fail(shown + " is a folder");
            if (!file)
                return fail(shown + " is not a folder");
            if (!S_ISREG(info.st_mode))
                return fail(shown + " is not a regular file");
            *fileName = part;
            *fileExists = true;
            *fileInfo = info;
            return true;
        }
        if (ending == Ending::File)
            return fail(requested + " is a folder");
        return true;
    }

    // The folder reached, handed over.
    int takeFolder() { return std::exchange(folder, -1); }
    QString folderPath() const { return joined(folders); }

    QString error;
    bool linkRefused = false;

private:
    bool fail(const QString& reason)
    {
        error = reason;
        return false;
    }
    bool failWithErrno(const QString& what)
    {
        const int e = errno;
        return fail(what + ": " + systemReason(e));
    }
    bool up()
    {
        const int above = ::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (above < 0)
            return failWithErrno("The folder above " + joined(folders) + " cannot be reached");
        ::close(folder);
        folder = above;
        if (!folders.isEmpty())
            folders.removeLast();
        return true;
    }
    // A missing folder made private; its name is flushed to the disk in the folder it was made in, so
    // that what goes into it later cannot outlive it in a power cut.
    bool make(const QByteArray& part, const QString& shown)
    {
        if (writer.makeFolder(folder, part, S_IRWXU) != 0 && errno != EEXIST)
            return failWithErrno("The folder " + shown + " does not exist, and it could not be made");
        QString reason;
        if (!writer.syncFolder(folder, reason))
            return fail("The folder " + shown + " was made, but " + joined(folders)
                        + " could not be written to the disk: " + reason);
        return true;
    }
    bool follow(int node, uid_t owner, const QString& shown, bool file, std::deque<QByteArray>& rest, int& links)
    {
        if (const QString refusal = linkRefusalOf(folder, joined(folders), shown, owner); !refusal.isEmpty()) {
            ::close(node);
            linkRefused = true;
            return fail(refusal);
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
        // A text of slashes alone ends in one too.
        if (file && text.endsWith('/'))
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
        return true;
    }

    FileWriter& writer;
    QString requested;
    int folder = -1;
    QStringList folders;
};

QByteArray absolute(const QString& path)
{
    QByteArray bytes = QFile::encodeName(path);
    if (!bytes.isEmpty() && !bytes.startsWith('/'))
        bytes = QFile::encodeName(QDir::currentPath()) + '/' + bytes;
    return bytes;
}
}

GuardedSaveFile::Folder::~Folder()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

GuardedSaveFile::Folder::Folder(Folder&& other) noexcept
{
    *this = std::move(other);
}

// Swapped: what this held goes with the other, which closes it.
GuardedSaveFile::Folder& GuardedSaveFile::Folder::operator=(Folder&& other) noexcept
{
    std::swap(descriptor, other.descriptor);
    std::swap(path, other.path);
    std::swap(error, other.error);
    std::swap(linkRefused, other.linkRefused);
    return *this;
}

GuardedSaveFile::Folder GuardedSaveFile::reachFolder(const QString& path, MissingFolders missing, FileWriter* writer)
{
    Folder reached;
    if (path.isEmpty()) {
        reached.error = "No folder was given";
        return reached;
    }
    Walk walk(fileWriterOr(writer), path);
    if (walk.run(absolute(path), Walk::Ending::Folder, missing)) {
        reached.descriptor = walk.takeFolder();
        reached.path = walk.folderPath();
    } else {
        reached.error = walk.error;
        reached.linkRefused = walk.linkRefused;
    }
    return reached;
}

bool GuardedSaveFile::flushIntoParent(const Folder& folder, FileWriter* writer, QString& reason)
{
    const int parent = ::openat(folder.descriptor, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        reason = systemReason(errno);
        return false;
    }
    const bool flushed = fileWriterOr(writer).syncFolder(parent, reason);
    ::close(parent);
    return flushed;
}

GuardedSaveFile::GuardedSaveFile(const QString& path, Permissions permissions, FileWriter* writer)
    : requested(path), permissions(permissions), writer(fileWriterOr(writer))
{
}

GuardedSaveFile::GuardedSaveFile(const Folder& folder, const QByteArray& name, Permissions permissions,
                                 FileWriter* writer)
    : requested((folder.path == "/" ? QString() : folder.path) + "/" + QFile::decodeName(name)),
      permissions(permissions), writer(fileWriterOr(writer)), givenFolder(folder.descriptor), folderPath(folder.path),
      name(name)
{
}

GuardedSaveFile::~GuardedSaveFile()
{
    cancel();
    closeDescriptors();
}

bool GuardedSaveFile::isTemporaryOf(QByteArrayView entry, QByteArrayView name)
{
    const QByteArrayView stem = name.first(qMin(name.size(), temporaryStemLength));
    const QByteArrayView marker(temporaryMarker);
    const auto isSuffixLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    return entry.size() == stem.size() + marker.size() + suffixLength && entry.startsWith(stem)
           && entry.sliced(stem.size(), marker.size()) == marker
           && std::all_of(entry.end() - suffixLength, entry.end(), isSuffixLetter);
}

GuardedSaveFile::Leftovers GuardedSaveFile::clearLeftoversOf(const Folder& folder, const QByteArray& name,
                                                            FileWriter* writer)
{
    Leftovers leftovers;
    const int listing = ::openat(folder.descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return leftovers;
    }
    QByteArrayList found;
    while (const dirent* entry = ::readdir(entries))
        if (isTemporaryOf(entry->d_name, name))
            found << QByteArray(entry->d_name);
    ::closedir(entries);
    if (found.isEmpty())
        return leftovers;
    leftovers.othersWrite = otherWritersOf(folder.descriptor, folder.path);
    for (const QByteArray& temporary : found) {
        struct stat info {};
        // Only the operator's own: a co-user's file of the same form is theirs.
        if (::fstatat(folder.descriptor, temporary.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1)
            continue;
        if (leftovers.othersWrite.isEmpty()) {
            if (::unlinkat(folder.descriptor, temporary.constData(), 0) == 0)
                leftovers.found << Leftover {temporary, QByteArray()};
            continue;
        }
        leftovers.found << Leftover {temporary,
                                     moveToKeptName(fileWriterOr(writer), folder.descriptor, name, temporary)};
    }
    return leftovers;
}

QString GuardedSaveFile::targetPath() const
{
    if (folder < 0)
        return requested;
    return inFolder(name);
}

QString GuardedSaveFile::inFolder(const QByteArray& entry) const
{
    return (folderPath == "/" ? QString() : folderPath) + "/" + QFile::decodeName(entry);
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
    const bool found = givenFolder >= 0 ? examineNamed() : resolve();
    if (!found || !createTemporary()) {
        closeDescriptors();
        return false;
    }
    return true;
}

bool GuardedSaveFile::resolve()
{
    const QByteArray path = absolute(requested);
    if (path.isEmpty())
        return fail("No file name was given");
    if (path.endsWith('/'))
        return fail(requested + " is a folder");
    Walk walk(writer, requested);
    struct stat info {};
    if (!walk.run(path, Walk::Ending::File, MissingFolders::Refused, &name, &replacing, &info)) {
        refusedLink = walk.linkRefused;
        name.clear();
        replacing = false;
        return fail(walk.error);
    }
    folder = walk.takeFolder();
    folderPath = walk.folderPath();
    if (replacing)
        noteReplaced(info);
    return true;
}

bool GuardedSaveFile::examineNamed()
{
    folder = ::fcntl(givenFolder, F_DUPFD_CLOEXEC, 0);
    if (folder < 0)
        return failWithErrno("The folder " + folderPath + " cannot be reached");
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true; // a new file
        return failWithErrno(requested + " cannot be reached");
    }
    if (!S_ISREG(info.st_mode))
        return fail(requested + " is not a regular file");
    replacing = true;
    noteReplaced(info);
    return true;
}

void GuardedSaveFile::noteReplaced(const struct stat& info)
{
    replacedMode = info.st_mode & 0777;
    replacedOwner = info.st_uid;
    replacedDevice = info.st_dev;
    replacedInode = info.st_ino;
}

bool GuardedSaveFile::createTemporary()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = nameBeside(name, temporaryMarker);
        // Made here or not at all (O_EXCL), never through a link, and private until it is complete.
        fd = writer.openFile(folder, candidate, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            temporaryName = candidate;
            struct stat info {};
            if (::fstat(fd, &info) != 0 || !stream.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered,
                                                        QFileDevice::DontCloseHandle)) {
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
    QString reason;
    const qint64 written = writer.write(stream, bytes, reason);
    if (written < bytes.size())
        fail("The file could not be written: " + reason);
    return written;
}

mode_t GuardedSaveFile::finalMode() const
{
    if (permissions == Permissions::Private)
        return S_IRUSR | S_IWUSR;
    // Another user's file under the name (in a folder both may write) says nothing about who may read
    // or write the operator's: its mode, 0666 perhaps, is not taken over.
    const mode_t allowed = 0666 & ~currentUmask();
    return replacing && replacedOwner == ::geteuid() ? (replacedMode & allowed) : allowed;
}

bool GuardedSaveFile::namesThisFile(const QByteArray& entry) const
{
    struct stat info {};
    return ::fstatat(folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_dev == device
           && info.st_ino == inode;
}

bool GuardedSaveFile::namesReplacedFile(const QByteArray& entry) const
{
    struct stat info {};
    return replacing && ::fstatat(folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
           && info.st_dev == replacedDevice && info.st_ino == replacedInode;
}

bool GuardedSaveFile::commit()
{
    if (fd < 0)
        return fail("The file is not open");
    error.clear();
    QString reason;
    bool placed = false;
    namesChanged = false;
    if (::fchmod(fd, finalMode()) != 0) {
        failWithErrno("The file's permissions could not be set");
    } else if (!writer.sync(stream, reason)) {
        fail("The file could not be written to the disk: " + reason);
    } else if (!namesThisFile(temporaryName)) {
        namesChanged = true;
        const QByteArray theirs = keepAside(temporaryName);
        fail("The new file " + inFolder(temporaryName) + " was replaced by someone else while it was written"
             + nowAt(", and what was put in its place is now ", theirs));
    } else {
        placed = putInPlace();
    }
    stream.close();
    cancel();
    if (!namesChanged)
        return false;
    // The new names on the disk too, those of a failed save as well: a power cut must bring back neither
    // the old file nor a file under a name it has left, such as the old file put back under its name.
    if (!writer.syncFolder(folder, reason)) {
        if (error.isEmpty())
            return fail("The file was put in place of " + targetPath() + ", but its folder could not be written to the "
                        "disk: " + reason);
        return fail(error + "; and its folder could not be written to the disk: " + reason);
    }
    return placed && error.isEmpty();
}

bool GuardedSaveFile::putInPlace()
{
    // What stood at the target goes to a name of the save's own, `aside`: the temporary's, swapped with
    // the new file in one step, or, where the file system cannot swap two names, a second name of the old
    // file (or the old file moved there) while a rename puts the new file in place. Only over the old
    // file under its second name does that rename replace what stands at the target; everywhere else
    // nothing is expected there, and the new file takes the name only while it is free.
    QByteArray aside;
    if (writer.rename(folder, temporaryName, name, RENAME_EXCHANGE) == 0) {
        namesChanged = true;
        aside = temporaryName;
    } else {
        // Nothing at the target any more, or a file system that cannot swap two names.
        const int e = errno;
        if (e != ENOENT && e != EINVAL && e != ENOSYS && e != ENOTSUP)
            return failWithErrno("The file could not be put in place of " + targetPath());
        namesChanged = true;
        bool overSecondName = false;
        if (e != ENOENT && replacing) {
            aside = nameBeside(name, keptMarker);
            if (writer.link(folder, name, aside) == 0) {
                overSecondName = true;
            } else if (writer.renameReplacingNothing(folder, name, aside) != 0) {
                if (errno != ENOENT)
                    return failWithErrno("The file could not be put in place of " + targetPath());
                aside.clear(); // the old file went meanwhile, and nothing stands at the target
            }
        }
        const int placed = overSecondName ? writer.rename(folder, temporaryName, name, 0)
                                          : writer.renameReplacingNothing(folder, temporaryName, name);
        if (placed != 0)
            return notPlaced(aside);
    }
    temporaryName.clear();
    if (!namesThisFile(name))
        return putBack(aside);
    // The file it replaced goes; anything else someone moved onto the target just before stays.
    if (!aside.isEmpty() && namesReplacedFile(aside))
        ::unlinkat(folder, aside.constData(), 0);
    else if (!aside.isEmpty())
        fail("The file was put in place of " + targetPath() + ", but someone had moved another file onto that name "
             "just before" + nowAt("; that file is now ", keepAside(aside)));
    return true;
}

bool GuardedSaveFile::notPlaced(const QByteArray& aside)
{
    const int e = errno;
    const QString failed = "The file could not be put in place of " + targetPath();
    if (e == EEXIST) {
        // Someone put a file under the name while it was free: theirs stays, and so does the new file, under
        // a name that no clean-up takes. What stood there before stays where it was moved.
        const QByteArray kept = keepAside(std::exchange(temporaryName, QByteArray()));
        return fail(failed + ": someone else put another file under that name just before, which was left as it was"
                    + nowAt("; the new file is now ", kept) + nowAt("; the file that stood there is now ", aside));
    }
    // The old file's second name goes, or the old file back under its name.
    QByteArray left = aside;
    if (!aside.isEmpty() && namesReplacedFile(name) && namesReplacedFile(aside)) {
        if (::unlinkat(folder, aside.constData(), 0) == 0)
            left.clear();
    } else if (!aside.isEmpty() && writer.renameReplacingNothing(folder, aside, name) == 0) {
        left.clear();
    }
    return fail(failed + ": " + systemReason(e) + nowAt("; the file that stood there is now ", left));
}

bool GuardedSaveFile::putBack(const QByteArray& aside)
{
    // A co-user swapped the temporary just before: what they put there leaves the target for a name of the
    // save's own, and what stood at the target goes back under its name. The old file itself, moved onto
    // the temporary's name (which left nothing at the target to swap with), is back already.
    const QString swapped = "The new file was replaced by someone else just before it was put in place of " + targetPath();
    if (namesReplacedFile(name))
        return fail(swapped + ", which was left as it was");
    const QByteArray theirs = nameBeside(name, keptMarker);
    int error = writer.renameReplacingNothing(folder, name, theirs) == 0 || errno == ENOENT ? 0 : errno;
    const QString moved = nowAt(", and what was put in its place is now ", theirs);
    if (aside.isEmpty() || !standsAt(aside))
        return fail(swapped + moved);
    if (error == 0 && writer.renameReplacingNothing(folder, aside, name) != 0)
        error = errno;
    if (error == 0)
        return fail(swapped + ", which was left as it was" + moved);
    return fail(swapped + ", and the file that stood there could not be put back (" + systemReason(error) + ")"
                + nowAt("; it is now ", keepAside(aside)) + moved);
}

QByteArray GuardedSaveFile::keepAside(const QByteArray& entry)
{
    // Under the temporary's name the clean-up after a stopped save would take it for one: it gets a name
    // of the second form, which the clean-up never removes.
    if (entry.isEmpty() || !isTemporaryOf(entry, name) || !standsAt(entry))
        return entry;
    return moveToKeptName(writer, folder, name, entry);
}

QString GuardedSaveFile::nowAt(const QString& lead, const QByteArray& entry) const
{
    return !entry.isEmpty() && standsAt(entry) ? lead + inFolder(entry) : QString();
}

bool GuardedSaveFile::standsAt(const QByteArray& entry) const
{
    struct stat info {};
    return ::fstatat(folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

void GuardedSaveFile::cancel()
{
    if (fd < 0)
        return;
    stream.close();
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
    replacedOwner = 0;
    replacedDevice = 0;
    replacedInode = 0;
    if (givenFolder < 0) {
        name.clear();
        folderPath.clear();
    }
}
