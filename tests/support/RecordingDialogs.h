// A dialog factory for tests of the headless program: records what start-up creates and what the program
// shows; the diagnostics dialog can be "open", and the error list is a recording one.
#pragma once

#include "console/DialogFactory.h"
#include "support/RecordingErrorList.h"

#include <vector>

class RecordingDialogs final : public DialogFactory {
public:
    void createDialog(HiddenDialog dialog) override { created.push_back(dialog); }
    void showDialog(HiddenDialog dialog) override { shown.push_back(dialog); }
    bool isDialogVisible(HiddenDialog dialog) const override
    {
        return dialog == HiddenDialog::RunEngine && diagnosticsVisible;
    }
    void updateDialogControls(HiddenDialog dialog) override { updated.push_back(dialog); }
    void runAboutBox() override { ++aboutBoxes; }
    ErrorListWindow* errorListWindow() override { return &errorList; }

    std::vector<HiddenDialog> created;
    std::vector<HiddenDialog> shown;
    std::vector<HiddenDialog> updated;
    bool diagnosticsVisible = false;
    int aboutBoxes = 0;
    RecordingErrorList errorList;
};
