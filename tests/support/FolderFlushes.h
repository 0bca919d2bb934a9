// A file writer that records which folders were flushed to the disk, in their order, for the tests of
// the folders the program makes; a flush of the folder named in `failing` fails.
#pragma once

#include "support/RecordingFileWriter.h"

#include <QStringList>

class FolderFlushes : public FileWriter {
public:
    qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
    {
        return system.write(file, bytes, reason);
    }
    bool syncFolder(int descriptor, QString& reason) override
    {
        const QString folder = RecordingFileWriter::shownName(descriptor, true);
        flushed << folder;
        if (folder == failing) {
            reason = "Input/output error";
            return false;
        }
        return FileWriter::syncFolder(descriptor, reason);
    }
    QStringList flushed;
    QString failing;

private:
    SystemFileWriter system;
};
