// Who besides the operator could have made, replaced or changed what the program is about to trust: a
// folder for its private files, a symbolic link on a path it walks, a record file and its second names.
// Root and the operator are trusted everywhere; a user who can write a folder decides what it holds;
// the mode, the group and the access ACL tell who can. Every refusal is worded here, the same way.
#pragma once

#include "platform/SystemText.h"

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// Root and the operator: their links are followed and their folders gone through everywhere.
bool isTrustedOwner(uid_t owner, uid_t operatorUid);

// Whether the group is the user's own that nobody else belongs to: the user's own (primary) group,
// named after the user as a desktop system makes one group for each user, and listing no other member.
// Decided from the two entries alone, without listing every account: a group of another name (such
// as "users", everyone's own group on some systems) may be someone else's own group too. An entry the
// system did not find is no one's own.
bool isOwnGroupOf(const UserEntry& user, gid_t gid, const GroupEntry& group);

// Why the folder (any descriptor, O_PATH too) may not hold the operator's private files: it is another
// user's, or someone else can write to it; empty when it may. `path` names it in the text.
QString privateFolderRefusalOf(int folder, const QString& path);

// Who besides the operator and root can change what the folder (any descriptor, O_PATH too) holds: its
// owner, when that is another user, or another writer, in words that name it by `path`; empty when
// nobody can.
QString otherWritersOf(int folder, const QString& path);

// Why a link of `owner` that stands in the folder (a descriptor; `folderPath` names it) is not
// followed, naming the link, its owner and who else could have put it there; empty when it is followed.
QString linkRefusalOf(int folder, const QString& folderPath, const QString& link, uid_t owner);

// Why the open regular file (`info` its status) in the folder may not be written as the operator's own
// record: it is another user's, someone else can write to it, or it has a second name that someone else
// could have given it. Empty when it may; the text calls the file "it".
QString ownFileRefusalOf(int file, const struct stat& info, int folder);

// "<what> belongs to another user (<name>)": the one wording of a stranger's file, folder or link.
QString belongsToAnotherUser(const QString& what, uid_t owner);

// Tests only: the file that tells the kernel's protected-hardlinks rule (see ownFileRefusalOf); empty for
// the kernel's, /proc/sys/fs/protected_hardlinks.
void setHardLinkProtectionFile(const QString& path);
