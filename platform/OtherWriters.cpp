// Who could have made or changed a folder, a link or a file: its owner, its mode bits and its access ACL.
#include "platform/OtherWriters.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unistd.h>
#include <sys/xattr.h>

namespace {
// The access ACL as the kernel keeps it in its extended attribute: a 4-byte version (2), then entries
// of a 2-byte tag, 2-byte permissions and a 4-byte user or group id, all little-endian.
constexpr const char* aclAttribute = "system.posix_acl_access";
constexpr quint32 aclVersion = 2;
enum AclTag : quint16 { User = 0x02, GroupObject = 0x04, Group = 0x08, Mask = 0x10 };
constexpr quint16 aclWrite = 0x02;

struct AclEntry {
    quint16 tag = 0;
    quint16 permissions = 0;
    quint32 id = 0;
};

quint32 littleEndian(const char* bytes, int length)
{
    quint32 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

// The attribute's bytes, or empty when the file has no access ACL (or its file system knows none).
QByteArray aclBytes(int descriptor)
{
    // A descriptor opened only to walk a path (O_PATH) takes no attribute calls: its name in /proc does.
    const QByteArray procName = "/proc/self/fd/" + QByteArray::number(descriptor);
    auto read = [&](char* buffer, size_t size) {
        const ssize_t got = ::fgetxattr(descriptor, aclAttribute, buffer, size);
        if (got >= 0 || errno != EBADF)
            return got;
        return ::getxattr(procName.constData(), aclAttribute, buffer, size);
    };
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size <= 0)
            return {};
        QByteArray bytes(size, '\0');
        const ssize_t got = read(bytes.data(), size_t(bytes.size()));
        if (got >= 0)
            return bytes.left(got);
        if (errno != ERANGE)
            return {};
    }
    return {};
}

QList<AclEntry> accessAcl(int descriptor)
{
    const QByteArray bytes = aclBytes(descriptor);
    QList<AclEntry> entries;
    if (bytes.size() < 4 || littleEndian(bytes.constData(), 4) != aclVersion)
        return entries;
    for (qsizetype at = 4; at + 8 <= bytes.size(); at += 8) {
        const char* entry = bytes.constData() + at;
        entries << AclEntry {quint16(littleEndian(entry, 2)), quint16(littleEndian(entry + 2, 2)),
                             littleEndian(entry + 4, 4)};
    }
    return entries;
}

QString permissionText(quint16 permissions)
{
    QString text;
    for (int bit = 2; bit >= 0; --bit)
        text += permissions & (1 << bit) ? QChar("xwr"[bit]) : QChar('-');
    return text;
}

// A user or group of an ACL entry as getfacl shows it: its name, or its number when the system knows
// no such name.
template <typename Entry>
QString aclName(const Entry& entry, quint32 id)
{
    return entry.found ? QString::fromLocal8Bit(entry.name) : QString::number(id);
}

// The first user or group besides root and the trusted users that can write the file or folder behind
// the descriptor (any descriptor, O_PATH too; `info` is its fstat), in words, and what shows it; its
// owner is not asked about. With an access ACL the group's write comes from the ACL's group entry, as
// the mode's group bits then show the ACL's mask, and every named user's and group's entry counts through
// the mask. A file system without ACLs has only the mode bits to tell.
struct Writer {
    QString who;      // "every user", "the other members of the group lab", "the user vexaco", ...
    QString evidence; // "mode 0777", "ACL entry user:vexaco:rwx"
};

bool isTrustedGroup(gid_t gid, const QList<uid_t>& trusted)
{
    const GroupEntry group = groupEntryOf(gid);
    return std::any_of(trusted.begin(), trusted.end(),
                       [&](uid_t uid) { return isOwnGroupOf(userEntryOf(uid), gid, group); });
}

std::optional<Writer> otherWriterOf(int descriptor, const struct stat& info, const QList<uid_t>& trusted)
{
    const QString modeText = QString::asprintf("mode %04o", unsigned(info.st_mode & 07777));
    if (info.st_mode & S_IWOTH)
        return Writer {"every user", modeText};
    const QList<AclEntry> acl = accessAcl(descriptor);
    if (acl.isEmpty()) {
        if ((info.st_mode & S_IWGRP) && !isTrustedGroup(info.st_gid, trusted))
            return Writer {"the other members of the group " + groupNameOf(info.st_gid), modeText};
        return std::nullopt;
    }
    quint16 mask = 7;
    for (const AclEntry& entry : acl)
        if (entry.tag == Mask)
            mask = entry.permissions;
    for (const AclEntry& entry : acl) {
        if (!(entry.permissions & mask & aclWrite))
            continue;
        const QString permissions = permissionText(entry.permissions);
        if (entry.tag == User && !trusted.contains(uid_t(entry.id))) {
            const QString user = aclName(userEntryOf(uid_t(entry.id)), entry.id);
            return Writer {"the user " + user, "ACL entry user:" + user + ":" + permissions};
        }
        if (entry.tag == GroupObject && !isTrustedGroup(info.st_gid, trusted))
            return Writer {"the other members of the group " + groupNameOf(info.st_gid), "ACL entry group::" + permissions};
        if (entry.tag == Group && !isTrustedGroup(gid_t(entry.id), trusted)) {
            const QString group = aclName(groupEntryOf(gid_t(entry.id)), entry.id);
            return Writer {"the members of the group " + group, "ACL entry group:" + group + ":" + permissions};
        }
        // The owner's entry, the mask and every user's (the mode's other bits, judged above) say nothing more.
    }
    return std::nullopt;
}

