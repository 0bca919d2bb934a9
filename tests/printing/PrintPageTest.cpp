// The print page: the scale from the page size, the centring of titles, where and how each drawing
// operation puts its text, cells and image on the printer, and what a cancelled dialog or a printer
// that fails to start or to finish leaves.
#include "PrintRig.h"
#include "support/FileModes.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"

#include "editors/ui/CPressureTestDatasheet.h"

#include <QPageLayout>

namespace {

class PrintPage : public ::testing::Test {
protected:
    // A page of the rig's size, chosen and begun, ready for drawing.
    std::unique_ptr<CPrintPage> begunPage()
    {
        auto page = std::make_unique<CPrintPage>(rig.env.services, rig.printDialogs, rig.log, rig.recordingPrinters());
        rig.printDialogs.expectConfirm();
        page->position = PrintItem {20, 16, 0, 0, 0, 100};
        EXPECT_NE(page->ChoosePrinter("Test page"), nullptr);
        EXPECT_TRUE(page->BeginDocument("Test page"));
        return page;
    }
    // The page printed last; an empty page, and a failure, when nothing was printed.
    const PageRecord& record(std::source_location at = std::source_location::current()) const
    {
        static const PageRecord nothingPrinted;
        const std::shared_ptr<PageRecord> page = lastOf(rig.pages, at);
        return page ? *page : nothingPrinted;
    }

