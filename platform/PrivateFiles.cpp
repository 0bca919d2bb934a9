// Private folders for the program's data: made 0700 and flushed, and looked at before they are used.
#include "platform/PrivateFiles.h"

#include "platform/GuardedSaveFile.h"
#include "platform/SystemText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString groupNameOf(gid_t gid)
{
    std::vector<char> buffer(16384);
    group entry {};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
        return QString::fromLocal8Bit(found->gr_name);
    return QString("group id %1").arg(gid);
}

// True when the user is the one user in the group: its only member, or the one user whose own group
// it is. Desktops that give each user a group of their own make folders group-writable for it.
bool groupIsTheUsersAlone(gid_t gid)
{
    const uid_t uid = ::geteuid();
    std::vector<char> buffer(16384);
    passwd user {};
    passwd* me = nullptr;
    if (::getpwuid_r(uid, &user, buffer.data(), buffer.size(), &me) != 0 || !me || !me->pw_name)
        return false;
    const QByteArray myName = me->pw_name;
    bool member = me->pw_gid == gid;

    std::vector<char> groupBuffer(65536);
    group entry {};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, groupBuffer.data(), groupBuffer.size(), &found) != 0 || !found)
        return false;
    for (char** name = found->gr_mem; name && *name; ++name) {
        if (myName != *name)
            return false;
        member = true;
    }
    if (!member)
        return false;
    // No one else may have it as their own group either.
    bool alone = true;
    ::setpwent();
    while (const passwd* other = ::getpwent()) {
        if (other->pw_gid == gid && other->pw_uid != uid) {
            alone = false;
            break;
        }
    }
    ::endpwent();
    return alone;
}
}

bool makePrivateFolder(const QString& path, FileWriter* writer)
{
    if (path.isEmpty())
        return false;
    // The guarded save's walk makes each missing folder and flushes the folder it was made in before it
    // goes on; another process making the same folder at the same moment is no failure.
    return GuardedSaveFile::reachFolder(cleanAbsolute(path), GuardedSaveFile::MissingFolders::Made, writer).reached();
}

FolderRefusal privateFolderRefusal(const QString& path)
{
    const QString folder = cleanAbsolute(path);
    const QByteArray name = QFile::encodeName(folder);
    auto plain = [](const QString& reason) { return FolderRefusal {reason, false}; };
    auto others = [](const QString& reason) { return FolderRefusal {reason, true}; };
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return errno == ENOENT ? FolderRefusal {}
                               : plain(QString("the folder %1 cannot be looked at: %2").arg(folder, systemReason(errno)));
    const uid_t uid = ::geteuid();
    if (S_ISLNK(info.st_mode)) {
        if (!GuardedSaveFile::followsLinkOf(info.st_uid, uid))
            return others(GuardedSaveFile::refusedLinkText(folder, info.st_uid));
        if (::stat(name.constData(), &info) != 0)
            return plain(QString("%1 is a symbolic link that leads to no folder (%2)").arg(folder, systemReason(errno)));
    }
    if (!S_ISDIR(info.st_mode))
        return plain(QString("%1 is not a folder").arg(folder));
    const unsigned mode = unsigned(info.st_mode & 07777);
    const bool everyone = mode & S_IWOTH;
    const bool group = (mode & S_IWGRP) && !groupIsTheUsersAlone(info.st_gid);
    const QString writers = everyone ? QString("every user") : "the other members of the group " + groupNameOf(info.st_gid);
    const QString modeText = QString::asprintf("(mode %04o)", mode);
    if (info.st_uid != uid)
        return others(QString("the folder %1 belongs to another user (%2)").arg(folder, userNameOf(info.st_uid))
                      + (everyone || group ? QString(", and %1 can write to it %2").arg(writers, modeText) : QString()));
    if (everyone || group)
        return others(QString("%1 can write to the folder %2 %3").arg(writers, folder, modeText));
    return FolderRefusal {};
}

FolderRefusal preparePrivateFolder(const QString& top, const QString& folder, FileWriter* writer)
{
    if (folder.isEmpty())
        return FolderRefusal {"there is no folder for the program's data", false};
    const QString bottom = cleanAbsolute(folder);
    const QString highest = top.isEmpty() ? bottom : cleanAbsolute(top);
    // From the top down, so that the operator hears of the folder that has to change.
    QStringList chain;
    for (QString at = bottom;; at = QFileInfo(at).absolutePath()) {
        chain.prepend(at);
        if (at == highest || QFileInfo(at).absolutePath() == at)
            break;
    }
    if (chain.first() != highest)
        chain = QStringList {bottom};
    auto refusal = [&chain] {
        for (const QString& at : chain)
            if (FolderRefusal why = privateFolderRefusal(at); why.refused())
                return why;
        return FolderRefusal {};
    };
    if (FolderRefusal why = refusal(); why.refused())
        return why;
    if (!makePrivateFolder(bottom, writer))
        return FolderRefusal {QString("the folder %1 cannot be created").arg(bottom), false};
    // Another user may have made one of the missing folders first.
    return refusal();
}
