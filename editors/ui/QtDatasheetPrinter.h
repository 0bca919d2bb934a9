// The datasheet printer of the program: each Print command prints its method or sequence on a page of
// its own, built for that command and gone when it ends.
#pragma once

#include "editors/DatasheetPrinter.h"
#include "editors/ui/CPrintPage.h"

class QtDatasheetPrinter final : public DatasheetPrinter {
public:
    QtDatasheetPrinter(const PlatformServices& services, PrintDialogService& printDialogs, CLogFile& log);

    // Tests print on printers that record.
    void setPrinterFactory(CPrintPage::PrinterFactory factory) { makePrinter = std::move(factory); }

    bool PrintMethodDatasheet(const CMethod& method) override;
    bool PrintSequenceDatasheet(const CSequence& sequence) override;

private:
    const PlatformServices& services;
    PrintDialogService& printDialogs;
    CLogFile& log;
    CPrintPage::PrinterFactory makePrinter;
};
