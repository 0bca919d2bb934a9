// The hidden dialogs' widgets.
#include "console/ui/QtDialogFactory.h"

#include "console/CZKV7100App.h"
#include "console/ui/AboutBox.h"
#include "editors/ui/CLoadSequence.h"
#include "editors/ui/CMaintenanceTracking.h"
#include "editors/ui/CMethodEdit.h"
#include "editors/ui/CSequenceEdit.h"
#include "instrument/ui/DiagnosticsDialog.h"
#include "records/ui/ConfigurationDialog.h"
#include "records/ui/SendLogDialog.h"

void QtDialogFactory::attach(CZKV7100App* application, QWidget* mainWindow)
{
    app = application;
    parent = mainWindow;
}

void QtDialogFactory::createDialog(HiddenDialog which)
{
    if (!app || !parent || dialogs.count(which))
        return;
    QWidget* created = nullptr;
    switch (which) {
    case HiddenDialog::Configuration:
        created = new ConfigurationDialog(app->configuration, app->services, parent);
        break;
    case HiddenDialog::RunEngine:
        diagnosticsDialog = new DiagnosticsDialog(app->instrumentModule, parent);
        created = diagnosticsDialog;
        break;
    case HiddenDialog::LogFile:
        created = new SendLogDialog(app->log, parent);
        break;
    case HiddenDialog::LoadSequence:
        created = new CLoadSequence(app->services, app->configuration, app->journal, *this, parent);
        break;
    case HiddenDialog::MethodEditor:
        created = new CMethodEdit(app->services, app->configuration, app->log, app->journal, textPrompt, *app,
                                  app->mainFrame.printer(), parent);
        break;
    case HiddenDialog::SequenceEditor:
        created = new CSequenceEdit(app->services, app->configuration, app->journal, app->log,
                                    app->instrumentModule.CurrentSequence, *this, textPrompt, app->mainFrame.printer(),
                                    parent);
        break;
    case HiddenDialog::ErrorList:
        errorList = new ErrorListDialog(parent);
        created = errorList;
        break;
    case HiddenDialog::PressureTest:
        // The dialog registers itself with the pressure test, which shows it when there are results.
        pressureTestResults = new PressureTestResultsDialog(app->pressureTest, parent);
        created = pressureTestResults;
        break;
    case HiddenDialog::MaintenanceTracking:
        // It reads the serial number, the settings root and the instrument kind from the settings.
        created = new CMaintenanceTracking(app->services, app->configuration, parent);
        break;
    default:
        break;
    }
    if (!created)
        return;
    created->hide();
    dialogs[which] = created;
}

QWidget* QtDialogFactory::dialog(HiddenDialog which) const
{
    const auto found = dialogs.find(which);
    return found == dialogs.end() ? nullptr : found->second.data();
}

void QtDialogFactory::showDialog(HiddenDialog which)
{
    if (QWidget* shown = dialog(which)) {
        // A dialog centres itself over its parent at every showing unless it counts as placed; centred
        // again, it would also come back lower by the height of its title bar on a window manager that
        // puts the frame where the dialog's client area was. A hidden dialog keeps its place instead.
        if (!shownBefore.insert(which).second)
            shown->setAttribute(Qt::WA_Moved);
        shown->show();
        shown->raise();
        shown->activateWindow();
    }
}

bool QtDialogFactory::isDialogVisible(HiddenDialog which) const
{
    const QWidget* shown = dialog(which);
    return shown && shown->isVisible();
}

void QtDialogFactory::updateDialogControls(HiddenDialog which)
{
    if (which == HiddenDialog::RunEngine && diagnosticsDialog)
        diagnosticsDialog->refreshTexts();
}

void QtDialogFactory::runAboutBox()
{
    if (!app)
        return;
    AboutBox box(app->configuration, app->quellantAPI, parent);
    box.exec();
}

bool QtDialogFactory::SetDefaultSequence(QString name)
{
    return app && app->SetDefaultSequence(std::move(name));
}
