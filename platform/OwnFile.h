// Opening a record file in a folder that other users may share: a link in its place is never followed,
// a missing file is made by this user alone (0600), and an existing one is used only when it is a
// regular file of this user's that nobody else can write.
#pragma once

#include <QString>

class QFile;

struct OwnFileOpening {
    bool opened = false;
    bool created = false; // the file was made by this opening
    QString refusal;      // why the file is not used, in words for the operator (the path is not in it)
};

// Opens the file unbuffered for reading and writing into `file`, creating it when it is missing.
OwnFileOpening openOwnFile(const QString& path, QFile& file);
