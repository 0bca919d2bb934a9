// The pressure-test sheet printer.
#include "editors/ui/QtPressureTestSheetPrinter.h"

#include "editors/ui/CPressureTestDatasheet.h"

QtPressureTestSheetPrinter::QtPressureTestSheetPrinter(const PlatformServices& services,
                                                       PrintDialogService& printDialogs, CLogFile& log,
                                                       const CConfiguration& configuration)
    : services(services), printDialogs(printDialogs), log(log), configuration(configuration)
{
}

bool QtPressureTestSheetPrinter::PrintPressureTestSheet(CPressureTestReport report, Output output)
{
    // The report is moved into the job, and PdfFile output becomes the flag that opens the print
    // dialog on its PDF choice.
    CPressureTestDatasheet job(services, printDialogs, log, configuration, makePrinter);
    // A printout that failed has told the operator so already.
    job.PrintPressureTestSheet(std::move(report), output == Output::PdfFile);
    // True whatever the job did; no outcome of the job is passed on.
    return true;
}
