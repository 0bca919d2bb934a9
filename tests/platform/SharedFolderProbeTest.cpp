// The guarded save in a folder shared with a co-user, run by hand as the operator with
// tests/tools/shared_folder_probe.sh: a file of the co-user's that everybody may write stands under the
// name the operator saves to; the operator's file takes its place with the mode of a new file, never
// the co-user's 0666.
#include "platform/GuardedSaveFile.h"
#include "support/SharedFolderProbe.h"

#include <QFile>

#include <gtest/gtest.h>

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(SharedFolderProbe, ASaveOverACoUsersFileOpenToAllTakesTheModeOfANewFile)
{
    const SharedFolderProbe probe;
    SKIP_UNLESS_SHARED_FOLDER_PROBE(probe);
    const QString target = probe.in("coworker.exp");
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &before), 0) << "the script makes the co-user's file";
    ASSERT_NE(before.st_uid, ::geteuid());
    ASSERT_EQ(before.st_mode & 0777, 0666u);
    const mode_t mask = ::umask(022);
    ::umask(mask);

    GuardedSaveFile file(target, GuardedSaveFile::Permissions::LikeReplaced);
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    ASSERT_EQ(file.write("the operator's export"), 21);
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();

    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &after), 0);
    EXPECT_EQ(after.st_uid, ::geteuid());
    EXPECT_EQ(after.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(readFile(target), "the operator's export");
    std::cout << "co-user's file mode " << std::oct << (before.st_mode & 0777) << ", umask " << mask
              << ", the operator's file mode " << (after.st_mode & 0777) << std::dec << std::endl;
    probe.expectPrivateFileUntouched();
}

}
