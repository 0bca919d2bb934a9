// The operator's data stays private to the user, as it does under the Windows profile: the folders the
// program creates for its data are 0700 and its data files 0600, and a folder that holds them is used
// only when it is the user's own and nobody else can write it.
#pragma once

#include "platform/GuardedSaveFile.h"

#include <QFileDevice>
#include <QString>

class FileWriter;

inline constexpr QFileDevice::Permissions PrivateFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder and every missing folder above it, each 0700; folders that exist keep their
// mode. The folder above each one made is flushed to the disk, the highest first, so that the new
// names survive a power cut together with the files later made in them. True when the folder exists
// afterwards and every flush went through. `writer` null: the system's.
bool makePrivateFolder(const QString& path, FileWriter* writer = nullptr);

// Why a folder may not hold the user's private files.
struct FolderRefusal {
    QString reason;          // in words for the operator, naming the folder; empty when it may be used
    bool otherUsers = false; // the reason is another user: the folder or its link is theirs, or others can write it
    bool refused() const { return !reason.isEmpty(); }
};

// A folder may hold the user's private files when it is a folder of the user's own that nobody else
// can write, by its mode or by its ACL: group write is allowed only when the group is the user's own
// group that no other user belongs to (see privateFolderRefusalOf). A symbolic link to it is followed as
// the guarded save follows one (see linkRefusalOf). A folder that does not exist is no refusal.
// The reason names the folder and, where it matters, its owner and who else can write it.
FolderRefusal privateFolderRefusal(const QString& path);

// The folders from `top` down to `folder` (`top` is `folder` or a folder above it), one at a time:
// each must pass privateFolderRefusal, a missing one is made as makePrivateFolder makes it and looked
// at again (someone else may have made it first), and only then is the next one made in it. No refusal
// when the folder may be used; otherwise the refusal of the highest folder that may not (and nothing
// is made in it), or the walk's reason why a folder could not be reached or made. `judged`, when given,
// receives `folder` as the walk reached and judged it, so that its users open their files in it rather
// than look it up by its path again.
FolderRefusal preparePrivateFolder(const QString& top, const QString& folder, FileWriter* writer = nullptr,
                                   GuardedSaveFile::Folder* judged = nullptr);
