// The file-system calls through which the program writes its record files (the log, the journal) and
// the files of the guarded save: every write checked (how many bytes reached the file and, when not all
// did, the system's reason), the flushes to the disk, and the few calls that make, rename and look at
// files by name relative to a folder's descriptor. Tests hand in a writer that runs out of room part-way,
// as a full disk does, one that records the calls in their order, or one that plays a co-user who acts
// between two of the program's calls.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

class QFileDevice;

class FileWriter {
public:
    virtual ~FileWriter() = default;
    // Writes the bytes at the file's position and returns how many were written. Fewer than given means
    // the rest could not be written; `reason` then holds the system's words for it. The file is opened
    // unbuffered, so that a failure shows here and not later when a buffer is flushed.
    virtual qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) = 0;
    // Flushes what was written to the file down to the disk, so that it survives a power cut. False
    // with the system's reason when the disk did not take it.
    virtual bool sync(QFileDevice& file, QString& reason);
    // Flushes a folder's entries to the disk (any descriptor of the folder, O_PATH too), so that a file
    // made, renamed or removed in it stays so after a power cut. A folder the user may write but not
    // read (a drop folder, mode 1733) cannot be opened to be flushed: that is no failure, and the system
    // writes its entries in its own time.
    virtual bool syncFolder(int folder, QString& reason);
    // openat(2) of `name` in the folder with these flags and, for a new file, this mode: the descriptor,
    // or -1 with errno set.
    virtual int openFile(int folder, const QByteArray& name, int flags, mode_t mode);
    // mkdirat(2): 0, or -1 with errno set.
    virtual int makeFolder(int folder, const QByteArray& name, mode_t mode);
    // renameat2(2) within one folder, with its flags (0, RENAME_EXCHANGE or RENAME_NOREPLACE): 0, or -1
    // with errno set.
    virtual int rename(int folder, const QByteArray& from, const QByteArray& to, unsigned flags);
    // linkat(2) within one folder, a second name `to` for the file `from` (not following a link): 0, or
    // -1 with errno set.
    virtual int link(int folder, const QByteArray& from, const QByteArray& to);
    // unlinkat(2) of a file within one folder: 0, or -1 with errno set.
    virtual int remove(int folder, const QByteArray& name);
    // fstat(2) of an open file: 0, or -1 with errno set.
    virtual int status(int descriptor, struct stat& info);

    // Gives the file `from` the name `to` where nothing stands under it, and replaces nothing that
    // someone puts there meanwhile: a rename that replaces nothing, or, where the file system has none,
    // a second name `to` and then the name `from` removed (only while it is still that file). Where the
    // file system has neither, a plain rename, which replaces what stands at `to`. 0, or -1 with errno
    // set: EEXIST when something stands at `to`, which stays, and the file keeps the name `from`.
    int renameReplacingNothing(int folder, const QByteArray& from, const QByteArray& to);

    // Appends the bytes at the end of the file (where its position must stand, as it always does in a
    // file opened for appending) whole or not at all: a write that falls short is cut back to the old
    // end, so the file never ends inside a record. False with the reason when the bytes are not in it.
    bool append(QFileDevice& file, QByteArrayView bytes, QString& reason);
};

// The system's writes, repeated until every byte is written or one fails.
class SystemFileWriter final : public FileWriter {
public:
    qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override;
};

// The writer of a bundle of services, or the system's when the bundle names none.
FileWriter& fileWriterOr(FileWriter* writer);
