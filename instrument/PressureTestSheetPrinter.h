// Printing the one-page pressure-test results sheet: what the print buttons of the results dialog
// call. The printing code implements it.
#pragma once

#include "instrument/CPressureTestReport.h"

class PressureTestSheetPrinter {
public:
    // Where the operator was asked to send the page: a printer of their choice, or the print dialog's
    // PDF choice (the operator has just been asked to pick it).
    enum class Output { Printer, PdfFile };

    virtual ~PressureTestSheetPrinter() = default;
    // Prints the sheet of `report` on the printer chosen in the print dialog; a report whose `sample`
    // flag is set is marked SAMPLE on the sheet, and only the pumps marked tested are printed. True in
    // every case (a cancelled print dialog prints nothing).
    virtual bool PrintPressureTestSheet(CPressureTestReport report, Output output) = 0;
};
