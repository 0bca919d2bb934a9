// Whole files for tests: written with their folders, read back, and the four daily log files' paths.
#pragma once

#include "platform/PlatformServices.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes the bytes as the whole file, making its folders first.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Today's log file (0) and the files of the three earlier days (1-3) under the services' folders.
inline QString logFileUnder(const PlatformServices& services, int index)
{
    static const char* const names[] = {"Vexa.log", "Vexa.log2", "Vexa.log3", "Vexa.log4"};
    return services.paths.appData + "/KelstromLabs/" + names[index];
}
