// Record files opened without following links and only when they are the user's own.
#include "platform/OwnFile.h"

#include "platform/FileWriter.h"
#include "platform/OtherWriters.h"
#include "platform/RegularFile.h"
#include "platform/SystemText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString hardLinkProtectionFile = "/proc/sys/fs/protected_hardlinks";

// Whether the kernel lets a user give a second name only to a file they own or may read and write.
bool hardLinksProtected()
{
    QFile setting(hardLinkProtectionFile);
    return setting.open(QIODevice::ReadOnly) && setting.read(16).trimmed() == "1";
}

// Why an open regular file may not be written, or empty when it may. `folder` holds it.
QString refusalOf(const struct stat& info, int descriptor, int folder)
{
    if (info.st_uid != ::geteuid())
        return QString("it belongs to another user (%1)").arg(userNameOf(info.st_uid));
    if (const OtherWriter writer = otherWriterOf(descriptor, info, {::geteuid()}); writer.any())
        return "other users can write to it (" + writer.evidence + ")";
    // A second name is refused only where someone else could have added it: where the kernel lets
    // anyone link any file, in a folder others can write, a co-user's second name for a file of the
    // operator's would make that file the journal, to be cut back and rewritten. Elsewhere it is the
    // operator's own, such as a snapshot of the folder made with ln or cp -al.
    if (info.st_nlink > 1 && !hardLinksProtected()) {
        if (const QString others = otherWritersOfFolder(folder, "its folder", {::geteuid()}); !others.isEmpty())
            return QString("it has %1 names (hard links), and %2 while the kernel lets any user give any file a "
                           "second name, so it may be another file of yours under a second name")
                .arg(qulonglong(info.st_nlink))
                .arg(others);
    }
    return QString();
}

QString refusalOf(const RegularFileOpening& opening, int folder)
{
    switch (opening.result) {
    case RegularFileOpening::Opened:
        return refusalOf(opening.info, opening.descriptor, folder);
    case RegularFileOpening::Link:
        return "it is a symbolic link, which is not followed";
    case RegularFileOpening::NotAFile:
        return "it is not a regular file";
    case RegularFileOpening::Missing:
    case RegularFileOpening::Failed:
        break;
    }
    // Another user's private file cannot even be opened: its owner is the reason that helps.
    if ((opening.error == EACCES || opening.error == EPERM) && opening.named && opening.info.st_uid != ::geteuid())
        return QString("it belongs to another user (%1)").arg(userNameOf(opening.info.st_uid));
    return systemReason(opening.error);
}
}

OwnFileOpening openOwnFile(int folder, const QByteArray& name, QFile& file, FileWriter& writer, bool create)
{
    OwnFileOpening result;
    constexpr int flags = O_RDWR | O_NOFOLLOW;
    RegularFileOpening opening = openRegularFile(folder, name, flags, 0, writer);
    if (opening.result == RegularFileOpening::Missing && !create) {
        result.missing = true;
        result.refusal = systemReason(opening.error);
        return result;
    }
    if (opening.result == RegularFileOpening::Missing) {
        // Made here or not at all: a file that appeared since the look above is not one this opening made.
        opening = openRegularFile(folder, name, flags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR, writer);
        result.created = opening.result == RegularFileOpening::Opened;
        // Made by someone else in the meantime: that file is looked at like any other.
        if (opening.result == RegularFileOpening::Failed && opening.error == EEXIST)
            opening = openRegularFile(folder, name, flags, 0, writer);
    }
    result.refusal = refusalOf(opening, folder);
    if (!result.refusal.isEmpty()) {
        if (opening.descriptor >= 0)
            ::close(opening.descriptor);
        result.created = false;
        return result;
    }
    if (!file.open(opening.descriptor, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        result.refusal = file.errorString();
        ::close(opening.descriptor);
        result.created = false;
        return result;
    }
    result.opened = true;
    return result;
}

OwnFileOpening openOwnFile(const QString& path, QFile& file, FileWriter* writer)
{
    const QByteArray bytes = QFile::encodeName(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    const QByteArray above = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : bytes.left(slash);
    // The folder is reached as the path names it; it is held open, so that the file's second names are
    // judged by the folder that holds it.
    const int folder = ::open(above.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        OwnFileOpening result;
        result.refusal = systemReason(errno);
        return result;
    }
    const OwnFileOpening result = openOwnFile(folder, bytes.mid(slash + 1), file, fileWriterOr(writer));
    ::close(folder);
    return result;
}

void setHardLinkProtectionFile(const QString& path)
{
    hardLinkProtectionFile = path.isEmpty() ? QString("/proc/sys/fs/protected_hardlinks") : path;
}
