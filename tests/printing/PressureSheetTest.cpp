// The pressure-test results sheet: the logo, the maker's lines from the settings, the titles, the
// rows of each tested pump with its verdict and values, one-pump and untested-pump reports, sample
// results, a cancelled dialog, and the PDF file read back.
#include "PrintRig.h"

#include "editors/ui/CPressureTestDatasheet.h"
#include "instrument/CPressureTestReport.h"
#include "support/SettingsKey.h"

namespace {

// Both pumps are tested. Pump 1 is marked passed and pump 2 failed, so each column's verdict row
// has a known word. The third to sixth fields reach the sheet as the after-10, after-20, drop and
// criterion rows.
CPressureTestReport twoPumpReport()
{
    CPressureTestReport report;
    report.serialNumber = "ZKV-7100-0042";
    report.title = "Pump and Valve Seal Pressure Test Results";
    report.summary = "Pump1 passes the Pressure Test.; Pump2 Channel has a problem holding the pressure";
    // The drop is given, not computed: 471 − 452 = 19. The second field is the verdict; pumpColumn
    // turns it into "passed" or "failed".
    report.pump1 = {true, true, 471, 452, 19, 50};
    // A pressure that rose gives a negative drop; the verdict is the report's.
    report.pump2 = {true, false, 468, 470, -2, 50};
    return report;
}

// The sheet down to the row captions, for a report's title and summary.
std::vector<ExpectedText> sheetHead(const PrintRig& rig, const QString& title, const QString& summary,
                                    const QString& serial)
{
    // Positions are in page units, and each CenteredX follows its own text's length. The maker
    // lines come first, so they are texts 0 and 1 on every sheet whose settings hold them.
    std::vector<ExpectedText> lines = {
        {rig.configuration.MakerAddress, 85, 24, Font::Small},
        {rig.configuration.MakerContacts, 60, 32, Font::Small},
        {title, CPrintPage::CenteredX(title), 60, Font::Title},
        {"Test date", 20, 83, Font::Normal},
        {rig.drawnTime(), 90, 83, Font::Bold},
        {"Instrument Serial Number", 20, 91, Font::Normal},
        {serial, 90, 91, Font::Bold},
        {"Done by", 20, 99, Font::Normal},
        {rig.user, 90, 99, Font::Bold},
        {summary, CPrintPage::CenteredX(summary), 122, Font::Title},
    };
    // An empty title, summary, serial or user is never drawn, so its entry is dropped here. The
    // labels beside an empty value stay.
    std::erase_if(lines, [](const ExpectedText& line) { return line.text.isEmpty(); });
    return lines;
}

// The ten rows of one pump's column at x, from y = 140.
std::vector<ExpectedText> pumpColumn(const QString& caption, const QString& verdict, int after10, int after20,
                                     int drop, int criterion, int x)
{
    // Captions and values alternate. Even indexes are drawn in the normal font and odd indexes in
    // bold, so each label sits directly above its value.
    const QString values[] = {
        caption,
        verdict,
        "Pressure after 10 minutes",
        QString::number(after10),
        "Pressure after 20 minutes",
        QString::number(after20),
        "Pressure Drop",
        QString::number(drop),
        "Passing Criteria",
        QString::number(criterion) + " psi/10 min",
    };
    std::vector<ExpectedText> rows;
    // Row i is at y = 140 + 8i. For example, index 3, the after-10 value, is at 164 in bold, and
    // the last row is at 212.
    for (int i = 0; i < 10; ++i)
        rows.push_back({values[i], x, 140 + 8 * i, i % 2 ? Font::Bold : Font::Normal});
    return rows;
}

// Two columns drawn row by row: the left cell, then the right one.
std::vector<ExpectedText> interleaved(const std::vector<ExpectedText>& left, const std::vector<ExpectedText>& right)
{
    std::vector<ExpectedText> rows;
    // This relies on the right column having as many rows as the left. Both come from pumpColumn,
    // so each has ten.
    for (size_t i = 0; i < left.size(); ++i) {
        rows.push_back(left[i]);
        rows.push_back(right[i]);
    }
    return rows;
}

// head is taken by value, so the caller's list is left unchanged while the rows are appended after
// it.
std::vector<ExpectedText> joined(std::vector<ExpectedText> head, const std::vector<ExpectedText>& rows)
{
    head.insert(head.end(), rows.begin(), rows.end());
    return head;
}

// Each test gets a fresh rig, so recorded pages, queued dialog answers and message boxes start
// empty.
class PressureSheet : public ::testing::Test {
protected:
    PrintRig rig;
};

TEST_F(PressureSheet, TwoPumpReportPrintsTheLogoTheHeadAndBothColumns)
{
    // The dialog answer is queued before the print that consumes it.
    rig.printDialogs.expectConfirm();
    EXPECT_TRUE(rig.sheets.PrintPressureTestSheet(twoPumpReport(), PressureTestSheetPrinter::Output::Printer));

    const PageRecord& page = rig.onlyPage();
    const CPressureTestReport report = twoPumpReport();
    // The print job is named after the report's title.
    EXPECT_EQ(page.documentName, report.title);
    expectTexts(page, joined(sheetHead(rig, report.title, report.summary, report.serialNumber),
                             interleaved(pumpColumn("Pump 1", "passed", 471, 452, 19, 50, 20),
                                         pumpColumn("Pump 2", "failed", 468, 470, -2, 50, 130))));
    // The logo comes first, in printer pixels whatever the scale: whole, in its own proportions, in the
    // rectangle (2000, 100), 1000 x 300.
    ASSERT_FALSE(page.drawn.empty());
    EXPECT_EQ(page.drawn.front().kind, PageRecord::Image);
    const std::vector<PageRecord::Drawn> images = page.of(PageRecord::Image);
    ASSERT_EQ(images.size(), 1u);
    // The logo is scaled by 300/46 to fill the height: 149 × 300 / 46 = 971.7, giving 971 wide.
    // That leaves 29 of the 1000 pixels, so it is offset 14 from 2000.
    EXPECT_EQ(images[0].rect, QRectF(2014, 100, 971, 300));
    // The source is the whole 149 × 46 picture, so none of it is cropped.
    EXPECT_EQ(images[0].source, QRectF(0, 0, 149, 46));
    EXPECT_FALSE(images[0].smooth);
    EXPECT_EQ(images[0].image.convertToFormat(QImage::Format_RGB32),
              QImage(":/images/logo.png").convertToFormat(QImage::Format_RGB32));
    // Texts only, on their white backgrounds: no cells on this sheet.
    for (const PageRecord::Drawn& d : page.of(PageRecord::Rect))
        EXPECT_EQ(d.brush.color(), QColor(Qt::white));
    // A successful print shows no box.
    EXPECT_TRUE(rig.env.messageBoxes.shown().empty());
}

TEST_F(PressureSheet, OnlyThePumpsTheReportTestedGetAColumn)
{
    // pump1Tested, pump2Tested and singlePump are copied into the report. left and right say which
    // columns the sheet must then carry.
    struct Case {
        const char* name;
        bool pump1Tested, pump2Tested, singlePump;
        bool left, right;
    };
    // On a one-pump instrument only pump 1's column is printed, even with both pumps marked
    // tested.
    const Case cases[] = {
        {"one-pump instrument", true, true, true, true, false},
        {"pump 1 alone tested", true, false, false, true, false},
        {"pump 2 alone tested", false, true, false, false, true},
        {"both tested", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier case's page is dropped, so onlyPage sees this case's printout.
        rig.pages.clear();
        CPressureTestReport report = twoPumpReport();
        report.pump1.tested = c.pump1Tested;
        report.pump2.tested = c.pump2Tested;
        report.singlePump = c.singlePump;
        rig.printDialogs.expectConfirm();
        rig.sheets.PrintPressureTestSheet(report, PressureTestSheetPrinter::Output::Printer);

        const std::vector<ExpectedText> left = pumpColumn("Pump 1", "passed", 471, 452, 19, 50, 20);
        const std::vector<ExpectedText> right = pumpColumn("Pump 2", "failed", 468, 470, -2, 50, 130);
        std::vector<ExpectedText> rows;
        if (c.left && c.right)
            rows = interleaved(left, right);
        else
            rows = c.left ? left : right;
        expectTexts(rig.onlyPage(), joined(sheetHead(rig, report.title, report.summary, report.serialNumber), rows));
        // Nothing at all in a column left out.
        for (const PageRecord::Drawn& d : rig.onlyPage().of(PageRecord::Text)) {
            if (!c.right) {
                // No text at all is expected at x = 130 when the right column is left out.
                EXPECT_NE(qRound(d.rect.left()), devicePixel(130)) << d.text.toStdString();
            }
            // The check only looks from y = 140 down, because the head's labels also stand at x =
            // 20 above the rows.
            if (!c.left && qRound(d.rect.top()) >= devicePixel(140)) {
                EXPECT_NE(qRound(d.rect.left()), devicePixel(20)) << d.text.toStdString();
            }
        }
    }
}

TEST_F(PressureSheet, SampleResultsAreMarkedSampleInTheTitleAndTheDocumentName)
{
    CPressureTestReport report = twoPumpReport();
    report.title = "System Pressure Test Results";
    report.sample = true;
    rig.printDialogs.expectConfirm();
    rig.sheets.PrintPressureTestSheet(report, PressureTestSheetPrinter::Output::Printer);
    const PageRecord& page = rig.onlyPage();
    EXPECT_EQ(page.documentName, "SAMPLE - System Pressure Test Results");
    const QStringList texts = page.texts();
    ASSERT_GE(texts.size(), 3);
    // Index 2 follows the two maker lines.
    EXPECT_EQ(texts[2], "SAMPLE - System Pressure Test Results");
    const PageRecord::Drawn title = page.of(PageRecord::Text).at(2);
    // Centring counts the prefix too: 37 characters give 95 − 37/1.6 = 71.875, so x = 71.
    EXPECT_EQ(qRound(title.rect.left()), devicePixel(CPrintPage::CenteredX("SAMPLE - System Pressure Test Results")));
    // A test's own results carry no such mark.
    report.sample = false;
    // sheetTitle adds the mark only when sample is set.
    EXPECT_EQ(CPressureTestDatasheet::sheetTitle(report), "System Pressure Test Results");
}

TEST_F(PressureSheet, EmptyTitleAndSummaryCentreNothingAndTheRowsStayWhereTheyAre)
{
    CPressureTestReport report = twoPumpReport();
    report.title.clear();
    report.summary.clear();
    report.serialNumber.clear();
    rig.printDialogs.expectConfirm();
    rig.sheets.PrintPressureTestSheet(report, PressureTestSheetPrinter::Output::Printer);
    // sheetHead with empty strings keeps only the labels, and the rows still start at y = 140.
    expectTexts(rig.onlyPage(), joined(sheetHead(rig, "", "", ""),
                                       interleaved(pumpColumn("Pump 1", "passed", 471, 452, 19, 50, 20),
                                                   pumpColumn("Pump 2", "failed", 468, 470, -2, 50, 130))));
}

TEST_F(PressureSheet, TheMakersLinesComeFromTheSettings)
{
    // Without stored values, the program's own.
    EXPECT_TRUE(rig.configuration.MakerAddress.startsWith("Kelstrom Laboratories, Inc."));
    EXPECT_TRUE(rig.configuration.MakerContacts.contains("support@kelstromlabs.example"));
    // Stored values replace the defaults only once the configuration reads the settings again.
    setSettingText(rig.env.registry, "MakerAddress", "Service Centre, 7 Lab Lane, Testville");
    setSettingText(rig.env.registry, "MakerContacts", "Phone 555 0199 - help@service.example");
    // The sheet takes the maker lines from this configuration when it prints, so they must be
    // reread before printing.
    rig.configuration.getRegistryValues();
    rig.printDialogs.expectConfirm();
    rig.sheets.PrintPressureTestSheet(twoPumpReport(), PressureTestSheetPrinter::Output::Printer);
    const QStringList texts = rig.onlyPage().texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], "Service Centre, 7 Lab Lane, Testville");
    EXPECT_EQ(texts[1], "Phone 555 0199 - help@service.example");
}

