// Where the DDE stand-in's servers put their sockets: one file per service name in a folder only the
// user can enter ($VEXA_DDE_DIR, else $XDG_RUNTIME_DIR/vexa-dde, else /tmp/vexa-dde-<uid>).
#pragma once

#include <QString>

class DdeDirectory {
public:
    explicit DdeDirectory(QString path) : folder(std::move(path)) {}
    static DdeDirectory fromEnvironment();

    QString path() const { return folder; }

    // Creates the folder (and missing parents) with mode 0700. True when it then is a real folder (not
    // a link) owned by this user; access for group and others is taken away when it was there.
    bool ensure() const;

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