    PrintRig rig;
};

TEST(PrintPageScale, FollowsTheHeightUnlessThePageIsMoreThanTwiceAsWideAsHigh)
{
    struct Case {
        int width, height, scale;
    };
    const Case cases[] = {
        {4960, 7016, 2338}, // A4 at 600 dpi
        {2480, 3508, 1169}, // A4 at 300 dpi
        {7016, 4960, 1653}, // A4 landscape, from its height
        {7000, 3000, 1166}, // more than twice as wide as high: from its width
        {6000, 3000, 1000}, // exactly twice: both rules agree
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPrintPage::ScaleFor(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

TEST_F(PrintPage, BeginDocumentTakesTheScaleAndTheSizeFromThePrintersPage)
{
    struct Case {
        QSize page;
        int scale;
    };
    for (const Case& c : {Case {{4960, 7016}, 2338}, Case {{2480, 3508}, 1169}, Case {{7016, 4960}, 1653}}) {
        rig.pageSize = c.page;
        auto page = begunPage();
        EXPECT_EQ(page->pageWidth, c.page.width());
        EXPECT_EQ(page->pageHeight, c.page.height());
        EXPECT_EQ(page->position.scale, c.scale);
        // The first line of every printout, (20, 16).
        EXPECT_EQ(page->PrintText(page->position, "first", page->normalFont), 24);
        EXPECT_TRUE(page->EndDocument());
        const PageRecord::Drawn text = record().of(PageRecord::Text).at(0);
        EXPECT_EQ(qRound(text.rect.left()), 20 * c.scale / 100);
        EXPECT_EQ(qRound(text.rect.top()), 16 * c.scale / 100);
    }
    EXPECT_EQ(devicePixel(20), 467);
    EXPECT_EQ(devicePixel(16), 374);
}

TEST(PrintPageCentring, StartsTheTitleAtNinetyFiveLessItsLengthOverOnePointSix)
{
    struct Case {
        int length, x;
    };
    for (const Case& c : {Case {0, 95}, Case {1, 94}, Case {16, 85}, Case {152, 0}, Case {153, 0}, Case {160, -5}})
        EXPECT_EQ(CPrintPage::CenteredX(QString(c.length, 'W')), c.x) << c.length;
    // Counted in UTF-16 units: a character outside the basic plane counts twice.
    EXPECT_EQ(CPrintPage::CenteredX(QString::fromUtf8("\xF0\x9F\x94\xAC").repeated(8)), 85);
}

TEST_F(PrintPage, TextAndLabelValueRowsStandAtTheirPositionsInTheirFonts)
{
    auto page = begunPage();
    PrintItem at = page->position;
    at.x = 40;
    at.y = 50;
    EXPECT_EQ(page->PrintText(at, "plain", page->normalFont), 58);
    at.y = 60;
    EXPECT_EQ(page->PrintText(at, "small", page->smallFont), 68);
    at.column = 0;
    at.y = 70;
    EXPECT_EQ(page->PrintLabelValue(at, "Label", "Value"), 78);
    at.column = 1;
    at.y = 78;
    EXPECT_EQ(page->PrintLabelValue(at, "Indented", "Bold value"), 86);
    at.y = 90;
    EXPECT_EQ(page->PrintCenteredTitle(at, "Sixteen letters.", page->titleFont), 98);
    at.y = 100;
    EXPECT_EQ(page->PrintCenteredTitle(at, QString(160, 'W'), page->titleFont), 108);
    // An empty title draws nothing and still moves down a line.
    at.y = 110;
    EXPECT_EQ(page->PrintCenteredTitle(at, "", page->titleFont), 118);
    // The operations never move the page's own position.
    EXPECT_EQ(page->position.y, 16);
    ASSERT_TRUE(page->EndDocument());

    expectTexts(record(), {
                              {"plain", 40, 50, Font::Normal},
                              {"small", 40, 60, Font::Small},
                              {"Label", 20, 70, Font::Normal},
                              {"Value", 90, 70, Font::Bold},
                              {"Indented", 30, 78, Font::Normal},
                              {"Bold value", 100, 78, Font::Bold},
                              {"Sixteen letters.", 85, 90, Font::Title},
                              {QString(160, 'W'), -5, 100, Font::Title},
                          });
    // Left of the page: -5 units is -116 printer pixels (truncated toward zero).
    EXPECT_EQ(qRound(record().of(PageRecord::Text).at(7).rect.left()), -116);
}

TEST_F(PrintPage, TheFontsAreArialInCellHeightsOfPrinterPixelsWhateverTheScale)
{
    // On a 300 dpi page the positions halve, the fonts stay as many pixels high.
    rig.pageSize = {2480, 3508};
    auto page = begunPage();
    PrintItem at = page->position;
    page->PrintText(at, "normal", page->normalFont);
    page->PrintText(at, "bold", page->boldFont);
    page->PrintText(at, "title", page->titleFont);
    page->PrintText(at, "small", page->smallFont);
    ASSERT_TRUE(page->EndDocument());
    expectTexts(record(),
                {{"normal", 20, 16, Font::Normal}, {"bold", 20, 16, Font::Bold}, {"title", 20, 16, Font::Title},
                 {"small", 20, 16, Font::Small}},
                1169);
}

TEST_F(PrintPage, HeaderCellIsGreyWithWhiteTextAndACellIsOutlinedBlackOnWhite)
{
    auto page = begunPage();
    const PrintItem header {30, 56, 100, 10, 0, page->position.scale};
    EXPECT_EQ(page->PrintHeaderCell(header, "Heading", page->normalFont), 65);
    const PrintItem cell {30, 65, 100, 10, 0, page->position.scale};
    EXPECT_EQ(page->PrintCell(cell, "Entry", page->normalFont), 74);
    // The colours come back after a header cell: the next text is black on white again.
    page->PrintText(PrintItem {20, 100, 0, 0, 0, page->position.scale}, "after", page->normalFont);
    // A header cell without text is its grey rectangle alone.
    const PrintItem empty {30, 120, 40, 10, 0, page->position.scale};
    page->PrintHeaderCell(empty, "", page->normalFont);
    ASSERT_TRUE(page->EndDocument());

    const QColor grey(112, 112, 112);
    const std::vector<PageRecord::Drawn> texts = record().of(PageRecord::Text);
    ASSERT_EQ(record().texts(), QStringList({"Heading", "Entry", "after"}));
    // The header text: two units in, white on grey.
    EXPECT_EQ(qRound(texts[0].rect.left()), devicePixel(32));
    EXPECT_EQ(qRound(texts[0].rect.top()), devicePixel(58));
    EXPECT_EQ(texts[0].pen.color(), QColor(Qt::white));
    EXPECT_EQ(texts[0].background.color(), grey);
    EXPECT_EQ(texts[0].backgroundMode, Qt::OpaqueMode);
    EXPECT_NEAR(texts[0].cellHeight, 120, 1.5);
    EXPECT_EQ(qRound(texts[1].rect.left()), devicePixel(32));
    EXPECT_EQ(qRound(texts[1].rect.top()), devicePixel(67));
    EXPECT_EQ(texts[1].pen.color(), QColor(Qt::black));
    EXPECT_EQ(texts[1].background.color(), QColor(Qt::white));
    EXPECT_EQ(texts[2].pen.color(), QColor(Qt::black));
    EXPECT_EQ(texts[2].background.color(), QColor(Qt::white));

    // The rectangles of the cells (the texts' opaque backgrounds are rectangles too, elsewhere).
    auto rectAt = [&](const QRect& where) -> const PageRecord::Drawn* {
        for (const PageRecord::Drawn& d : record().drawn)
            if (d.kind == PageRecord::Rect && d.rect == QRectF(where))
                return &d;
        return nullptr;
    };
    // Grey, no outline, from (30, 56) to (130, 66).
    const PageRecord::Drawn* grey1 =
        rectAt(QRect(QPoint(devicePixel(30), devicePixel(56)), QPoint(devicePixel(130) - 1, devicePixel(66) - 1)));
    ASSERT_NE(grey1, nullptr);
    EXPECT_EQ(grey1->brush.color(), grey);
    EXPECT_EQ(grey1->brush.style(), Qt::SolidPattern);
    EXPECT_EQ(grey1->pen.style(), Qt::NoPen);
    // White with a one-pixel black outline that stays inside (30, 65)-(130, 75).
    const PageRecord::Drawn* white =
        rectAt(QRect(QPoint(devicePixel(30), devicePixel(65)), QPoint(devicePixel(130) - 2, devicePixel(75) - 2)));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->brush.color(), QColor(Qt::white));
    EXPECT_EQ(white->pen.color(), QColor(Qt::black));
    EXPECT_EQ(white->pen.style(), Qt::SolidLine);
    EXPECT_EQ(white->pen.widthF(), 1.0);
    const PageRecord::Drawn* grey2 =
        rectAt(QRect(QPoint(devicePixel(30), devicePixel(120)), QPoint(devicePixel(70) - 1, devicePixel(130) - 1)));
    ASSERT_NE(grey2, nullptr);
    EXPECT_EQ(grey2->brush.color(), grey);
}

TEST_F(PrintPage, TheBitmapFitsItsRectangleWholeInItsOwnProportions)
{
    const QImage logo = CPressureTestDatasheet::logo();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(149, 46));
    EXPECT_FALSE(logo.hasAlphaChannel()); // a 24-bit picture

    // Printer pixels, the rectangle of the pressure-test sheet's logo: (2000, 100), 1000 x 300.
    struct Case {
        const char* name;
        QImage image;
        QRectF drawn; // scaled by the side that fills first, centred on the other
    };
    QImage tall(20, 80, QImage::Format_RGB32);
    tall.fill(Qt::darkBlue);
    QImage wide(400, 10, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    const Case cases[] = {
        // 300 / 46 times: 971 x 300, with 29 pixels to spare across.
        {"the logo", logo, QRectF(2014, 100, 971, 300)},
        {"a tall picture", tall, QRectF(2462, 100, 75, 300)},
        {"a wide picture", wide, QRectF(2000, 237, 1000, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = begunPage();
        page->PrintBitmap(c.image, 2000, 100, 1000, 300);
        ASSERT_TRUE(page->EndDocument());
        const std::vector<PageRecord::Drawn> images = record().of(PageRecord::Image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].rect, c.drawn);
        // All of the picture, none of it cut off, as a plain copy of its pixels.
        EXPECT_EQ(images[0].source, QRectF(QPointF(0, 0), QSizeF(c.image.size())));
        EXPECT_FALSE(images[0].smooth);
        EXPECT_EQ(images[0].image.convertToFormat(QImage::Format_RGB32), c.image.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(PrintPage, ACancelledDialogLeavesNoPrinterNoDocumentAndNoBox)
{
    CPrintPage page(rig.env.services, rig.printDialogs, rig.log, rig.recordingPrinters());
    rig.printDialogs.expectCancel();
    bool drawn = false;
    EXPECT_FALSE(page.PrintPage("Cancelled", [&] { drawn = true; }));
    EXPECT_FALSE(drawn);
    EXPECT_EQ(rig.printDialogs.documentNames, QStringList({"Cancelled"}));
    ASSERT_EQ(rig.pages.size(), 1u);
    EXPECT_FALSE(rig.pages[0]->begun);
    EXPECT_TRUE(rig.pages[0]->drawn.empty());
    EXPECT_TRUE(rig.env.messageBoxes.shown().empty());
    EXPECT_TRUE(rig.capture.lines.isEmpty());
    // Drawing without a printer draws nowhere and still answers with the next line.
    EXPECT_EQ(page.PrintText(page.position, "nowhere", page.normalFont), 24);
    EXPECT_EQ(page.PrintCell(page.position, "nowhere", page.normalFont), 25);
}

TEST_F(PrintPage, APdfFileThatCannotBeWrittenIsLoggedAndShownNotTakenForPrinted)
{
    CPrintPage page(rig.env.services, rig.printDialogs, rig.log);
    const QString unwritable = rig.env.root() + "/no such folder/sheet.pdf";
    rig.printDialogs.expectPrintToPdf(unwritable);
    rig.env.messageBoxes.expect("could not be printed", MbAnswer::Ok);
    bool drawn = false;
    EXPECT_FALSE(page.PrintPage("M1 Method datasheet", [&] { drawn = true; }));
    EXPECT_FALSE(drawn);
    ASSERT_EQ(rig.env.messageBoxes.shown().size(), 1u);
    const MessageBoxRequest& box = rig.env.messageBoxes.shown()[0];
    EXPECT_EQ(box.text, "\"M1 Method datasheet\" could not be printed: the PDF file \"" + unwritable +
                            "\" could not be opened.\n\nThe folder " + rig.env.root() +
                            "/no such folder does not exist.\n\nPlease, choose another printer or file and print again.");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.icon, MbIcon::Error);
    EXPECT_TRUE(rig.capture.contains("ERROR: CPrintPage::BeginDocument(): \"M1 Method datasheet\" could not be started on "
                                     "the PDF file \"" + unwritable + "\": The folder " + rig.env.root() +
                                     "/no such folder does not exist"))
        << rig.capture.lines.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(PrintPage, APrinterThatFailsToStartOrToFinishIsLoggedAndShown)
{
    struct Case {
        bool beginWorks;
        bool endWorks;
        bool drawn;
        QString logStart;
    };
    const Case cases[] = {
        {false, true, false, "ERROR: CPrintPage::BeginDocument(): \"Job\" could not be started on "},
        {true, false, true, "ERROR: CPrintPage::EndDocument(): \"Job\" could not be finished on "},
    };
    for (const Case& c : cases) {
        rig.beginWorks = c.beginWorks;
        rig.endWorks = c.endWorks;
        rig.capture.lines.clear();
        rig.env.messageBoxes.clear();
        CPrintPage page(rig.env.services, rig.printDialogs, rig.log, rig.recordingPrinters());
        rig.printDialogs.expectConfirm();
        rig.env.messageBoxes.expect("\"Job\" could not be printed: ", MbAnswer::Ok);
        bool drawn = false;
        EXPECT_FALSE(page.PrintPage("Job", [&] { drawn = true; }));
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(rig.env.messageBoxes.shown().size(), 1u);
        EXPECT_EQ(rig.env.messageBoxes.pending(), 0);
        ASSERT_EQ(rig.capture.lines.size(), 1);
        EXPECT_TRUE(rig.capture.lines[0].startsWith(c.logStart)) << rig.capture.lines[0].toStdString();
    }
}

TEST_F(PrintPage, EachPrintoutChoosesItsPrinterAnewAndPrintsOnePage)
{
    CPrintPage page(rig.env.services, rig.printDialogs, rig.log, rig.recordingPrinters());
    for (const QString& name : {QString("first"), QString("second")}) {
        rig.printDialogs.expectConfirm();
        EXPECT_TRUE(page.PrintPage(name, [&] { page.PrintText(page.position, name, page.normalFont); }));
    }
    ASSERT_EQ(rig.pages.size(), 2u);
    EXPECT_EQ(rig.pages[0]->texts(), QStringList({"first"}));
    EXPECT_EQ(rig.pages[1]->texts(), QStringList({"second"}));
    EXPECT_EQ(rig.pages[0]->documentName, "first");
    EXPECT_EQ(rig.pages[1]->documentName, "second");
    for (const auto& p : rig.pages)
        for (const PageRecord::Drawn& d : p->drawn)
            EXPECT_NE(d.kind, PageRecord::Other) << "only texts, rectangles and images, and no second page";
}

TEST_F(PrintPage, ThePdfPageIsTheWholeA4SheetAt600Dpi)
{
    // The PDF printer has no margins: its printable area is the sheet, as with the system's PDF printer.
    CPrintPage page(rig.env.services, rig.printDialogs, rig.log);
    const QString pdf = rig.pdfPath("page.pdf");
    rig.printDialogs.expectPrintToPdf(pdf);
    int width = 0, height = 0, scale = 0;
    EXPECT_TRUE(page.PrintPage("page", [&] {
        width = page.pageWidth;
        height = page.pageHeight;
        scale = page.position.scale;
        page.PrintText(page.position, "Corner", page.normalFont);
    }));
    EXPECT_NEAR(width, 4960, 3);
    EXPECT_NEAR(height, 7016, 3);
    EXPECT_NEAR(scale, 2338, 2);
    EXPECT_EQ(pdfPages(pdf), 1);
    // (20, 16) is 20 mm in and 16 mm down, give or take the page unit's 1.01 mm.
    bool found = false;
    for (const PdfWord& w : pdfWords(pdf)) {
        if (w.text != "Corner")
            continue;
        found = true;
        EXPECT_NEAR(w.xMin, 467.0 / 600 * 72, 1.0);
        EXPECT_NEAR(w.yMin, 374.0 / 600 * 72, 1.0);
        // The cell of 120 printer pixels is 14.4 points high.
        EXPECT_NEAR(w.yMax - w.yMin, 14.4, 0.5);
    }
    EXPECT_TRUE(found);
}

// The PDF file's name is a link another user made to one of the operator's files: the page is not
// printed through it, the box says why, and the file the link points at keeps its bytes.
TEST_F(PrintPage, APdfFileThroughAnotherUsersLinkIsRefusedWithABox)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    const QString note = rig.pdfPath("home/note.txt");
    writeFile(note, "the operator's note");
    const QString pdf = rig.pdfPath("shared/sheet.pdf");
    QDir().mkpath(rig.pdfPath("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(rig.pdfPath("shared")).constData(), 0777), 0);
    ASSERT_TRUE(makeStrangersLink(note, pdf));
    CPrintPage page(rig.env.services, rig.printDialogs, rig.log);
    rig.printDialogs.expectPrintToPdf(pdf);
    rig.env.messageBoxes.expect("could not be printed", MbAnswer::Ok);
    bool drawn = false;
    EXPECT_FALSE(page.PrintPage("M1 Method datasheet", [&] { drawn = true; }));
    EXPECT_FALSE(drawn);
    ASSERT_EQ(rig.env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(rig.env.messageBoxes.shown()[0].text,
              "\"M1 Method datasheet\" could not be printed: the PDF file \"" + pdf + "\" could not be opened.\n\n" +
                  QDir::cleanPath(pdf) +
                  " is a symbolic link that belongs to another user (nobody), and every user can write to the folder " +
                  QDir::cleanPath(rig.pdfPath("shared")) + " that holds it (mode 0777), so the link is not followed: "
                  "someone else could have made it lead the file onto any file of yours.\n\n"
                  "Please, choose another printer or file and print again.");
    EXPECT_EQ(readFile(note), "the operator's note");
    EXPECT_TRUE(QFileInfo(pdf).isSymLink());
    EXPECT_EQ(QDir(rig.pdfPath("shared")).entryList(QDir::Files | QDir::System), QStringList {"sheet.pdf"});
}

// A link the operator made keeps working, and an older PDF of that name is replaced whole by the new
// one, keeping its mode.
TEST_F(PrintPage, APdfFileThroughTheOperatorsOwnLinkReplacesItsTarget)
{
    const QString real = rig.pdfPath("records/sheet.pdf");
    writeFile(real, "an older sheet");
    ::chmod(QFile::encodeName(real).constData(), 0640);
    const QString pdf = rig.pdfPath("sheet.pdf");
    ASSERT_TRUE(makeOwnLink(real, pdf));
    CPrintPage page(rig.env.services, rig.printDialogs, rig.log);
    rig.printDialogs.expectPrintToPdf(pdf);
    EXPECT_TRUE(page.PrintPage("linked", [&] { page.PrintText(page.position, "Through my link", page.normalFont); }));
    EXPECT_TRUE(rig.env.messageBoxes.shown().empty());
    EXPECT_TRUE(QFileInfo(pdf).isSymLink());
    EXPECT_EQ(pdfPages(real), 1);
    EXPECT_EQ(pdfLines(real), QStringList {"Through my link"});
    EXPECT_EQ(fileMode(real), 0640);
    EXPECT_EQ(QDir(rig.pdfPath("records")).entryList(QDir::Files | QDir::Hidden), QStringList {"sheet.pdf"});
}

// The page was printed into the new file beside the chosen name, but that file was taken away or swapped
// before it could be put in place (a co-user of the folder, say): the printout is reported as failed,
// in the box and the log, never taken for printed, and an older file of that name keeps its bytes.
TEST_F(PrintPage, APdfFileThatCouldNotBePutInPlaceIsReported)
{
    const QString pdf = rig.pdfPath("out/sheet.pdf");
    const struct {
        const char* what;
        bool swapped; // for a file of someone else's, or just removed
    } cases[] = {{"the new file removed", false}, {"the new file swapped", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(pdf, "an older sheet");
        rig.env.messageBoxes.clear();
        rig.capture.lines.clear();
        CPrintPage page(rig.env.services, rig.printDialogs, rig.log);
        rig.printDialogs.expectPrintToPdf(pdf);
        rig.env.messageBoxes.expect("could not be printed", MbAnswer::Ok);
        QString temporary;
        EXPECT_FALSE(page.PrintPage("M1 Method datasheet", [&] {
            page.PrintText(page.position, "x", page.normalFont);
            const QStringList made = QDir(rig.pdfPath("out")).entryList({"sheet.pdf.*"}, QDir::Files | QDir::Hidden);
            ASSERT_EQ(made.size(), 1);
            temporary = rig.pdfPath("out/" + made[0]);
            ASSERT_TRUE(QFile::remove(temporary));
            if (c.swapped)
                writeFile(temporary, "someone else's file");
        }));
        ASSERT_EQ(rig.env.messageBoxes.shown().size(), 1u);
        // What was put in its place stays, under a name that no clean-up takes.
        const QStringList kept = QDir(rig.pdfPath("out")).entryList({"sheet.pdf.vexa-old-*"}, QDir::Files);
        ASSERT_EQ(kept.size(), c.swapped ? 1 : 0);
        const QString reason = "The new file " + QDir::cleanPath(temporary) + " was replaced by someone else while it was "
                               "written" + (c.swapped ? ", and what was put in its place is now " + rig.pdfPath("out/" + kept[0]) : QString());
        EXPECT_EQ(rig.env.messageBoxes.shown()[0].text,
                  "\"M1 Method datasheet\" could not be printed: the PDF file \"" + pdf + "\" could not be written.\n\n"
                      + reason + ".\n\nPlease, choose another printer or file and print again.");
        EXPECT_TRUE(rig.capture.contains("ERROR: CPrintPage::EndDocument(): \"M1 Method datasheet\" could not be "
                                         "finished on the PDF file \"" + pdf + "\": " + reason))
            << rig.capture.lines.join('\n').toStdString();
        EXPECT_EQ(readFile(pdf), "an older sheet");
        EXPECT_EQ(readFile(temporary), "<missing>");
        if (c.swapped) {
            EXPECT_EQ(readFile(rig.pdfPath("out/" + kept[0])), "someone else's file");
            QFile::remove(rig.pdfPath("out/" + kept[0]));
        }
    }
}

}
