// The fax sheet: what Print and Fax fills in, what a cancelled dialog leaves, and the printed PDF read
// back with pdftotext.
#include "BrovikFixture.h"

#include "registration/TPrintableBrovik.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>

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

const QStringList EmptyFaxLines = {
    "Instrument serial number: ", "Person name: ", "Company: ", "Customer number: ", "Address: ", "     ",
    "City: ", "State: ", "ZIP:: ", "Country: ", "Phone: ", "Fax: ", "Email: ",
};

// The memo of the filled form (with a one-line address and the state "ZH").
const QStringList FilledFaxLines = {
    "Instrument serial number: ZKV-7100_A #42",
    QString::fromUtf8("Person name: Jürgen O'Brien"),
    QString::fromUtf8("Company: Müller & Söhne #1"),
    "Customer number: 100%",
    QString::fromUtf8("Address: Hauptstraße 5"),
    QString::fromUtf8("     c/o Łukasz = lab?"),
    QString::fromUtf8("City: Zürich"),
    "State: ZH",
    "ZIP:: 8001",
    "Country: Schweiz/Suisse",
    "Phone: +41 44 555 01 02",
    "Fax: ",
    "Email: j.mueller+reg~1@example.com",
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
    f.Address->setText(QString::fromUtf8("Hauptstraße 5"));
    f.State->setText("ZH");
    env.clock.advanceSeconds(53);
    const QString pdf = pdfPath("fax.pdf");
    printDialogs.expectPrintToPdf(pdf);
    QTest::mouseClick(f.PrintBtn, Qt::LeftButton);

    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(printDialogs.copyCounts, QList<int>({1, 1}));
    EXPECT_EQ(f.faxSheet().FromLbl->text(), QString::fromUtf8("From: Müller & Söhne #1"));
    EXPECT_EQ(f.faxSheet().DateLbl->text(), "Date: 09.03.2026 14:06:00");
    // The memo holds this print's thirteen lines and nothing of the cancelled one.
    EXPECT_EQ(f.faxSheet().FaxContent->toPlainText(), FilledFaxLines.join('\n'));

    EXPECT_TRUE(runTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = runTool("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    EXPECT_EQ(text.count("From:"), 1) << text.toStdString();
    EXPECT_EQ(text.count(QString::fromUtf8("Müller & Söhne #1")), 2) << "once after From:, once in the memo";
    EXPECT_FALSE(text.contains("First Draft"));
    EXPECT_EQ(text.count(QRegularExpression("\\d\\d\\.\\d\\d\\.\\d{4}")), 1);
    EXPECT_FALSE(text.contains("14:05:07"));
}

// The PDF file's name is a link another user made to one of the operator's files: the sheet is not
// printed through it, the box says why, the file keeps its bytes and the form stays open.
TEST_F(FaxSheet, APdfFileThroughAnotherUsersLinkIsRefusedAndTheFormStaysOpen)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    const QString note = pdfPath("home/note.txt");
    writeFile(note, "the operator's note");
    QDir().mkpath(pdfPath("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(pdfPath("shared")).constData(), 0777), 0);
    ASSERT_TRUE(makeStrangersLink(note, pdfPath("shared/fax.pdf")));
    TBrovik& f = openForm();
    fillForm(f);
    printDialogs.expectPrintToPdf(pdfPath("shared/fax.pdf"));
    env.messageBoxes.expect("The fax sheet could not be printed to " + pdfPath("shared/fax.pdf"), MbAnswer::Ok);

    f.PrintBtnClick();

    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_TRUE(env.messageBoxes.shown()[0].text.contains("is a symbolic link that belongs to another user (nobody)"));
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(readFile(note), "the operator's note");
    EXPECT_TRUE(QFileInfo(pdfPath("shared/fax.pdf")).isSymLink());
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
    // The head of the sheet: two columns, so each text is looked for within its line, in order.
    const QStringList head = {
        "Registration form",
        "To: Kelstrom Laboratories, Inc.",
        QString::fromUtf8("From: Müller & Söhne #1"),
        "Fax: +1 555 0100",
        "Pages: 1",
        "Phone: +1 555 0101",
        "Date: 09.03.2026 14:05:07",
    };
    qsizetype at = 0;
    for (const QString& e : head) {
        while (at < lines.size() && !lines[at].contains(e))
            ++at;
        EXPECT_LT(at, lines.size()) << e.toStdString() << " missing or out of order\n" << lines.join('\n').toStdString();
    }
    // The memo: each of its lines is a line of its own, in the form's order, right after the head. The
    // empty fax number leaves the memo's own "Fax:" line, which the head's "Fax: +1 555 0100" is not.
    const qsizetype memoStart = lines.indexOf(FilledFaxLines.first().simplified());
    ASSERT_GT(memoStart, at) << lines.join('\n').toStdString();
    QStringList memo;
    for (qsizetype i = memoStart; i < lines.size() && memo.size() < FilledFaxLines.size(); ++i)
        if (!lines[i].isEmpty())
            memo << lines[i];
    QStringList expectedMemo;
    for (const QString& line : FilledFaxLines)
        expectedMemo << line.simplified();
    EXPECT_EQ(memo, expectedMemo);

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
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Brovik");
    EXPECT_EQ(env.messageBoxes.shown()[0].icon, MbIcon::Error);
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.faxSheet().isVisible());
}

// Entries long enough to fill more than the memo: the sheet is printed from its first line, and what
// does not fit runs off the bottom.
TEST_F(FaxSheet, LongEntriesArePrintedFromTheTopOfTheMemo)
{
    TBrovik& f = openForm();
    fillForm(f);
    f.Address->setText(QString::fromUtf8("Hauptstraße 5"));
    f.State->setText("ZH");
    for (QLineEdit* edit : {f.Address2, f.City, f.Country, f.Email})
        edit->setText(QString("Building C, corridor 4, the third door on the left past the stairs ").repeated(4));
    const QString pdf = pdfPath("long.pdf");
    int scrolledTo = -1;
    printDialogs.expectPrintToPdf(pdf, [&] { scrolledTo = f.faxSheet().FaxContent->verticalScrollBar()->value(); });

    f.PrintBtnClick();

    ASSERT_EQ(programEnds, 1);
    EXPECT_EQ(scrolledTo, 0);
    const QStringList lines = pdfLines(pdf);
    for (const QString& first : {FilledFaxLines[0], FilledFaxLines[1], FilledFaxLines[2]})
        EXPECT_TRUE(lines.contains(first.simplified())) << first.toStdString() << "\n" << lines.join('\n').toStdString();
}

// A short-date picture with a two-digit year leaves the century open: the sheet prints four digits.
TEST_F(FaxSheet, TheDateCarriesAFourDigitYearInEveryPicture)
{
    const struct {
        QString picture;
        QString date;
    } cases[] = {
        {UserLocale::named("en_US").shortDateFormat, "3/9/2026"},
        {"M/d/yy", "3/9/2026"},
        {"dd.MM.yy", "09.03.2026"},
        {"yyyy-MM-dd", "2026-03-09"},
        {"dd/MM/yyyy", "09/03/2026"},
        {"d 'yy' yy", "9 yy 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.toStdString());
        services.locale.shortDateFormat = c.picture;
        TBrovik& f = openForm();
        printDialogs.expectCancel();
        f.PrintBtnClick();
        EXPECT_EQ(f.faxSheet().DateLbl->text(), "Date: " + c.date + " 14:05:07");
    }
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
