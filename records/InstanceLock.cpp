// The instance lock on the data folder.
#include "records/InstanceLock.h"

#include "platform/FileWriter.h"
#include "platform/OwnFile.h"
#include "platform/PrivateFiles.h"
#include "platform/SystemText.h"

#include <QFile>

#include <cerrno>
#include <sys/file.h>

InstanceLock::InstanceLock(const PlatformPaths& paths, FileWriter* writer)
{
    const QString folder = dataFolder(paths);
    if (folder.isEmpty()) {
        failure = "there is no folder for the program's data";
        return;
    }
    path = folder + FileName;
    // A lock in a folder another user made or can write is theirs to hold or to take away: such a
    // folder is not used at all.
    GuardedSaveFile::Folder judged;
    const FolderRefusal refusal = preparePrivateFolder(paths.appData, folder, writer, &judged);
    if (refusal.otherUsers) {
        folderRefusal = refusal.reason;
        return;
    }
    if (refusal.refused()) {
        failure = refusal.reason;
        return;
    }
    // In the folder as it was judged, never through a link, and only a file of the user's own: a co-user's
    // file would let them hold the lock. Opened close-on-exec, so that a program started from here (a mail
    // program, a help viewer) does not hold the lock on after this instance has ended.
    const OwnFileOpening opening = openOwnFile(judged.descriptor, FileName, lockFile, fileWriterOr(writer));
    if (!opening.opened) {
        failure = QString("%1 cannot be opened: %2").arg(path, asClause(opening.refusal));
        return;
    }
    int rc;
    do {
        rc = ::flock(lockFile.handle(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        lockFile.close();
        if (error == EWOULDBLOCK)
            takenByAnother = true;
        else
            failure = QString("%1 cannot be locked: %2").arg(path, asClause(systemReason(error)));
        return;
    }
    held = true;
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
    if (!folderRefusal.isEmpty())
        return QString("VexaZKV does not use its data folder, because %1. Another user could read your diagnostic "
                       "log there, write into it, or hold the lock that keeps a second VexaZKV off the instrument, so "
                       "VexaZKV writes nothing there and does not start.\n\n"
                       "Keep the program's data in a folder of your own that only you can write (XDG_DATA_HOME, "
                       "by default ~/.local/share), then start VexaZKV again.")
            .arg(folderRefusal);
    return QString("VexaZKV cannot make sure that it is the only VexaZKV running for this user: %1. Make sure "
                   "the folder can be written, then start VexaZKV again.")
        .arg(asClause(failure));
}
