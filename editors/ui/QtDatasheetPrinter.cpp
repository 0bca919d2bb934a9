// The datasheet printer.
#include "editors/ui/QtDatasheetPrinter.h"

#include "editors/ui/CMethodDatasheet.h"
#include "editors/ui/CSequenceDatasheet.h"

QtDatasheetPrinter::QtDatasheetPrinter(const PlatformServices& services, PrintDialogService& printDialogs,
                                       CLogFile& log)
    : services(services), printDialogs(printDialogs), log(log)
{
}

bool QtDatasheetPrinter::PrintMethodDatasheet(const CMethod& method)
{
    // Each call builds a new job from the shared services and the factory last given to
    // setPrinterFactory; the job's answer is returned as it is.
    CMethodDatasheet job(services, printDialogs, log, makePrinter);
    return job.PrintMethodDatasheet(method);
}

bool QtDatasheetPrinter::PrintSequenceDatasheet(const CSequence& sequence)
{
    // Same as for a method: a job of its own for this sequence, gone when the call returns.
    CSequenceDatasheet job(services, printDialogs, log, makePrinter);
    return job.PrintSequenceDatasheet(sequence);
}
