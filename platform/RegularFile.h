// Opening a name that may stand in a folder other users can write as a regular file, and nothing else:
// the open never waits (a named pipe or a device put under the name would hold the program until
// someone writes to it), and what it opened is looked at before anything is read or written.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

class FileWriter;

struct RegularFileOpening {
    enum Result {
        Opened,   // `descriptor` is the regular file, open and blocking again; `info` its status
        Missing,  // nothing has the name
        NotAFile, // something else stands under the name: `info` says what
        Link,     // a symbolic link stands under the name, and the flags said not to follow one
        Failed,   // `error` says why; `info` is the name's status when `named`
    };
    Result result = Failed;
    int descriptor = -1;
    int error = 0;
    bool named = false;
    struct stat info {};
};

// openat(2) of `name` in `folder` through the writer, with `flags` (O_NONBLOCK, O_NOCTTY and O_CLOEXEC
// added) and, for a new file, `mode`. The name is looked at first, so that a device is not even
// opened, and the open file again, as the name may be given to something else in between;
// `betweenLookAndOpen`, when given, runs at that moment (a test's co-user).
RegularFileOpening openRegularFile(int folder, const QByteArray& name, int flags, mode_t mode, FileWriter& writer,
                                   const std::function<void()>& betweenLookAndOpen = {});

// What a file type is, for the operator: "a named pipe (FIFO)", "a folder", ...
QString fileTypeText(mode_t mode);
