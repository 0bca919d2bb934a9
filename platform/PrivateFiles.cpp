// Private folders for the program's data: made 0700 and flushed, and looked at before they are used.
#include "platform/PrivateFiles.h"

#include "platform/GuardedSaveFile.h"
#include "platform/OtherWriters.h"
#include "platform/SystemText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

FolderRefusal plain(const QString& reason)
{
    return FolderRefusal {reason, false};
}

FolderRefusal others(const QString& reason)
{
    return FolderRefusal {reason, true};
}

// Why another user's link at `folder` is not followed, judged by the folder that holds it; empty when
// it is followed.
QString linkRefusalAt(const QString& folder, uid_t owner)
{
    const QString above = QFileInfo(folder).absolutePath();
    const int holder = ::open(QFile::encodeName(above).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (holder < 0)
        return QString("the folder %1 cannot be looked at: %2").arg(above, systemReason(errno));
    const QString refusal = linkRefusalOf(holder, above, folder, owner);
    ::close(holder);
    return refusal;
}
}

bool makePrivateFolder(const QString& path, FileWriter* writer)
{
    // The guarded save's walk makes each missing folder and flushes the folder it was made in before it
    // goes on; another process making the same folder at the same moment is no failure.
    return GuardedSaveFile::reachFolder(cleanAbsolute(path), GuardedSaveFile::MissingFolders::Made, writer).reached();
}

FolderRefusal privateFolderRefusal(const QString& path)
{
    const QString folder = cleanAbsolute(path);
    const QByteArray name = QFile::encodeName(folder);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT ? FolderRefusal {}
                               : plain(QString("the folder %1 cannot be looked at: %2").arg(folder, systemReason(errno)));
    if (S_ISLNK(info.st_mode)) {
        if (const QString refusal = linkRefusalAt(folder, info.st_uid); !refusal.isEmpty())
            return others(refusal);
        if (::stat(name.constData(), &info) != 0)
            return plain(QString("%1 is a symbolic link that leads to no folder (%2)").arg(folder, systemReason(errno)));
    }
    if (!S_ISDIR(info.st_mode))
        return plain(QString("%1 is not a folder").arg(folder));
    const int descriptor = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return plain(QString("the folder %1 cannot be looked at: %2").arg(folder, systemReason(errno)));
    const QString refusal = privateFolderRefusalOf(descriptor, folder);
    ::close(descriptor);
    return refusal.isEmpty() ? FolderRefusal {} : others(refusal);
}

FolderRefusal preparePrivateFolder(const QString& top, const QString& folder, FileWriter* writer,
                                   GuardedSaveFile::Folder* judged)
{
    if (folder.isEmpty())
        return FolderRefusal {"there is no folder for the program's data", false};
    const QString bottom = cleanAbsolute(folder);
    const QString highest = top.isEmpty() ? bottom : cleanAbsolute(top);
    // From the top down, so that the operator hears of the folder that has to change, and so that
    // nothing is made inside a folder that may not hold it.
    QStringList chain;
    for (QString at = bottom;; at = QFileInfo(at).absolutePath()) {
        chain.prepend(at);
        if (at == highest || QFileInfo(at).absolutePath() == at)
            break;
    }
    if (chain.first() != highest)
        chain = QStringList {bottom};
    for (const QString& at : chain) {
        if (FolderRefusal why = privateFolderRefusal(at); why.refused())
            return why;
        // The walk judges every link on the way and makes the folder when it is missing.
        GuardedSaveFile::Folder reached = GuardedSaveFile::reachFolder(at, GuardedSaveFile::MissingFolders::Made, writer);
        if (!reached.reached())
            return FolderRefusal {asClause(reached.error), reached.linkRefused};
        // Judged again as it was reached: another user may have made it first, between the look above
        // and the make.
        if (const QString refusal = privateFolderRefusalOf(reached.descriptor, at); !refusal.isEmpty())
            return others(refusal);
        if (judged)
            *judged = std::move(reached);
    }
    return FolderRefusal {};
}
