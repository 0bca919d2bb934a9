// Files larger than any outside file of the program's should be, made cheaply for a test: a sparse file
// of any size (it takes no room on the disk and reads as zero bytes), and a link to a file of the
// system's that shows no size and gives bytes without end.
#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// A sparse file of `size` bytes at `path`.
inline void writeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(file.resize(size));
}

// A link at `path` to /proc/self/pagemap: a regular file of size 0 that gives eight bytes for every
// page of the reader's address space, more than any outside file may hold.
inline void linkEndlessFile(const QString& path)
{
    ASSERT_TRUE(QFile::link("/proc/self/pagemap", path));
}

// 1.5 GB, as a co-worker's sparse ChemStation.ini was.
inline constexpr qint64 HugeSparseSize = qint64(1536) << 20;
