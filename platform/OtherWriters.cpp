// The mode bits and the access ACL of a file or folder, read for who besides the trusted users can
// write it.
#include "platform/OtherWriters.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>

namespace {
// The access ACL as the kernel keeps it in its extended attribute: a 4-byte version (2), then entries
// of a 2-byte tag, 2-byte permissions and a 4-byte user or group id, all little-endian.
constexpr const char* aclAttribute = "system.posix_acl_access";
constexpr quint32 aclVersion = 2;
enum AclTag : quint16 {
    UserObject = 0x01,
    User = 0x02,
    GroupObject = 0x04,
    Group = 0x08,
    Mask = 0x10,
    Other = 0x20,
};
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
    QString text = "---";
    if (permissions & 4)
        text[0] = u'r';
    if (permissions & 2)
        text[1] = u'w';
    if (permissions & 1)
        text[2] = u'x';
    return text;
}

// A user or group of an ACL entry as getfacl shows it: its name, or its number when the system knows
// no such name.
QString aclUser(uid_t uid)
{
    const UserEntry user = userEntryOf(uid);
    return user.found ? QString::fromLocal8Bit(user.name) : QString::number(uid);
}

QString aclGroup(gid_t gid)
{
    const GroupEntry group = groupEntryOf(gid);
    return group.found ? QString::fromLocal8Bit(group.name) : QString::number(gid);
}

bool isTrustedUser(uid_t uid, const QList<uid_t>& trusted)
{
    return uid == 0 || trusted.contains(uid);
}

bool isTrustedGroup(gid_t gid, const QList<uid_t>& trusted)
{
    const GroupEntry group = groupEntryOf(gid);
    QList<uid_t> users = trusted;
    users << 0;
    return std::any_of(users.begin(), users.end(),
                       [&](uid_t uid) { return isOwnGroupOf(userEntryOf(uid), gid, group); });
}
}

bool isOwnGroupOf(const UserEntry& user, gid_t gid, const GroupEntry& group)
{
    // An entry the system does not know has no name, and no user's name is empty.
    if (user.group != gid || group.name != user.name)
        return false;
    return std::all_of(group.members.begin(), group.members.end(),
                       [&](const QByteArray& member) { return member == user.name; });
}

OtherWriter otherWriterOf(int descriptor, const struct stat& info, const QList<uid_t>& trusted)
{
    const QString modeText = QString::asprintf("mode %04o", unsigned(info.st_mode & 07777));
    if (info.st_mode & S_IWOTH)
        return {"every user", modeText};
    const QList<AclEntry> acl = accessAcl(descriptor);
    if (acl.isEmpty()) {
        if ((info.st_mode & S_IWGRP) && !isTrustedGroup(info.st_gid, trusted))
            return {"the other members of the group " + groupNameOf(info.st_gid), modeText};
        return {};
    }
    quint16 mask = 7;
    for (const AclEntry& entry : acl)
        if (entry.tag == Mask)
            mask = entry.permissions;
    for (const AclEntry& entry : acl) {
        if (!(entry.permissions & mask & aclWrite))
            continue;
        const QString permissions = permissionText(entry.permissions);
        switch (entry.tag) {
        case User:
            if (!isTrustedUser(uid_t(entry.id), trusted))
                return {"the user " + aclUser(uid_t(entry.id)), "ACL entry user:" + aclUser(uid_t(entry.id)) + ":" + permissions};
            break;
        case GroupObject:
            if (!isTrustedGroup(info.st_gid, trusted))
                return {"the other members of the group " + groupNameOf(info.st_gid), "ACL entry group::" + permissions};
            break;
        case Group:
            if (!isTrustedGroup(gid_t(entry.id), trusted))
                return {"the members of the group " + aclGroup(gid_t(entry.id)),
                        "ACL entry group:" + aclGroup(gid_t(entry.id)) + ":" + permissions};
            break;
        default: // the owner's entry, the mask and every user's (the mode's other bits, judged above)
            break;
        }
    }
    return {};
}

QString otherWritersOfFolder(int folder, const QString& shown, const QList<uid_t>& trusted)
{
    struct stat info {};
    if (::fstat(folder, &info) != 0)
        return QString("%1 cannot be looked at (%2)").arg(shown, systemReason(errno));
    if (!isTrustedUser(info.st_uid, trusted))
        return QString("%1 belongs to another user (%2)").arg(shown, userNameOf(info.st_uid));
    if (const OtherWriter writer = otherWriterOf(folder, info, trusted); writer.any())
        return QString("%1 can write to %2 (%3)").arg(writer.who, shown, writer.evidence);
    return QString();
}