// Who besides root and the trusted users can change the file or folder, or what the folder holds: its
// owner, when that is not one of `owners`, and another writer, in words for the operator; empty when
// nobody can. `what` names it: "the folder /lab", "it", "its folder".
QString othersWhoCanChange(int descriptor, const QString& what, const QList<uid_t>& owners, QList<uid_t> trusted)
{
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return QString("%1 cannot be looked at (%2)").arg(what, systemReason(errno));
    trusted << 0;
    const std::optional<Writer> writer = otherWriterOf(descriptor, info, trusted);
    if (!owners.contains(info.st_uid))
        return belongsToAnotherUser(what, info.st_uid)
               + (writer ? QString(", and %1 can write to it (%2)").arg(writer->who, writer->evidence) : QString());
    if (writer)
        return QString("%1 can write to %2 (%3)").arg(writer->who, what, writer->evidence);
    return QString();
}

QString hardLinkProtectionFile = "/proc/sys/fs/protected_hardlinks";

// Whether the kernel lets a user give a second name only to a file they own or may read and write.
bool hardLinksProtected()
{
    QFile setting(hardLinkProtectionFile);
    return setting.open(QIODevice::ReadOnly) && setting.read(16).trimmed() == "1";
}
}

bool isTrustedOwner(uid_t owner, uid_t operatorUid)
{
    return owner == operatorUid || owner == 0;
}

bool isOwnGroupOf(const UserEntry& user, gid_t gid, const GroupEntry& group)
{
    if (!user.found || !group.found || user.group != gid || group.name != user.name)
        return false;
    return std::all_of(group.members.begin(), group.members.end(),
                       [&](const QByteArray& member) { return member == user.name; });
}

QString belongsToAnotherUser(const QString& what, uid_t owner)
{
    return QString("%1 belongs to another user (%2)").arg(what, userNameOf(owner));
}

QString privateFolderRefusalOf(int folder, const QString& path)
{
    const uid_t operatorUid = ::geteuid();
    return othersWhoCanChange(folder, "the folder " + path, {operatorUid}, {operatorUid});
}

QString otherWritersOf(int folder, const QString& path)
{
    const uid_t operatorUid = ::geteuid();
    return othersWhoCanChange(folder, "the folder " + path, {0, operatorUid}, {operatorUid});
}

QString linkRefusalOf(int folder, const QString& folderPath, const QString& link, uid_t owner)
{
    const uid_t operatorUid = ::geteuid();
    if (isTrustedOwner(owner, operatorUid))
        return QString();
    // In a folder with the sticky bit only an entry's owner, the folder's owner and root can remove,
    // rename or replace it, so a link of the folder's owner there is theirs (as the kernel's rule for
    // links in shared folders reasons); a co-worker's link is judged as anywhere else.
    struct stat info {};
    if (::fstat(folder, &info) == 0 && (info.st_mode & S_ISVTX) && info.st_uid == owner)
        return QString();
    // Elsewhere whoever can write the folder that holds the link decides where the path leads: the
    // link's owner and root may, and so may the operator; anyone else could have put the link there.
    const QString others = othersWhoCanChange(folder, "the folder " + folderPath + " that holds it",
                                              {0, owner, operatorUid}, {owner, operatorUid});
    if (others.isEmpty())
        return QString();
    return QString("%1, and %2, so the link is not followed: someone else could have made it lead the file onto any "
                   "file of yours")
        .arg(belongsToAnotherUser(link + " is a symbolic link that", owner), others);
}

QString ownFileRefusalOf(int file, const struct stat& info, int folder)
{
    const uid_t operatorUid = ::geteuid();
    if (const QString others = othersWhoCanChange(file, "it", {operatorUid}, {operatorUid}); !others.isEmpty())
        return others;
    // A second name is refused only where someone else could have added it: where the kernel lets
    // anyone link any file, anyone who can write the folder can make a new name in it, the sticky bit
    // notwithstanding (it keeps others from removing or replacing a name, not from making one), and a
    // co-user's second name for a file of the operator's would make that file the journal, to be cut
    // back and rewritten. Elsewhere it is the operator's own, such as a snapshot made with ln or cp -al.
    if (info.st_nlink > 1 && !hardLinksProtected()) {
        if (const QString others = othersWhoCanChange(folder, "its folder", {0, operatorUid}, {operatorUid});
            !others.isEmpty())
            return QString("it has %1 names (hard links), and %2 while the kernel lets any user give any file a "
                           "second name, so it may be another file of yours under a second name")
                .arg(qulonglong(info.st_nlink))
                .arg(others);
    }
    return QString();
}

void setHardLinkProtectionFile(const QString& path)
{
    hardLinkProtectionFile = path.isEmpty() ? QString("/proc/sys/fs/protected_hardlinks") : path;
}
