// The program's parts wired together.
#include "console/ui/ConsoleProgram.h"

ConsoleProgram::ConsoleProgram(const PlatformServices& services, PrintDialogService& printDialogs)
    : application(services, dialogFactory)
    , doc(application.services)
    , mainWindow(application, doc, printDialogs)
    , datasheetPrinter(application.services, printDialogs, application.log)
    , sheetPrinter(application.services, printDialogs, application.log, application.configuration)
{
    dialogFactory.attach(&application, &mainWindow);
    application.mainFrame.setWindow(&mainWindow);
    // Before start-up, which creates the editors with the frame's printer.
    application.mainFrame.setDatasheetPrinter(&datasheetPrinter);
    application.pressureTest.setSheetPrinter(&sheetPrinter);
}

ConsoleProgram::~ConsoleProgram()
{
    // The timers stop and nothing reaches for the window or its dialogs once it is going.
    application.StopTimers();
    application.errorMessagesDialog.setErrorListWindow(nullptr);
    application.mainFrame.setWindow(nullptr);
    application.mainFrame.setDatasheetPrinter(nullptr);
    application.pressureTest.setSheetPrinter(nullptr);
    dialogFactory.attach(&application, nullptr);
}
