// The program's parts wired together.
#include "console/ui/ConsoleProgram.h"

ConsoleProgram::ConsoleProgram(const PlatformServices& services, PrintDialogService& printDialogs)
    : application(services, dialogFactory), doc(application.services), mainWindow(application, doc, printDialogs)
{
    dialogFactory.attach(&application, &mainWindow);
    application.mainFrame.setWindow(&mainWindow);
}

ConsoleProgram::~ConsoleProgram()
{
    // The timers stop and nothing reaches for the window or its dialogs once it is going.
    application.StopTimers();
    application.errorMessagesDialog.setErrorListWindow(nullptr);
    application.mainFrame.setWindow(nullptr);
    dialogFactory.attach(&application, nullptr);
}
