// A scripted print dialog for tests: each dialog is cancelled, confirmed with the printer pointed at a
// PDF file, or confirmed with the printer as it came (a printer of the test's own); a dialog nobody
// scripted fails the test and counts as cancelled.
#pragma once

#include "platform/ui/PrintDialogService.h"

#include <QList>
#include <QPrinter>
#include <QString>
#include <QStringList>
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
    void expectConfirm(std::function<void()> whileOpen = {})
    {
        script.push_back({std::nullopt, std::move(whileOpen), true});
    }

    bool choosePrinter(QPrinter& printer, QWidget*) override
    {
        copyCounts << printer.copyCount();
        openedOnPdf << (printer.outputFormat() == QPrinter::PdfFormat);
        documentNames << printer.docName();
        if (script.empty()) {
            ADD_FAILURE() << "unexpected print dialog";
            return false;
        }
        const Step step = script.front();
        script.pop_front();
        if (step.whileOpen)
            step.whileOpen();
        if (step.keepPrinter)
            return true;
        if (!step.pdfPath)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*step.pdfPath);
        return true;
    }

    int opened() const { return static_cast<int>(copyCounts.size()); }
    int pending() const { return static_cast<int>(script.size()); }
    QList<int> copyCounts; // the copy count each dialog was opened with
    QList<bool> openedOnPdf; // whether each dialog opened on the PDF choice
    QStringList documentNames; // the document each dialog was opened for

private:
    struct Step {
        std::optional<QString> pdfPath; // none: the operator cancels
        std::function<void()> whileOpen;
        bool keepPrinter = false;
    };
    std::deque<Step> script;
};
