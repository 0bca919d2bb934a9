// The fax sheet: what Print and Fax fills in, what a cancelled dialog leaves, and the printed PDF read
// back with pdftotext.
#include "BrovikFixture.h"

#include "registration/TPrintableBrovik.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished()) << program.toStdString();
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// pdftotext's lines with every run of blanks made one blank, as the layout mode pads columns.
QStringList pdfLines(const QString& pdf)
{
    QStringList lines;
    for (const QString& line : runTool("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}).split('\n'))
        lines << line.simplified();
    return lines;
}

bool anyLineContains(const QStringList& lines, const QString& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
}

const QStringList EmptyFaxLines = {
    "Instrument serial number: ", "Person name: ", "Company: ", "Customer number: ", "Address: ", "     ",
    "City: ", "State: ", "ZIP:: ", "Country: ", "Phone: ", "Fax: ", "Email: ",
};

class FaxSheet : public BrovikFixture {
protected:
    QString pdfPath(const QString& name) const { return env.root() + "/" + name; }
};

TEST_F(FaxSheet, CancelledDialogKeepsTheFormOpenWithTheThirteenLabelsOnTheSheet)
{
    TBrovik& f = openForm();
    TPrintableBrovik& sheet = f.faxSheet();
    EXPECT_FALSE(sheet.isVisible());
    bool sheetShownWhileOpen = false;
    printDialogs.expectCancel([&] { sheetShownWhileOpen = sheet.isVisible(); });

    QTest::mouseClick(f.PrintBtn, Qt::LeftButton);

    EXPECT_TRUE(sheetShownWhileOpen);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(printDialogs.copyCounts, QList<int>({1}));
    EXPECT_EQ(sheet.FromLbl->text(), "From: ");
    EXPECT_EQ(sheet.DateLbl->text(), "Date: 09.03.2026 14:05:07");
    EXPECT_EQ(sheet.FaxContent->toPlainText(), EmptyFaxLines.join('\n'));
}

TEST_F(FaxSheet, SecondPrintAfterACancelPrintsOneCompanyAndOneDate)
{
    TBrovik& f = openForm();
    f.Company->setText("First Draft GmbH");
    printDialogs.expectCancel();
    f.PrintBtnClick();
    ASSERT_EQ(programEnds, 0);

    fillForm(f);
    env.clock.advanceSeconds(53);
    const QString pdf = pdfPath("fax.pdf");
    printDialogs.expectPrintToPdf(pdf);
    QTest::mouseClick(f.PrintBtn, Qt::LeftButton);

    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(printDialogs.copyCounts, QList<int>({1, 1}));
    EXPECT_EQ(f.faxSheet().FromLbl->text(), QString::fromUtf8("From: Müller & Söhne #1"));
    EXPECT_EQ(f.faxSheet().DateLbl->text(), "Date: 09.03.2026 14:06:00");

    EXPECT_TRUE(runTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = runTool("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    EXPECT_EQ(text.count("From:"), 1) << text.toStdString();
    EXPECT_EQ(text.count(QString::fromUtf8("Müller & Söhne #1")), 2) << "once after From:, once in the memo";
    EXPECT_FALSE(text.contains("First Draft"));
    EXPECT_EQ(text.count(QRegularExpression("\\d\\d\\.\\d\\d\\.\\d{4}")), 1);
    EXPECT_FALSE(text.contains("14:05:07"));
}

TEST_F(FaxSheet, PrintedPdfHoldsTheThirteenLinesTheCompanyAndTheDate)
{
    TBrovik& f = openForm();
    fillForm(f);
    f.Address->setText(QString::fromUtf8("Hauptstraße 5"));
    f.State->setText("ZH");
    const QString pdf = pdfPath("fax.pdf");
    printDialogs.expectPrintToPdf(pdf);

    f.PrintBtnClick();

    ASSERT_EQ(programEnds, 1);
    const QStringList lines = pdfLines(pdf);
    const QStringList expected = {
        "Registration form",
        "To: Kelstrom Laboratories, Inc.",
        QString::fromUtf8("From: Müller & Söhne #1"),
        "Fax: +1 555 0100",
        "Pages: 1",
        "Phone: +1 555 0101",
        "Date: 09.03.2026 14:05:07",
        "Instrument serial number: ZKV-7100_A #42",
        QString::fromUtf8("Person name: Jürgen O'Brien"),
        QString::fromUtf8("Company: Müller & Söhne #1"),
        "Customer number: 100%",
        QString::fromUtf8("Address: Hauptstraße 5"),
        QString::fromUtf8("c/o Łukasz = lab?"),
        QString::fromUtf8("City: Zürich"),
        "State: ZH",
        "ZIP:: 8001",
        "Country: Schweiz/Suisse",
        "Phone: +41 44 555 01 02",
        "Fax:",
        "Email: j.mueller+reg~1@example.com",
    };
    for (const QString& e : expected)
        EXPECT_TRUE(anyLineContains(lines, e)) << e.toStdString() << "\n" << lines.join('\n').toStdString();

    // Kept beside the screenshots for a reviewer.
    const QString kept = QString(VEXA_BUILD_DIR) + "/screenshots/brovik-fax-sheet.pdf";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).path()));
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(pdf, kept));
}

// On paper the sheet keeps its size on the screen: "To:" and "From:" stand 328 pixels apart at 96 dots
// per inch, which is 246 points.
TEST_F(FaxSheet, PrintedAtTheSheetsPhysicalSize)
{
    TBrovik& f = openForm();
    const QString pdf = pdfPath("fax.pdf");
    printDialogs.expectPrintToPdf(pdf);
    f.PrintBtnClick();

    const QString boxes = runTool("pdftotext", {"-bbox", pdf, "-"});
    auto xMinOf = [&](const QString& word) {
        const QRegularExpression re("<word xMin=\"([0-9.]+)\"[^>]*>" + QRegularExpression::escape(word) + "</word>");
        const QRegularExpressionMatch m = re.match(boxes);
        EXPECT_TRUE(m.hasMatch()) << word.toStdString() << "\n" << boxes.toStdString();
        return m.captured(1).toDouble();
    };
    EXPECT_NEAR(xMinOf("From:") - xMinOf("To:"), 246.0, 1.5);
    EXPECT_NEAR(xMinOf("Pages:") - xMinOf("Fax:"), 246.0, 1.5);
}

TEST_F(FaxSheet, PrinterThatCannotStartIsReportedAndTheFormStaysOpen)
{
    TBrovik& f = openForm();
    fillForm(f);
    printDialogs.expectPrintToPdf(env.root() + "/no/such/folder/fax.pdf");
    env.messageBoxes.expect("could not be printed", MbAnswer::Ok);

    f.PrintBtnClick();

    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.faxSheet().isVisible());
}

TEST_F(FaxSheet, ScreenshotForTheReviewer)
{
    TBrovik& f = openForm();
    fillForm(f);
    f.State->setText("ZH"); // the test machine has no face for the Japanese letters of the mail tests
    const QString folder = QString(VEXA_BUILD_DIR) + "/screenshots";
    ASSERT_TRUE(QDir().mkpath(folder));
    printDialogs.expectCancel([&] { EXPECT_TRUE(f.faxSheet().grab().save(folder + "/brovik-fax-sheet.png")); });
    f.PrintBtnClick();
}

}
