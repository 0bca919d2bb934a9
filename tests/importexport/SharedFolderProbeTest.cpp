// The export in a folder shared with a co-user, run by hand as the operator with
// tests/tools/shared_folder_probe.sh: the co-user's link is refused with the box, the operator's own
// link in the same folder still leads to its target.
#include "ImportExportFixture.h"
#include "support/SharedFolderProbe.h"
#include "support/StrangersLinks.h"

namespace {

TEST_F(ImportExportFixture, SharedFolderProbeTheExportRefusesTheCoUsersLink)
{
    const SharedFolderProbe probe;
    SKIP_UNLESS_SHARED_FOLDER_PROBE(probe);
    ASSERT_TRUE(store(makeMethod(MethodTexts("Probe"))));
    env.messageBoxes.expect("is a symbolic link that belongs to another user", MbAnswer::Ok);
    EXPECT_FALSE(io.ExportToFile(probe.in("methods.exp")));
    probe.expectCoUsersLink("methods.exp");
    probe.expectPrivateFileUntouched();

    const QString mine = path("mine.exp");
    const QString link = probe.in(QString("operator-%1.exp").arg(geteuid()));
    QFile::remove(link);
    ASSERT_TRUE(makeOwnLink(mine, link));
    EXPECT_TRUE(io.ExportToFile(link));
    EXPECT_TRUE(readFile(mine).size() > 0);
    QFile::remove(link);
}

}
