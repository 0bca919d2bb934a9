// The real print dialog: it offers the PDF file choice, shows no page range or selection the operator
// could choose, and its answer is what the operator did.
#include "platform/ui/QtPrintDialogs.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(QtPrintDialogs, OffersThePdfFileChoiceAndNoPageRange)
{
    QPrinter printer(QPrinter::HighResolution);
    bool inspected = false;
    // Runs inside the print dialog's modal loop once choosePrinter() has opened it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        inspected = true;
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        // Gathers every item of every combo box, since the PDF choice is an entry in a list; on
        // failure the joined list shows what was offered.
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

// The range choices as the operator meets them: the buttons that carry their captions and every field
// beside them in their group (the "from" and "to" boxes, the page list), except "Print all".
struct RangeWidget {
    QString name;
    bool usable;
};

// Any button whose text is a range caption marks its parent as a range group; the QSet makes a
// group that holds several such buttons get scanned only once.
std::vector<RangeWidget> rangeWidgets(QPrintDialog& dialog)
{
    const QStringList captions = {"Pages from", "Pages", "Selection", "Current Page"};
    QSet<QWidget*> groups;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (captions.contains(button->text()) && button->parentWidget())
            groups.insert(button->parentWidget());
    std::vector<RangeWidget> found;
    for (QWidget* group : std::as_const(groups))
        for (QWidget* field : group->findChildren<QWidget*>()) {
            auto* button = qobject_cast<QAbstractButton*>(field);
            // A spin box keeps its own line edit as a child, so the parent check stops the "from"
            // and "to" boxes from being counted twice, while a free line edit such as the page
            // list is still counted.
            const bool choice = (button && button->text() != "Print all") || qobject_cast<QAbstractSpinBox*>(field)
                                || (qobject_cast<QLineEdit*>(field) && !qobject_cast<QAbstractSpinBox*>(field->parentWidget()));
            if (choice)
                found.push_back({button ? button->text() : field->objectName(), field->isVisible() && field->isEnabled()});
        }
    return found;
}

TEST(QtPrintDialogs, ThePageRangeAndSelectionCannotBeChosen)
{
    QPrinter printer(QPrinter::HighResolution);
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The range group lives among the dialog's options, shown behind its "Options >>" button.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().contains("Options"))
                button->click();
        // Lets the options panel appear, so isVisible() reflects what the operator would see.
        QCoreApplication::processEvents();
        // When no "printers" combo box is found, only the printer the dialog opens on is checked.
        auto* printers = dialog->findChild<QComboBox*>("printers");
        // Each pass re-reads the range widgets, because switching the dialog to PDF output could
        // enable widgets that the first printer kept disabled.
        for (const QString& choice : {QString(), QString("Print to File (PDF)")}) {
            SCOPED_TRACE(choice.isEmpty() ? "the printer the dialog opens on" : choice.toStdString());
            if (!choice.isEmpty() && printers) {
                printers->setCurrentIndex(printers->findText(choice));
                QCoreApplication::processEvents();
            }
            const std::vector<RangeWidget> widgets = rangeWidgets(*dialog);
            // With an empty list, the check below would pass without testing anything.
            ASSERT_FALSE(widgets.empty()) << "the dialog has no range widgets to look at";
            for (const RangeWidget& widget : widgets)
                EXPECT_FALSE(widget.usable) << widget.name.toStdString() << " can be chosen";
        }
        // Everything is printed, and the operator sees that.
        QAbstractButton* all = nullptr;
        // If several buttons read "Print all", the last one found is used.
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text() == "Print all")
                all = button;
        ASSERT_NE(all, nullptr);
        EXPECT_TRUE(all->isVisible());
        EXPECT_TRUE(all->isChecked());
        inspected = true;
        dialog->reject();
    });
    QtPrintDialogs dialogs;
    EXPECT_FALSE(dialogs.choosePrinter(printer, nullptr));
    EXPECT_TRUE(inspected);
    // Even after the dialog is cancelled, the printer must still print every page.
    EXPECT_EQ(printer.printRange(), QPrinter::AllPages);
}

TEST(QtPrintDialogs, ConfirmingHandsThePrinterBack)
{
    QPrinter printer(QPrinter::HighResolution);
    // PDF output to a temporary file lets the dialog be accepted without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir::tempPath() + "/vexa-print-dialog-test.pdf");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // accept() plays the operator's Print button.
        dialog->accept();
    });
    QtPrintDialogs dialogs;
    EXPECT_TRUE(dialogs.choosePrinter(printer, nullptr));
    // The printer that comes back keeps the PDF output format it was given.
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
}

}
