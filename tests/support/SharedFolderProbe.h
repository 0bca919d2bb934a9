// The shared-folder probe: tests that tests/tools/shared_folder_probe.sh runs by hand as an operator
// (a second uid), in a group-writable folder where a co-user (a third uid) has made links to the
// operator's private file and swaps the operator's temporaries for links while they are written.
// Without the script's environment they are skipped.
#pragma once

#include "support/FileModes.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

struct SharedFolderProbe {
    // The folder both users may write, and the operator's private file the co-user's links point at.
    QString shared = qEnvironmentVariable("VEXA_PROBE_SHARED");
    QString privateFile = qEnvironmentVariable("VEXA_PROBE_PRIVATE");
    QByteArray privateBytes = "the operator's private note\n";

    bool active() const { return !shared.isEmpty() && !privateFile.isEmpty(); }
    QString in(const QString& name) const { return shared + "/" + name; }

    // The private file as the script made it: its bytes and 0600.
    void expectPrivateFileUntouched() const
    {
        EXPECT_EQ(readFile(privateFile), privateBytes);
        EXPECT_EQ(fileMode(privateFile), 0600);
    }
    // The co-user's link is still there, still the co-user's.
    void expectCoUsersLink(const QString& name) const
    {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(in(name)).constData(), &info), 0) << name.toStdString();
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name.toStdString();
        EXPECT_NE(info.st_uid, geteuid()) << name.toStdString();
    }
};

#define SKIP_UNLESS_SHARED_FOLDER_PROBE(probe)                                                                         \
    do {                                                                                                               \
        if (!(probe).active())                                                                                         \
            GTEST_SKIP() << "run by hand with tests/tools/shared_folder_probe.sh";                                     \
    } while (false)
