// The packing job on minizip: raw deflate in a PKWARE ZIP container, one entry, no password.
#include "records/CZipFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <minizip/zip.h>

namespace {
constexpr qint64 chunkSize = 64 * 1024;
// The general-purpose flag that says the entry name is UTF-8.
constexpr uLong utf8NameFlag = 0x800;

QString systemReason(int error)
{
    return error == 0 ? QString() : QString::fromStdString(std::error_code(error, std::generic_category()).message());
}

bool isAscii(const QByteArray& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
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
    QString temporaryPath;
    {
        // The archive is written beside the target and put in place only once it is whole.
        const QFileInfo target(archivePath);
        QTemporaryFile temporary(target.absoluteDir().filePath(target.fileName() + ".XXXXXX"));
        temporary.setAutoRemove(false);
        if (archivePath.isEmpty() || !temporary.open()) {
            detail = temporary.errorString();
            result = ArchiveNotCreated;
        } else {
            temporaryPath = temporary.fileName();
        }
    }
    if (result == Success)
        result = pack(temporaryPath);
    if (result == Success) {
        QFile::setPermissions(temporaryPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        errno = 0;
        if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(archivePath).constData()) != 0) {
            detail = systemReason(errno);
            result = ArchiveNotClosed;
        }
    }
    if (result != Success && !temporaryPath.isEmpty())
        QFile::remove(temporaryPath);
    // The archive is closed and in place (or gone) before the waiting thread learns the result.
    status.store(result);
    status.notify_all();
    return result;
}

int CZipFile::pack(const QString& temporaryPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        detail = source.errorString();
        return SourceNotRead;
    }
    errno = 0;
    zipFile zip = zipOpen64(QFile::encodeName(temporaryPath).constData(), APPEND_STATUS_CREATE);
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
