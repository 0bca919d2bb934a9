// The packing job on minizip: raw deflate in a PKWARE ZIP container, one entry, no password.
#include "records/CZipFile.h"

#include "platform/GuardedSaveFile.h"
#include "platform/SystemText.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>

#include <minizip/zip.h>
#include <unistd.h>

namespace {
constexpr qint64 chunkSize = 64 * 1024;
// The general-purpose flag that says the entry name is UTF-8.
constexpr uLong utf8NameFlag = 0x800;

bool isAscii(const QByteArray& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// minizip's file functions over the descriptor of the new archive: every read, write and seek goes to
// the file that descriptor made, whatever happens to its name meanwhile. The descriptor stays open for
// the guarded save, which puts the file in place.
struct DescriptorStream {
    int fd;
    int error = 0;
};

DescriptorStream& streamOf(voidpf stream)
{
    return *static_cast<DescriptorStream*>(stream);
}

voidpf ZCALLBACK openDescriptor(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK readDescriptor(voidpf, voidpf stream, void* buffer, uLong size)
{
    DescriptorStream& s = streamOf(stream);
    uLong done = 0;
    while (done < size) {
        const ssize_t n = ::read(s.fd, static_cast<char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            s.error = errno;
        if (n <= 0)
            break;
        done += uLong(n);
    }
    return done;
}

uLong ZCALLBACK writeDescriptor(voidpf, voidpf stream, const void* buffer, uLong size)
{
    DescriptorStream& s = streamOf(stream);
    uLong done = 0;
    while (done < size) {
        const ssize_t n = ::write(s.fd, static_cast<const char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            s.error = n < 0 ? errno : ENOSPC;
            errno = s.error;
            break;
        }
        done += uLong(n);
    }
    return done;
}

ZPOS64_T ZCALLBACK tellDescriptor(voidpf, voidpf stream)
{
    const off_t at = ::lseek(streamOf(stream).fd, 0, SEEK_CUR);
    return at < 0 ? ZPOS64_T(-1) : ZPOS64_T(at);
}

long ZCALLBACK seekDescriptor(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
    DescriptorStream& s = streamOf(stream);
    if (::lseek(s.fd, off_t(offset), whence) < 0) {
        s.error = errno;
        return -1;
    }
    return 0;
}

// The descriptor is not closed here: the guarded save still needs it.
int ZCALLBACK closeDescriptor(voidpf, voidpf stream)
{
    const int error = streamOf(stream).error;
    if (error != 0)
        errno = error;
    return error == 0 ? 0 : -1;
}

int ZCALLBACK descriptorError(voidpf, voidpf stream)
{
    return streamOf(stream).error;
}

zlib_filefunc64_def descriptorFunctions(DescriptorStream& stream)
{
    zlib_filefunc64_def functions {};
    functions.zopen64_file = openDescriptor;
    functions.zread_file = readDescriptor;
    functions.zwrite_file = writeDescriptor;
    functions.ztell64_file = tellDescriptor;
    functions.zseek64_file = seekDescriptor;
    functions.zclose_file = closeDescriptor;
    functions.zerror_file = descriptorError;
    functions.opaque = &stream;
    return functions;
}

// The entry's time stamp: the log file's last change in local time.
zip_fileinfo entryInfo(const QFile& source)
{
    zip_fileinfo info {};
    const QDateTime changed = source.fileTime(QFileDevice::FileModificationTime).toLocalTime();
    if (changed.isValid() && changed.date().year() >= 1980) {
        info.tmz_date.tm_sec = uInt(changed.time().second());
        info.tmz_date.tm_min = uInt(changed.time().minute());
        info.tmz_date.tm_hour = uInt(changed.time().hour());
        info.tmz_date.tm_mday = uInt(changed.date().day());
        info.tmz_date.tm_mon = uInt(changed.date().month() - 1);
        info.tmz_date.tm_year = uInt(changed.date().year());
    } else {
        info.tmz_date.tm_mday = 1;
        info.tmz_date.tm_year = 1980;
    }
    return info;
}
}

int CZipFile::Compress()
{
    detail.clear();
    int result = Success;
    {
        // The archive is written beside the target, through the one descriptor that made it, and put in
        // place only once it is whole; until then, and on any failure, the target keeps what it held.
        GuardedSaveFile archive(archivePath, GuardedSaveFile::Permissions::Private);
        if (archivePath.isEmpty()) {
            result = ArchiveNotCreated;
        } else if (!archive.open()) {
            detail = archive.errorString();
            result = archive.linkRefused() ? LinkRefused : ArchiveNotCreated;
        } else {
            result = pack(archive);
            if (result == Success && !archive.commit()) {
                detail = archive.errorString();
                result = ArchiveNotClosed;
            }
        }
    }
    // The archive is closed and in place (or gone) before the waiting thread learns the result.
    status.store(result);
    status.notify_all();
    return result;
}

int CZipFile::pack(GuardedSaveFile& archive)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        detail = source.errorString();
        return SourceNotRead;
    }
    DescriptorStream stream {archive.handle()};
    zlib_filefunc64_def functions = descriptorFunctions(stream);
    errno = 0;
    // The name is only handed to the open function, which ignores it: the archive is the descriptor.
    const QByteArray shownName = QFile::encodeName(archive.targetPath());
    zipFile zip = zipOpen2_64(shownName.constData(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip) {
        detail = systemReason(errno);
        return ArchiveNotCreated;
    }

    const QByteArray name = entryName.toUtf8();
    const zip_fileinfo info = entryInfo(source);
    const int zip64 = source.size() >= 0xFFFFFFFFLL ? 1 : 0;
    int result = Success;
    errno = 0;
    if (zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                isAscii(name) ? 0 : utf8NameFlag, zip64)
        != ZIP_OK) {
        detail = systemReason(errno);
        result = ArchiveNotWritten;
    } else {
        QByteArray chunk(chunkSize, Qt::Uninitialized);
        for (;;) {
            const qint64 got = source.read(chunk.data(), chunkSize);
            if (got < 0) {
                detail = source.errorString();
                result = SourceNotRead;
                break;
            }
            if (got == 0)
                break;
            errno = 0;
            if (zipWriteInFileInZip(zip, chunk.constData(), unsigned(got)) != ZIP_OK) {
                detail = systemReason(errno);
                result = ArchiveNotWritten;
                break;
            }
        }
        errno = 0;
        if (zipCloseFileInZip(zip) != ZIP_OK && result == Success) {
            detail = systemReason(errno);
            result = ArchiveNotWritten;
        }
    }
    // The close writes the central directory: its failure leaves no usable archive.
    errno = 0;
    if (zipClose(zip, nullptr) != ZIP_OK && result == Success) {
        detail = systemReason(errno);
        result = ArchiveNotClosed;
    }
    return result;
}

QString CZipFile::failureText() const
{
    QString what;
    switch (status.load()) {
    case Success:
    case -1:
        return QString();
    case ArchiveNotCreated:
        what = "The archive could not be created";
        break;
    case SourceNotRead:
        what = "The log file could not be read";
        break;
    case ArchiveNotWritten:
        what = "The archive could not be written";
        break;
    case ArchiveNotClosed:
        what = "The archive could not be completed";
        break;
    case LinkRefused:
        what = "The archive was not written";
        break;
    default:
        what = QString::asprintf("Packing failed with error %d", status.load());
        break;
    }
    return detail.isEmpty() ? what + "." : what + ": " + detail + ".";
}

int CompressThreadProc(CZipFile* job)
{
    return job ? job->Compress() : 1;
}
