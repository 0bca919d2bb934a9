// The help service: opens the program's help file `<program base name>.chm` from the program folder
// with the desktop's viewer, and tells the operator when the file is missing or nothing can show it.
#pragma once

#include "platform/DesktopServices.h"

class MessageBoxService;

class QtHelp : public HelpService {
public:
    // `programBaseName` is the executable's name without its extension, for example "VexaZKV".
    QtHelp(MessageBoxService& messageBoxes, const QString& programFolder, const QString& programBaseName);

    bool openHelp() override;
    QString helpFilePath() const { return path; }

private:
    MessageBoxService& messageBoxes;
    QString path;
};
