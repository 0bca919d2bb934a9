// Opening a file that comes from outside the program (an import, a document, the data system's ini
// files), which may stand in a folder other users can write: the open never waits, only a regular file
// is read, and never more of it than a file of its kind can hold. A named pipe put under the name would
// otherwise hold the program in the open until someone writes to it, and a file of endless bytes (a
// sparse file of gigabytes, a file of the system's such as /proc/self/pagemap) in the read.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

// The most that is read of an outside file of each kind, with room to spare: an export of every method
// and sequence a laboratory keeps is a few megabytes, an ini file a few kilobytes.
inline constexpr qint64 ImportFileLimit = qint64(16) << 20; // an import file, and a document of Ctrl+O
inline constexpr qint64 IniFileLimit = qint64(1) << 20;     // the data system's ini files

struct OutsideFileOpening {
    enum Result {
        Opened,   // `file` is open for reading, or the bytes are read
        Missing,  // nothing has the name
        NotAFile, // the name is something else than a regular file: `kind` says what
        TooLarge, // the file holds more than the limit: nothing of it is kept
        Failed,   // it cannot be opened or read: `reason` says why
    };
    Result result = Failed;
    QString kind;     // "a named pipe (FIFO)", "a folder", ... for the operator
    QString reason;   // the system's words
    qint64 size = -1; // the size the file shows, when it was opened
    qint64 limit = 0; // TooLarge: the most that is read of it

    // TooLarge in words, after the file's name, with what the file should be ("a file of methods and
    // sequences"): "holds more than 16 MB (16777216 bytes), the most <what> can hold: its size is 1610612736
    // bytes", or "..., though its size shows 0 bytes" for a file that gives more than its size says.
    QString tooLargeText(const QString& what) const;
};

// Opens the file for reading into `file`, following the operator's links as the chooser does.
OutsideFileOpening openOutsideFile(const QString& path, QFile& file);
// Reads the whole file into `bytes`, counting the bytes it gives, not the size it shows: a file that
// gives more than `limit` is TooLarge, and `bytes` stays empty. With `bytes` null the file is only read
// through and counted, as Ctrl+O does, which keeps nothing of it.
OutsideFileOpening readOutsideFile(const QString& path, qint64 limit, QByteArray* bytes);

// Tests only: runs between the look at the name and its open, the moment at which a co-user can put
// something else under the name. Empty: nothing runs.
void setOutsideFileRaceHook(std::function<void(const QString& path)> hook);
