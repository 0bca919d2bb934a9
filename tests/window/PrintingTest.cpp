// The program's printouts as the operator starts them: Method/Print and Sequence/Print, the editors'
// Print buttons and the pressure-test results dialog's Both button, each written to a PDF file
// through the print dialog and read back.
#include "WindowRig.h"

#include "console/ui/QtDialogFactory.h"
#include "editors/ui/CMethodEdit.h"
#include "editors/ui/CSequenceEdit.h"
#include "instrument/ui/PressureTestResultsDialog.h"

#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The PDF's text with each run of blanks made one blank; empty when there is no file.
QString pdfText(const QString& pdf)
{
    // pdftotext is run only on a file that exists, so a print that never happened reads as empty
    // text and every contains() check below fails instead of the tool erroring.
    if (!QFile::exists(pdf))
        return {};
    QProcess tool;
    // -layout keeps each table row on one line, and "-" sends the text to standard output instead
    // of a file.
    tool.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    EXPECT_TRUE(tool.waitForFinished(60000));
    QStringList lines;
    // simplified() trims each line and collapses inner blanks, so a padded layout row like "Method
    // Name      Amino" compares as "Method Name Amino".
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n'))
        lines << line.simplified();
    return lines.join('\n');
}

// Reads the page count from pdfinfo's "Pages:" line, or returns -1 when that line is not there, as
// happens for a missing file.
int pdfPages(const QString& pdf)
{
    QProcess tool;
    tool.start("pdfinfo", {pdf});
    EXPECT_TRUE(tool.waitForFinished(60000));
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)\\n").match(QString::fromUtf8(tool.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Each test starts with a connected instrument, a stored method Amino and the sequence Night, made
// of Amino run twice, loaded as the default.
class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(rig.storeMethod("Amino"));
        // The sequence refers to Amino by name, so the method is stored first; the default is set
        // only once both exist.
        ASSERT_TRUE(rig.storeSequence("Night", "Amino", "2"));
        ASSERT_TRUE(rig.app().SetDefaultSequence("Night"));
    }
    // Output files go under the rig environment's root, one name per printout.
    QString pdfPath(const QString& name) const { return rig.env.root() + "/" + name; }

    WindowRig rig;
};

TEST_F(Printing, MenuCommandsPrintTheCurrentMethodAndSequence)
{
    const QString methodPdf = pdfPath("method.pdf");
    // The print dialog opens inside the menu command, so its answer has to be queued before
    // choose() is called.
    rig.printDialogs.expectPrintToPdf(methodPdf);
    ASSERT_TRUE(rig.choose(MenuId::MethodPrint));
    EXPECT_EQ(pdfPages(methodPdf), 1);
    const QString method = pdfText(methodPdf);
    // The trailing newline makes "Amino" the whole value of the line, not a prefix of a longer
    // name.
    EXPECT_TRUE(method.contains("Method Name Amino\n")) << method.toStdString();
    EXPECT_TRUE(method.contains(QString::fromUtf8("Column Temp, °C 40\n"))) << method.toStdString();
    EXPECT_TRUE(method.contains("Pump2 Rate, ml/min 0.3\n")) << method.toStdString();

    const QString sequencePdf = pdfPath("sequence.pdf");
    rig.printDialogs.expectPrintToPdf(sequencePdf);
    ASSERT_TRUE(rig.choose(MenuId::SequencePrint));
    EXPECT_EQ(pdfPages(sequencePdf), 1);
    const QString sequence = pdfText(sequencePdf);
    EXPECT_TRUE(sequence.contains("Sequence Name Night\n")) << sequence.toStdString();
    // The header line is followed by the one row: Amino with the run count "2" given to
    // storeSequence.
    EXPECT_TRUE(sequence.contains("Method Name Times\nAmino 2\n")) << sequence.toStdString();
    // Both jobs are recorded in print order, under names built from the record name.
    EXPECT_EQ(rig.printDialogs.documentNames, QStringList({"Amino Method datasheet", "Night Sequence datasheet"}));
    // Zero pending means every queued print-dialog answer was used.
    EXPECT_EQ(rig.printDialogs.pending(), 0);
}

TEST_F(Printing, TheEditorsPrintButtonsPrintTheSelectedRecord)
{
    QtDialogFactory& dialogs = rig.program->dialogs();
    auto* methods = qobject_cast<CMethodEdit*>(dialogs.dialog(HiddenDialog::MethodEditor));
    auto* sequences = qobject_cast<CSequenceEdit*>(dialogs.dialog(HiddenDialog::SequenceEditor));
    ASSERT_NE(methods, nullptr);
    ASSERT_NE(sequences, nullptr);

    ASSERT_TRUE(rig.choose(MenuId::MethodEdit));
    // Opening the editor already selects a record, which is what the Print button prints.
    ASSERT_NE(methods->methodList()->currentItem(), nullptr);
    EXPECT_EQ(methods->methodList()->currentItem()->text(), "Amino");
    const QString methodPdf = pdfPath("editor-method.pdf");
    rig.printDialogs.expectPrintToPdf(methodPdf);
    QTest::mouseClick(methods->printButton(), Qt::LeftButton);
    EXPECT_TRUE(pdfText(methodPdf).contains("Method Name Amino\n"));
    methods->hide();

    ASSERT_TRUE(rig.choose(MenuId::SequenceEdit));
    ASSERT_NE(sequences->sequenceList()->currentItem(), nullptr);
    const QString sequencePdf = pdfPath("editor-sequence.pdf");
    rig.printDialogs.expectPrintToPdf(sequencePdf);
    QTest::mouseClick(sequences->printButton(), Qt::LeftButton);
    EXPECT_TRUE(pdfText(sequencePdf).contains("Sequence Name Night\n"));
    EXPECT_EQ(rig.printDialogs.pending(), 0);
}

TEST_F(Printing, BothWithTheFirstDialogCancelledPrintsTheSampleResultsOnce)
{
    PressureTestResultsDialog* results = rig.program->dialogs().pressureTestDialog();
    ASSERT_NE(results, nullptr);
    rig.app().ShowPressureTestDialog();
    ASSERT_TRUE(results->isVisible());

    const QString pdf = pdfPath("results.pdf");
    // Queued in the order they are met: the first print dialog is cancelled, the message box
    // asking for the PDF printer is answered Ok, and the second dialog prints.
    rig.printDialogs.expectCancel();
    rig.env.messageBoxes.expect("Please, select printer \"Print to File (PDF)\"", MbAnswer::Ok);
    rig.printDialogs.expectPrintToPdf(pdf);
    QTest::mouseClick(results->findChild<QPushButton*>("bothButton"), Qt::LeftButton);

    EXPECT_FALSE(results->isVisible());
    // Two dialogs, the cancelled one and the one that printed, yet only one single-page PDF
    // results: the sample is printed once.
    EXPECT_EQ(rig.printDialogs.opened(), 2);
    EXPECT_EQ(rig.env.messageBoxes.pending(), 0);
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("SAMPLE - System Pressure Test Results\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Instrument Serial Number " + rig.app().quellantAPI.SerialNumber + "\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("System passes the Pressure Test.\n")) << text.toStdString();
    // The sample takes pump 2 only when the pump selection names it; it does not here, so pump 2 has
    // no column.
    EXPECT_TRUE(text.contains("Pump 1\npassed\nPressure after 10 minutes\n400\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("Pump 2")) << text.toStdString();
    // The address is simplified the same way pdfText treats lines, so runs of blanks in it still
    // match.
    EXPECT_TRUE(text.contains(rig.app().configuration.MakerAddress.simplified())) << text.toStdString();
}

}
