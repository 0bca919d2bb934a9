// The operator's data stays private to the user, as it does under the Windows profile: the folders the
// program creates for its data are 0700 and its data files 0600.
#pragma once

#include <QFileDevice>
#include <QString>

inline constexpr QFileDevice::Permissions PrivateFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder and every missing folder above it, each 0700; folders that exist keep their
// mode. True when the folder exists afterwards.
bool makePrivateFolder(const QString& path);
