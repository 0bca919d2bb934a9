// Opening a file that comes from outside the program (an import, a document, the data system's ini
// files), which may stand in a folder other users can write: the open never waits, and only a regular
// file is read. A named pipe put under the name would otherwise hold the program in the open until
// someone writes to it.
#pragma once

#include <QString>

#include <functional>

class QFile;

struct OutsideFileOpening {
    enum Result {
        Opened,   // `file` is open for reading
        Missing,  // nothing has the name
        NotAFile, // the name is something else than a regular file: `kind` says what
        Failed,   // it cannot be opened: `reason` says why
    };
    Result result = Failed;
    QString kind;   // "a named pipe (FIFO)", "a folder", ... for the operator
    QString reason; // the system's words
};

// Opens the file for reading into `file`, following the operator's links as the chooser does.
OutsideFileOpening openOutsideFile(const QString& path, QFile& file);

// Tests only: runs between the look at the name and its open, the moment at which a co-user can put
// something else under the name. Empty: nothing runs.
void setOutsideFileRaceHook(std::function<void(const QString& path)> hook);
