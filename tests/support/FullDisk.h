// A disk with little room, for the tests of the record files: the files may grow by `room` bytes in
// all, then a write falls short with the system's full-disk reason, as on a real full disk. Writing over
// bytes a file already holds takes no room, and a write that falls short takes none either (the program
// cuts it back, which gives the room back). Hand it to the services as their file writer.
#pragma once

#include "platform/FileWriter.h"

#include <QFileDevice>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

class FullDisk final : public FileWriter {
public:
    // Bytes the files may still grow by; negative: as many as they need.
    qint64 room = -1;
    // Writes that fell short so far.
    int shortWrites = 0;

    qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
    {
        qint64 allowed = bytes.size();
        qint64 inPlace = 0;
        if (room >= 0) {
            if (!(file.openMode() & QIODevice::Append))
                inPlace = qBound<qint64>(0, file.size() - file.pos(), bytes.size());
            allowed = qMin<qint64>(bytes.size(), inPlace + room);
        }
        const qint64 written = allowed > 0 ? system.write(file, bytes.first(allowed), reason) : 0;
        if (written < bytes.size()) {
            ++shortWrites;
            reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
        } else if (room >= 0) {
            room -= qMax<qint64>(0, written - inPlace);
        }
        return written;
    }

private:
    SystemFileWriter system;
};
