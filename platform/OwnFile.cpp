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
QString refusalOf(const RegularFileOpening& opening, int folder)
{
    switch (opening.result) {
    case RegularFileOpening::Opened:
        return ownFileRefusalOf(opening.descriptor, opening.info, folder);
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
        return belongsToAnotherUser("it", opening.info.st_uid);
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
