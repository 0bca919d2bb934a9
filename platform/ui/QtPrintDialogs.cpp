// Print dialog on QPrintDialog.
#include "platform/ui/QtPrintDialogs.h"

#include <QPrintDialog>
#include <QPrinter>

bool QtPrintDialogs::choosePrinter(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // The "print to file" choice stays: it is where the operator gets a PDF file.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // exec() runs a nested event loop, so the program's timers go on firing while the dialog is open.
    return dialog.exec() == QDialog::Accepted;
}
