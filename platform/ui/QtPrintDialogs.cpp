// Print dialog on QPrintDialog.
#include "platform/ui/QtPrintDialogs.h"

#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>

bool QtPrintDialogs::choosePrinter(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // The "print to file" choice stays: it is where the operator gets a PDF file.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // The dialog takes these options only for some of its widgets: its page range ("Pages from ... to",
    // "Pages") stays enabled. Every printout is one page, so the whole range group is greyed, with
    // "Print all" chosen; a disabled group keeps its choices disabled whatever the dialog does with them.
    if (auto* range = dialog.findChild<QGroupBox*>("gbPrintRange"))
        range->setEnabled(false);
    // exec() runs a nested event loop, so the program's timers go on firing while the dialog is open.
    return dialog.exec() == QDialog::Accepted;
}
