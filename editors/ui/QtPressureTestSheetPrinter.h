// The pressure-test sheet printer of the program: each print button's printout on a page of its own.
#pragma once

#include "editors/ui/CPrintPage.h"
#include "instrument/PressureTestSheetPrinter.h"

class CConfiguration;

class QtPressureTestSheetPrinter final : public PressureTestSheetPrinter {
public:
    QtPressureTestSheetPrinter(const PlatformServices& services, PrintDialogService& printDialogs, CLogFile& log,
                               const CConfiguration& configuration);

    // Tests print on printers that record.
    void setPrinterFactory(CPrintPage::PrinterFactory factory) { makePrinter = std::move(factory); }

    // The print dialog opens on its PDF choice when the operator was asked to pick it. True.
    bool PrintPressureTestSheet(CPressureTestReport report, Output output) override;

private:
    const PlatformServices& services;
    PrintDialogService& printDialogs;
    CLogFile& log;
    const CConfiguration& configuration;
    CPrintPage::PrinterFactory makePrinter;
};