// The answers are used in queue order: the first print meets the cancel, the second the confirm.
TEST_F(PressureSheet, ACancelledDialogPrintsNothingAndTheNextPrintoutAsksAgain)
{
    rig.printDialogs.expectCancel();
    rig.printDialogs.expectConfirm();
    EXPECT_TRUE(rig.sheets.PrintPressureTestSheet(twoPumpReport(), PressureTestSheetPrinter::Output::Printer));
    EXPECT_TRUE(rig.sheets.PrintPressureTestSheet(twoPumpReport(), PressureTestSheetPrinter::Output::PdfFile));
    ASSERT_EQ(rig.pages.size(), 2u);
    // The cancelled printout's page was never begun and nothing was drawn on it.
    EXPECT_FALSE(rig.pages[0]->begun);
    EXPECT_TRUE(rig.pages[0]->drawn.empty());
    EXPECT_TRUE(rig.pages[1]->begun);
    EXPECT_TRUE(rig.pages[1]->ended);
    // Index 1 is the second dialog, the one opened for the PDF output.
    EXPECT_EQ(rig.printDialogs.openedOnPdf.at(1), true) << "the operator was asked to pick the PDF choice";
    EXPECT_TRUE(rig.env.messageBoxes.shown().empty());
}

TEST_F(PressureSheet, ResultsSheetAsAPdfFile)
{
    // Here the page goes to a real PDF file, which is then read back rather than checked in the
    // recorder.
    rig.printOnRealPrinters();
    const QString pdf = rig.pdfPath("pressure.pdf");
    rig.printDialogs.expectPrintToPdf(pdf);
    CPressureTestReport report = twoPumpReport();
    // A summary that fits: the title font runs a long one off the page's right edge.
    report.summary = "Pump2 Channel has a problem.";
    rig.sheets.PrintPressureTestSheet(report, PressureTestSheetPrinter::Output::PdfFile);

    EXPECT_EQ(pdfPages(pdf), 1);
    // Texts on one row merge into one line joined by a space. So each label row holds both pumps'
    // labels, and the value row below holds both values.
    const QStringList lines = pdfLines(pdf);
    const QStringList expected = {
        rig.configuration.MakerAddress.simplified(),
        rig.configuration.MakerContacts.simplified(),
        "Pump and Valve Seal Pressure Test Results",
        "Test date Mon Jun 15 10:00:00 2026",
        "Instrument Serial Number ZKV-7100-0042",
        rig.user.isEmpty() ? "Done by" : "Done by " + rig.user,
        "Pump2 Channel has a problem.",
        "Pump 1 Pump 2",
        "passed failed",
        "Pressure after 10 minutes Pressure after 10 minutes",
        "471 468",
        "Pressure after 20 minutes Pressure after 20 minutes",
        "452 470",
        "Pressure Drop Pressure Drop",
        "19 -2",
        "Passing Criteria Passing Criteria",
        "50 psi/10 min 50 psi/10 min",
    };
    EXPECT_EQ(lines, expected) << lines.join('\n').toStdString();
    // The logo is in the file as its own picture of 149 x 46 pixels.
    const QStringList images = runTool("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(images.size(), 3) << images.join('\n').toStdString(); // two heading lines and the image
    // Each image line is split on single spaces after collapsing runs of white space. Fields 3 and
    // 4 are then the picture's width and height.
    const QStringList fields = images[2].simplified().split(' ');
    ASSERT_GE(fields.size(), 5);
    EXPECT_EQ(fields[3], "149");
    EXPECT_EQ(fields[4], "46");
    // In its own proportions: as many of its pixels to the inch across as down (92 at 300 printer pixels
    // high for 46 of its own).
    ASSERT_GE(fields.size(), 14);
    EXPECT_EQ(fields[12], "92") << images[2].toStdString();
    EXPECT_EQ(fields[13], "92") << images[2].toStdString();
    // The PDF is rendered under a fixed name so the sheet can be looked at after the run.
    renderIntoBuildFolder(pdf, "printing-pressure-test-sheet");
}

}
