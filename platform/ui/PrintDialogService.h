// The print dialog as a service: the operator picks a printer (or the dialog's PDF choice) for a
// printer object the caller then paints on; tests script the choice.
#pragma once

class QPrinter;
class QWidget;

class PrintDialogService {
public:
    virtual ~PrintDialogService() = default;
    // Shows the modal print dialog for `printer` over `parent` (may be null). Every printout of ours is one
    // page, so the dialog offers no page range and no selection. True when the operator confirmed; the
    // printer then carries the choice (device or output file, copies).
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent) = 0;
};
