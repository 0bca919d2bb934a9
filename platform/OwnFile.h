// Opening a record file in a folder that other users may share: a link in its place is never followed,
// a missing file is made by this user alone (0600), and an existing one is used only when it is a
// regular file of this user's that nobody else can write (by its mode or its ACL), and that has no
// second name (hard link) that someone else could have given it (see ownFileRefusalOf).
#pragma once

#include <QByteArray>
#include <QString>

class FileWriter;
class QFile;

struct OwnFileOpening {
    bool opened = false;
    bool created = false; // the file was made by this opening
    bool missing = false; // nothing stood under the name, and nothing was made
    QString refusal;      // why the file is not used, in words for the operator (the path is not in it)
};

// Opens `name` in the folder (a descriptor, O_PATH will do) unbuffered for reading and writing into
// `file`; a missing file is made when `create` is set. The writer makes the call that creates it.
OwnFileOpening openOwnFile(int folder, const QByteArray& name, QFile& file, FileWriter& writer, bool create = true);
// The same for a path: the folders above the file are reached as the path names them, the file itself
// never through a link; a missing file is always made. The system's writer when none is given.
OwnFileOpening openOwnFile(const QString& path, QFile& file, FileWriter* writer = nullptr);
