// The real print dialog: it offers the PDF file choice and no page range or selection, and its answer
// is what the operator did.
#include "platform/ui/QtPrintDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(QtPrintDialogs, OffersThePdfFileChoiceAndNoPageRange)
{
    QPrinter printer(QPrinter::HighResolution);
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        inspected = true;
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        QStringList choices;
        for (QComboBox* box : dialog->findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                choices << box->itemText(i);
        EXPECT_TRUE(choices.contains("Print to File (PDF)")) << choices.join(", ").toStdString();
        dialog->reject();
    });
    QtPrintDialogs dialogs;
    EXPECT_FALSE(dialogs.choosePrinter(printer, nullptr));
    EXPECT_TRUE(inspected);
}

TEST(QtPrintDialogs, ConfirmingHandsThePrinterBack)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::tempPath() + "/vexa-print-dialog-test.pdf");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->accept();
    });
    QtPrintDialogs dialogs;
    EXPECT_TRUE(dialogs.choosePrinter(printer, nullptr));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
}

}
