// The main window's document.
#include "console/CZKV7100Doc.h"

#include "console/RecentFileList.h"
#include "platform/DesktopServices.h"
#include "platform/GuardedSaveFile.h"
#include "platform/MessageBoxService.h"
#include "platform/OutsideFile.h"
#include "platform/PlatformServices.h"

#include <QFileInfo>

namespace {
const QString AllFiles = QStringLiteral("All Files (*)");
}

CZKV7100Doc::CZKV7100Doc(const PlatformServices& services) : services(services) {}

bool CZKV7100Doc::OnFileNew()
{
    Title = UntitledTitle;
    PathName.clear();
    return true;
}

bool CZKV7100Doc::OnFileOpen()
{
    const std::optional<QString> path = services.fileDialogs->openFile("Open", QFileInfo(PathName).path(), AllFiles);
    if (!path || path->isEmpty())
        return false;
    // Nothing is kept, but the name must be a file that can be read, of no more than a document of the
    // program can hold: the open never waits, so a named pipe under the name cannot hold the program,
    // and the file is read through only up to the limit.
    const OutsideFileOpening opening = readOutsideFile(*path, ImportFileLimit, nullptr);
    if (opening.result != OutsideFileOpening::Opened) {
        QString what;
        if (opening.result == OutsideFileOpening::NotAFile)
            what = "\n\nIt is " + opening.kind + ", not a regular file.";
        else if (opening.result == OutsideFileOpening::TooLarge)
            what = "\n\nIt " + opening.tooLargeText("a document") + ".";
        services.messageBoxes->show("Failed to open document.\n" + *path + what, ApplicationTitle, MbButtons::Ok,
                                    MbAnswer::Ok, MbIcon::Warning);
        return false;
    }
    SetPathName(*path);
    return true;
}

bool CZKV7100Doc::OnFileSave()
{
    const QString suggested = PathName.isEmpty() ? Title : PathName;
    const std::optional<QString> path = services.fileDialogs->saveFile("Save As", suggested, AllFiles);
    if (!path || path->isEmpty())
        return false;
    // An empty file, but never through another user's link: truncating the file behind such a link would
    // wipe whatever file of the operator's it points at.
    GuardedSaveFile file(*path, GuardedSaveFile::Permissions::LikeReplaced);
    if (!file.open() || !file.commit()) {
        services.messageBoxes->show("Failed to save document.\n" + *path + "\n\n" + file.errorString() + ".",
                                    ApplicationTitle, MbButtons::Ok, MbAnswer::Ok, MbIcon::Warning);
        return false;
    }
    SetPathName(*path);
    return true;
}

void CZKV7100Doc::SetPathName(const QString& path)
{
    PathName = path;
    Title = QFileInfo(path).fileName();
    RecentFileList(services.registry).Add(QFileInfo(path).absoluteFilePath());
}
