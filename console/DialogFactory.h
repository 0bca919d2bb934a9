// The widgets of the program's hidden modeless dialogs, as the application object creates and shows
// them. The Qt program implements it (each dialog a child of the main window, created hidden); tests
// and a headless run use NoDialogs, which creates nothing.
#pragma once

#include <array>

// Each dialog by its template id.
enum class HiddenDialog : int {
    Configuration = 312,
    RunEngine = 314, // the HPLC diagnostics dialog
    LogFile = 310,   // Send Log File to Support
    LoadSequence = 316,
    MethodEditor = 328,
    SequenceEditor = 319,
    ImportExport = 337,
    ErrorList = 321,
    PressureTest = 346,
    MaintenanceTracking = 351,
};

// The order in which start-up creates them.
inline constexpr std::array<HiddenDialog, 10> HiddenDialogOrder {
    HiddenDialog::Configuration, HiddenDialog::RunEngine,      HiddenDialog::LogFile,
    HiddenDialog::LoadSequence,  HiddenDialog::MethodEditor,   HiddenDialog::SequenceEditor,
    HiddenDialog::ImportExport,  HiddenDialog::ErrorList,      HiddenDialog::PressureTest,
    HiddenDialog::MaintenanceTracking,
};

class DialogFactory {
public:
    virtual ~DialogFactory() = default;
    // Creates the dialog's widget, hidden. Called once per dialog, in HiddenDialogOrder, after the
    // logic behind it ran its own creation (settings loaded, link started, log opened).
    virtual void createDialog(HiddenDialog dialog) = 0;
    // Shows a created dialog (the dialog refreshes its content when shown). Nothing when not created.
    virtual void showDialog(HiddenDialog dialog) = 0;
    virtual bool isDialogVisible(HiddenDialog dialog) const = 0;
    // Copies the logic's values into the dialog's controls (the diagnostics texts once a second).
    virtual void updateDialogControls(HiddenDialog dialog) = 0;
    // Runs the About box modally.
    virtual void runAboutBox() = 0;
};

// Creates nothing: every dialog stays hidden.
class NoDialogs final : public DialogFactory {
public:
    void createDialog(HiddenDialog) override {}
    void showDialog(HiddenDialog) override {}
    bool isDialogVisible(HiddenDialog) const override { return false; }
    void updateDialogControls(HiddenDialog) override {}
    void runAboutBox() override {}
};
