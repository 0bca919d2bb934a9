// Outside files opened without waiting, only when they are regular files, and read up to a limit.
#include "platform/OutsideFile.h"

#include "platform/FileWriter.h"
#include "platform/RegularFile.h"
#include "platform/SystemText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Only called inside openOutsideFile, and only when a test has set it.
std::function<void(const QString&)> raceHook;

// Whole megabytes are shown with their bytes: 16777216 gives "16 MB (16777216 bytes)". Any other
// count, zero included, is shown in bytes only.
QString sizeText(qint64 bytes)
{
    constexpr qint64 megabyte = qint64(1) << 20;
    if (bytes > 0 && bytes % megabyte == 0)
        return QString("%1 MB (%2 bytes)").arg(bytes / megabyte).arg(bytes);
    return QString("%1 bytes").arg(bytes);
}
}

QString OutsideFileOpening::tooLargeText(const QString& what) const
{
    // `size` is the status taken at open. It can be at most the limit when the file gave more
    // bytes than it claimed, which picks the second wording.
    return QString("holds more than %1, the most %2 can hold").arg(sizeText(limit), what)
           + (size > limit ? QString(": its size is %1 bytes").arg(size)
                           : QString(", though its size shows %1 bytes").arg(size));
}

OutsideFileOpening openOutsideFile(const QString& path, QFile& file)
{
    OutsideFileOpening opening;
    // An empty path is reported as missing without any system call.
    if (path.isEmpty()) {
        opening.result = OutsideFileOpening::Missing;
        opening.reason = systemReason(ENOENT);
        return opening;
    }
    std::function<void()> hook;
    if (raceHook)
        hook = [&path] { raceHook(path); };
    const RegularFileOpening regular =
        openRegularFile(AT_FDCWD, QFile::encodeName(path), O_RDONLY, 0, fileWriterOr(nullptr), hook);
    switch (regular.result) {
    case RegularFileOpening::Opened:
        break;
    case RegularFileOpening::NotAFile:
        opening.result = OutsideFileOpening::NotAFile;
        opening.kind = fileTypeText(regular.info.st_mode);
        return opening;
    case RegularFileOpening::Missing:
    // A link result is folded into Failed, keeping the error's own words.
    case RegularFileOpening::Link: // not asked for: links are followed
    case RegularFileOpening::Failed:
        opening.result = regular.result == RegularFileOpening::Missing ? OutsideFileOpening::Missing
                                                                         : OutsideFileOpening::Failed;
        opening.reason = systemReason(regular.error);
        return opening;
    }
    // On success the QFile owns the descriptor and closes it. On failure it is closed here, and
    // `result` stays at its default of Failed.
    if (!file.open(regular.descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(regular.descriptor);
        opening.reason = file.errorString();
        return opening;
    }
    opening.result = OutsideFileOpening::Opened;
    opening.size = qint64(regular.info.st_size);
    return opening;
}

OutsideFileOpening readOutsideFile(const QString& path, qint64 limit, QByteArray* bytes)
{
    // Cleared first so that every result other than Opened leaves `bytes` empty.
    if (bytes)
        bytes->clear();
    QFile file;
    OutsideFileOpening opening = openOutsideFile(path, file);
    if (opening.result != OutsideFileOpening::Opened)
        return opening;
    // In blocks, up to one byte past the limit: that byte shows that the file holds more.
    QByteArray read;
    char block[65536];
    qint64 total = 0;
    // At most limit + 1 bytes are read in all. With a limit of 10, the eleventh byte makes the
    // total 11, which is TooLarge.
    while (total <= limit) {
        const qint64 got = file.read(block, qMin<qint64>(sizeof block, limit + 1 - total));
        if (got < 0) {
            opening.result = OutsideFileOpening::Failed;
            opening.reason = file.errorString();
            return opening;
        }
        if (got == 0)
            break;
        // With `bytes` null the data is counted and dropped, so memory stays at one block.
        if (bytes)
            read.append(block, got);
        total += got;
    }
    if (total > limit) {
        opening.result = OutsideFileOpening::TooLarge;
        opening.limit = limit;
        return opening;
    }
    // Handed over only on success, so TooLarge keeps nothing.
    if (bytes)
        *bytes = std::move(read);
    return opening;
}

void setOutsideFileRaceHook(std::function<void(const QString& path)> hook)
{
    // An empty function turns the hook off again.
    raceHook = std::move(hook);
}
