// A scripted print dialog for tests: each dialog is cancelled or confirmed with the printer pointed at
// a PDF file; a dialog nobody scripted fails the test and counts as cancelled.
#pragma once

#include "platform/ui/PrintDialogService.h"

#include <QList>
#include <QPrinter>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

class FakePrintDialogs : public PrintDialogService {
public:
    void expectCancel(std::function<void()> whileOpen = {}) { script.push_back({std::nullopt, std::move(whileOpen)}); }
    void expectPrintToPdf(const QString& pdfPath, std::function<void()> whileOpen = {})
    {
        script.push_back({pdfPath, std::move(whileOpen)});
    }

    bool choosePrinter(QPrinter& printer, QWidget*) override
    {
        copyCounts << printer.copyCount();
        if (script.empty()) {
            ADD_FAILURE() << "unexpected print dialog";
            return false;
        }
        const Step step = script.front();
        script.pop_front();
        if (step.whileOpen)
            step.whileOpen();
        if (!step.pdfPath)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*step.pdfPath);
        return true;
    }

    int opened() const { return static_cast<int>(copyCounts.size()); }
    int pending() const { return static_cast<int>(script.size()); }
    QList<int> copyCounts; // the copy count each dialog was opened with

private:
    struct Step {
        std::optional<QString> pdfPath; // none: the operator cancels
        std::function<void()> whileOpen;
    };
    std::deque<Step> script;
};
