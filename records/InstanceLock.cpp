// The instance lock on the data folder.
#include "records/InstanceLock.h"

#include "platform/PrivateFiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString& folder)
{
    if (folder.isEmpty()) {
        failure = "there is no folder for the program's data";
        return;
    }
    path = folder.endsWith('/') ? folder + FileName : folder + '/' + FileName;
    if (!makePrivateFolder(folder)) {
        failure = QString("the folder %1 cannot be created").arg(folder);
        return;
    }
    // Close-on-exec, so that a program started from here (a mail program, a help viewer) does not hold
    // the lock on after this instance has ended.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        failure = QString("%1 cannot be opened: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            takenByAnother = true;
        else
            failure = QString("%1 cannot be locked: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    descriptor = fd;
}

InstanceLock::~InstanceLock()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

QString InstanceLock::dataFolder(const PlatformPaths& paths)
{
    return paths.appData.isEmpty() ? QString() : paths.appData + "/KelstromLabs/";
}

QString InstanceLock::refusalText() const
{
    if (isHeld())
        return QString();
    if (takenByAnother)
        return "VexaZKV is already running for this user. Only one VexaZKV may run at a time, so that the "
               "diagnostic log and the data-integrity journal stay whole: use the VexaZKV window that is "
               "already open, or close it before you start VexaZKV again.";
    return QString("VexaZKV cannot make sure that it is the only VexaZKV running for this user: %1. Make sure "
                   "the folder can be written, then start VexaZKV again.")
        .arg(failure);
}
