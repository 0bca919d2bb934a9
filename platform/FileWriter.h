// Writing the program's record files (the log, the journal) with every write checked: how many bytes
// reached the file and, when not all did, the system's reason. Tests hand in a writer that runs out of
// room part-way, as a full disk does, or one that records when the bytes were flushed to the disk.
#pragma once

#include <QByteArrayView>
#include <QString>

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
    // Flushes a folder's entries to the disk, so that a file made in it is still there after a power cut.
    virtual bool syncFolder(const QString& folder, QString& reason);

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
