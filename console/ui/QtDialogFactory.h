// The widgets of the program's hidden dialogs: each created hidden as a child of the main window when
// start-up asks for it, shown by the menu commands (the first time centred over the main window, then
// where it was when it was hidden), and destroyed with the main window. A dialog whose
// widget this program does not have yet is not created, and showing it does nothing; a new one gets its
// case in createDialog.
#pragma once

#include "console/DialogFactory.h"
#include "editors/SequenceLoader.h"
#include "editors/ui/QtTextPrompt.h"
#include "instrument/ui/DiagnosticsDialog.h"
#include "instrument/ui/ErrorListDialog.h"
#include "instrument/ui/PressureTestResultsDialog.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <set>

class CZKV7100App;

class QtDialogFactory final : public DialogFactory, private SequenceLoader {
public:
    // The application object and the main window, once both exist (before start-up).
    void attach(CZKV7100App* application, QWidget* mainWindow);

    void createDialog(HiddenDialog dialog) override;
    void showDialog(HiddenDialog dialog) override;
    bool isDialogVisible(HiddenDialog dialog) const override;
    void updateDialogControls(HiddenDialog dialog) override;
    void runAboutBox() override;
    ErrorListWindow* errorListWindow() override { return errorList.data(); }

    QWidget* dialog(HiddenDialog dialog) const;
    DiagnosticsDialog* diagnostics() const { return diagnosticsDialog; }
    ErrorListDialog* errorListDialog() const { return errorList; }
    PressureTestResultsDialog* pressureTestDialog() const { return pressureTestResults; }

private:
    // The Load Sequence dialog hands the sequence it loads to the application object.
    bool SetDefaultSequence(QString name) override;

    CZKV7100App* app = nullptr;
    QtTextPrompt textPrompt;
    QPointer<QWidget> parent;
    std::map<HiddenDialog, QPointer<QWidget>> dialogs;
    // The dialogs shown at least once: they open again where they were.
    std::set<HiddenDialog> shownBefore;
    QPointer<DiagnosticsDialog> diagnosticsDialog;
    QPointer<ErrorListDialog> errorList;
    QPointer<PressureTestResultsDialog> pressureTestResults;
};
