// The PDF file in a folder shared with a co-user, run by hand as the operator with
// tests/tools/shared_folder_probe.sh: the co-user's link is refused with the box.
#include "PrintRig.h"
#include "support/SharedFolderProbe.h"

namespace {

TEST(SharedFolderProbe, APdfFileRefusesTheCoUsersLink)
{
    const SharedFolderProbe probe;
    SKIP_UNLESS_SHARED_FOLDER_PROBE(probe);
    PrintRig rig;
    CPrintPage page(rig.env.services, rig.printDialogs, rig.log);
    rig.printDialogs.expectPrintToPdf(probe.in("sheet.pdf"));
    rig.env.messageBoxes.expect("is a symbolic link that belongs to another user", MbAnswer::Ok);
    EXPECT_FALSE(page.PrintPage("Probe Method datasheet", [&] { page.PrintText(page.position, "x", page.normalFont); }));
    probe.expectCoUsersLink("sheet.pdf");
    probe.expectPrivateFileUntouched();
}

}
