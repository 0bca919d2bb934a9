// The whole VexaZKV program on a bundle of platform services: the application object, the widgets of
// its hidden dialogs, the document and the main window, wired together. The program's entry point
// builds it with the real services; the window tests build it with virtual time and the simulator.
#pragma once

#include "console/CZKV7100App.h"
#include "console/CZKV7100Doc.h"
#include "console/ui/MainWindow.h"
#include "console/ui/QtDialogFactory.h"
#include "editors/ui/QtDatasheetPrinter.h"
#include "editors/ui/QtPressureTestSheetPrinter.h"

class PrintDialogService;

class ConsoleProgram {
public:
    ConsoleProgram(const PlatformServices& services, PrintDialogService& printDialogs);
    ~ConsoleProgram();
    ConsoleProgram(const ConsoleProgram&) = delete;
    ConsoleProgram& operator=(const ConsoleProgram&) = delete;

    // Start-up; false ends the program.
    bool start() { return application.InitInstance(); }
    int finish() { return application.ExitInstance(); }

    CZKV7100App& app() { return application; }
    MainWindow& window() { return mainWindow; }
    QtDialogFactory& dialogs() { return dialogFactory; }
    CZKV7100Doc& document() { return doc; }
    QtDatasheetPrinter& datasheets() { return datasheetPrinter; }
    QtPressureTestSheetPrinter& pressureTestSheets() { return sheetPrinter; }

private:
    QtDialogFactory dialogFactory;
    CZKV7100App application;
    CZKV7100Doc doc;
    MainWindow mainWindow;
    // The printers of the Print commands, the editors' Print buttons and the pressure-test results.
    QtDatasheetPrinter datasheetPrinter;
    QtPressureTestSheetPrinter sheetPrinter;
};
