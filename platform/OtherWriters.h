// Who else can write a file or folder: every user by its mode, its group unless that is the own group
// of a user trusted with it, and the users and groups its access ACL lets write. A safety check asks
// this wherever it judges whether a file or folder can be changed by someone other than the operator.
#pragma once

#include "platform/SystemText.h"

#include <QList>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// One writer besides the trusted users, in words for the operator; empty when there is none.
struct OtherWriter {
    QString who;      // "every user", "the other members of the group lab", "the user vexaco", ...
    QString evidence; // what shows it: "mode 0777", "ACL entry user:vexaco:rwx"
    bool any() const { return !who.isEmpty(); }
};

// Whether the group is the user's own that nobody else belongs to: the user's own (primary) group,
// named after the user as a desktop system makes one group for each user, and listing no other member.
// Decided from the two entries alone, without listing every account: a group of another name (such
// as "users", everyone's own group on some systems) may be someone else's own group too.
bool isOwnGroupOf(const UserEntry& user, gid_t gid, const GroupEntry& group);

// The first writer of the file or folder behind the descriptor (any descriptor, O_PATH too; `info` is
// its fstat) other than root and the trusted users. Its owner is not asked about: that is the caller's
// to judge. With an access ACL the group's write comes from the ACL's group entry, as the mode's group
// bits then show the ACL's mask, and every named user's and group's entry counts through the mask. A
// file system without ACLs has only the mode bits to tell.
OtherWriter otherWriterOf(int descriptor, const struct stat& info, const QList<uid_t>& trusted);

// Who besides root and the trusted users can change what the folder holds: its owner, when that is
// someone else, or another writer, in words: "the folder /lab belongs to another user (vexaco)",
// "every user can write to the folder /lab (mode 0777)"; empty when nobody can. `folder` is any
// descriptor of it; `shown` names it in the text ("the folder /lab", "its folder").
QString otherWritersOfFolder(int folder, const QString& shown, const QList<uid_t>& trusted);
