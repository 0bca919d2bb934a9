// Where the DDE stand-in's servers put their sockets: one file per service name in a folder only the
// user can enter ($VEXA_DDE_DIR, else $XDG_RUNTIME_DIR/vexa-dde, else vexa-dde in the program's data
// folder, $XDG_DATA_HOME/KelstromLabs).
#pragma once

#include "platform/PrivateFiles.h"

#include <QString>

class FileWriter;

class DdeDirectory {
public:
    explicit DdeDirectory(QString path) : folder(std::move(path)) {}
    // Both ends of the conversation, the program and the data system's server, find the folder alike.
    // Without a runtime folder the folder is in the user's own data folder, not in /tmp, where any user
    // could make it first.
    static DdeDirectory fromEnvironment();

    QString path() const { return folder; }

    // Creates the folder (and missing parents) with mode 0700, each folder made flushed into the one
    // above it through `writer` (null: the system's). True when it then is a real folder (not a link)
    // owned by this user; access for group and others is taken away when it was there.
    bool ensure(FileWriter* writer = nullptr) const;

    // Why the folder, when it is there, may not be used: it is another user's, others can write it, or
    // it is no folder. A socket in such a folder could be anyone's.
    FolderRefusal refusal() const { return privateFolderRefusal(folder); }

    // The socket file of a service, or "" when the name cannot name one (empty, or too long for a
    // socket address).
    QString socketPath(const QString& service) const;

    // Service names compare without regard to case, as DDE names do. The folded name's UTF-8 bytes are
    // kept when they are letters, digits, '-' or '_', and written as %XX otherwise, so no name can hold a
    // '/' or be "." or ".." and two different names never share a file.
    static QString encodeServiceName(const QString& service);

private:
    QString folder;
};
