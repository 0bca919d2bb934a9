// Help file viewer through QDesktopServices.
#include "platform/ui/QtHelp.h"

#include "platform/MessageBoxService.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QtHelp::QtHelp(MessageBoxService& messageBoxes, const QString& programFolder, const QString& programBaseName)
    : messageBoxes(messageBoxes)
    , path(QDir(programFolder).filePath(programBaseName + ".chm"))
{
}

bool QtHelp::openHelp()
{
    // Checking the file first lets a missing file and a missing viewer give different messages;
    // each case shows its box and returns false.
    if (!QFileInfo(path).isFile()) {
        messageBoxes.show("The help file " + QDir::toNativeSeparators(path) + " was not found.", "Error",
                          MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
        return false;
    }
    // openUrl is false when the desktop has no program for the file.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        messageBoxes.show("No program on this computer could open the help file " + QDir::toNativeSeparators(path) + ".",
                          "Error", MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
        return false;
    }
    return true;
}
