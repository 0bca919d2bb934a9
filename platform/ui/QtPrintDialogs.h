// The print dialog service on QPrintDialog.
#pragma once

#include "platform/ui/PrintDialogService.h"

class QtPrintDialogs : public PrintDialogService {
public:
    bool choosePrinter(QPrinter& printer, QWidget* parent) override;
};
