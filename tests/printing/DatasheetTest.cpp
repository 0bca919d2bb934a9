// The method and sequence datasheets: every line where it belongs, the tables and their cells, the
// document names, a cancelled print dialog, and the PDF files read back.
#include "PrintRig.h"

#include "editors/ui/CMethodDatasheet.h"
#include "editors/ui/CSequenceDatasheet.h"
#include "records/CMethod.h"
#include "records/CSequence.h"

namespace {

// The degree sign built from UTF-8, so the expected labels with "°C" match the drawn ones.
const QString Degree = QString::fromUtf8("\u00B0");

// Lines with an empty text draw nothing; the user name may be unknown.
std::vector<ExpectedText> drawnOnly(std::vector<ExpectedText> lines)
{
    // C++20 erase_if drops every expected line with an empty text, since such lines draw nothing,
    // e.g. the empty Pump2 rate value at y 112.
    std::erase_if(lines, [](const ExpectedText& line) { return line.text.isEmpty(); });
    return lines;
}

// Ten settings, one of them empty and one holding <, >, & and quotes, which must be printed as
// they are.
void fillSettings(CMethod& method)
{
    method.MethodName = "Amino Acids";
    method.Runtime = "45";
    method.EquilTime = "5";
    method.ColumnT = "40";
    method.ColumnD = "C18 250 x 4.6";
    method.ReactorT = "130";
    method.ReactorV = "0.5";
    method.Pump1Flow = "0.30";
    method.Reagent1D = "Ninhydrin";
    method.Pump2Flow = "";        // an empty setting prints its label alone
    method.Reagent2D = "Buffer <B> & \"C\"";
}

// Two pump timetable rows and one column timetable row.
void fillTimetables(CMethod& method)
{
    // The pump table rows pair by index: 0.0 with 0.30 and 0.20, 12.5 with 0.45 and 0; the column
    // table has one row, 20 with 65.
    method.PumpTimeTT.texts = {"0.0", "12.5"};
    method.Pump1FlowTT.texts = {"0.30", "0.45"};
    method.Pump2FlowTT.texts = {"0.20", "0"};
    method.ColumnTimeTT.texts = {"20"};
    method.ColumnTempTT.texts = {"65"};
}

// The lines every method datasheet begins with, down to the ten settings.
std::vector<ExpectedText> methodHead(const PrintRig& rig)
{
    // The rig's heading lines come first; then the settings, labels in normal weight at x 30 and
    // values in bold at x 100, 8 units apart from y 48 to y 120.
    std::vector<ExpectedText> lines = rig.recordHead("Method Name", "Amino Acids");
    const std::vector<ExpectedText> settings = {
        {"Initial Values", 20, 40, Font::Normal},
        {"Runtime, min", 30, 48, Font::Normal},
        {"45", 100, 48, Font::Bold},
        {"Equilibration Time, min", 30, 56, Font::Normal},
        {"5", 100, 56, Font::Bold},
        {"Column Temp, " + Degree + "C", 30, 64, Font::Normal},
        {"40", 100, 64, Font::Bold},
        {"Column Type", 30, 72, Font::Normal},
        {"C18 250 x 4.6", 100, 72, Font::Bold},
        {"Reactor Temp, " + Degree + "C", 30, 80, Font::Normal},
        {"130", 100, 80, Font::Bold},
        {"Reactor Volume, ml", 30, 88, Font::Normal},
        {"0.5", 100, 88, Font::Bold},
        {"Pump1 Rate, ml/min", 30, 96, Font::Normal},
        {"0.30", 100, 96, Font::Bold},
        {"Reagent 1", 30, 104, Font::Normal},
        {"Ninhydrin", 100, 104, Font::Bold},
        {"Pump2 Rate, ml/min", 30, 112, Font::Normal},
        {"", 100, 112, Font::Bold},
        {"Reagent 2", 30, 120, Font::Normal},
        {"Buffer <B> & \"C\"", 100, 120, Font::Bold},
    };
    lines.insert(lines.end(), settings.begin(), settings.end());
    return lines;
}

// The cells a table must have drawn: grey header cells, then white cells, each 10 units high.
struct ExpectedCell {
    // Position and width in page units; header selects the grey fill and no outline.
    int x, y, width;
    bool header;
};

void expectCells(const PageRecord& page, const std::vector<ExpectedCell>& cells)
{
    const QColor grey(112, 112, 112);
    std::vector<PageRecord::Drawn> found;
    // Cells are collected in the order the page drew them, so the index-wise checks below need the
    // list in drawing order: header cells, then each row, left to right.
    for (const PageRecord::Drawn& d : page.of(PageRecord::Rect)) {
        // A cell's rectangle, as opposed to a text's opaque background, starts on a whole unit.
        for (const ExpectedCell& c : cells) {
            const QPoint topLeft(devicePixel(c.x), devicePixel(c.y));
            // A header rectangle ends one device pixel short of the next unit and a white cell
            // two, e.g. header {20, 144, 40} ends at devicePixel(60) - 1, devicePixel(154) - 1.
            const int inset = c.header ? 1 : 2;
            const QPoint bottomRight(devicePixel(c.x + c.width) - inset, devicePixel(c.y + 10) - inset);
            if (d.rect == QRectF(QRect(topLeft, bottomRight)))
                found.push_back(d);
        }
    }
    // A cell missing, or one rectangle matching two expected cells, changes this count.
    ASSERT_EQ(found.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        const QPoint topLeft(devicePixel(cells[i].x), devicePixel(cells[i].y));
        // Rechecked per index so that cells drawn in another order than listed fail here.
        EXPECT_EQ(found[i].rect.topLeft(), QPointF(topLeft));
        EXPECT_EQ(found[i].brush.color(), cells[i].header ? grey : QColor(Qt::white));
        EXPECT_EQ(found[i].pen.style(), cells[i].header ? Qt::NoPen : Qt::SolidLine);
    }
}

// The texts in table cells: two units right of and below the cell's corner; headers in white on grey.
void expectCellText(const PageRecord& page, const QString& text, int cellX, int cellY, bool header)
{
    for (const PageRecord::Drawn& d : page.of(PageRecord::Text)) {
        // Only a text with the same string whose top lies at cellY + 2 is checked, so "Time, min",
        // drawn in both tables, is told apart by its row.
        if (d.text != text || qRound(d.rect.top()) != devicePixel(cellY + 2))
            continue;
        EXPECT_EQ(qRound(d.rect.left()), devicePixel(cellX + 2)) << text.toStdString();
        EXPECT_EQ(d.pen.color(), header ? QColor(Qt::white) : QColor(Qt::black)) << text.toStdString();
        EXPECT_EQ(d.background.color(), header ? QColor(112, 112, 112) : QColor(Qt::white)) << text.toStdString();
        // The cell height of every cell text must be within 1.5 of 120.
        EXPECT_NEAR(d.cellHeight, 120, 1.5);
        EXPECT_EQ(d.font.weight(), QFont::Normal);
        return;
    }
    // Reached only when no drawn text had this string at this height.
    ADD_FAILURE() << "no cell text " << text.toStdString() << " at y " << cellY + 2;
}

class Datasheets : public ::testing::Test {
protected:
    // Each test gets a fresh rig, so dialog answers and recorded pages never carry over.
    PrintRig rig;
};

TEST_F(Datasheets, MethodWithoutTimetablesPrintsBothHeadingsAndNoTable)
{
    CMethod method;
    fillSettings(method);
    // The print dialog's answer is queued before printing, which asks for it.
    rig.printDialogs.expectConfirm();
    EXPECT_TRUE(rig.datasheets.PrintMethodDatasheet(method));

    const PageRecord& page = rig.onlyPage();
    // The document name is the method name followed by " Method datasheet", both on the page and
    // in the print dialog.
    EXPECT_EQ(page.documentName, "Amino Acids Method datasheet");
    EXPECT_EQ(rig.printDialogs.documentNames, QStringList({"Amino Acids Method datasheet"}));
    std::vector<ExpectedText> lines = methodHead(rig);
    lines.push_back({"Pump Time Table", 20, 136, Font::Normal});
    // With no rows the pump table adds nothing, so the column heading sits 8 units below the
    // table's start: 144 + 8 = 152.
    lines.push_back({"Column Time Table", 20, 152, Font::Normal});
    expectTexts(page, drawnOnly(lines));
    // Not even header cells: every rectangle is a text's background.
    for (const PageRecord::Drawn& d : page.of(PageRecord::Rect))
        EXPECT_EQ(d.brush.color(), QColor(Qt::white));
    EXPECT_TRUE(page.of(PageRecord::Image).empty());
    EXPECT_TRUE(rig.env.messageBoxes.shown().empty());
}

TEST_F(Datasheets, MethodWithTwoPumpRowsAndOneColumnRowPrintsBothTables)
{
    CMethod method;
    fillSettings(method);
    fillTimetables(method);
    rig.printDialogs.expectConfirm();
    EXPECT_TRUE(rig.datasheets.PrintMethodDatasheet(method));

    const PageRecord& page = rig.onlyPage();
    const QStringList texts = page.texts();
    // Texts from the pump heading on, in drawing order: header cells, then each row left to right,
    // then the column table likewise.
    const QStringList tables = texts.mid(texts.indexOf("Pump Time Table"));
    EXPECT_EQ(tables, QStringList({"Pump Time Table", "Time, min", "Pump1, ml/min", "Pump2, ml/min", "0.0", "0.30",
                                   "0.20", "12.5", "0.45", "0", "Column Time Table", "Time, min", "Temp, " + Degree + "C",
                                   "20", "65"}));
    // Rows start 9 units apart, 144, 153, 162; the columns are 40, 50 and 50 wide from x 20. The
    // column table starts at 187, 8 below its heading at 179.
    expectCells(page, {
                          {20, 144, 40, true}, {60, 144, 50, true}, {110, 144, 50, true},     // header
                          {20, 153, 40, false}, {60, 153, 50, false}, {110, 153, 50, false}, // row 1
                          {20, 162, 40, false}, {60, 162, 50, false}, {110, 162, 50, false}, // row 2
                          {20, 187, 40, true}, {60, 187, 50, true},                          // header
                          {20, 196, 40, false}, {60, 196, 50, false},                        // row
                      });
    expectCellText(page, "Time, min", 20, 144, true);
    expectCellText(page, "Pump1, ml/min", 60, 144, true);
    expectCellText(page, "Pump2, ml/min", 110, 144, true);
    expectCellText(page, "0.0", 20, 153, false);
    expectCellText(page, "0.45", 60, 162, false);
    expectCellText(page, "0", 110, 162, false);
    expectCellText(page, "Temp, " + Degree + "C", 60, 187, true);
    expectCellText(page, "20", 20, 196, false);
    expectCellText(page, "65", 60, 196, false);
    // The headings above and between the tables.
    for (const PageRecord::Drawn& d : page.of(PageRecord::Text)) {
        if (d.text == "Pump Time Table") {
            EXPECT_EQ(qRound(d.rect.top()), devicePixel(136));
        }
        if (d.text == "Column Time Table") {
            // The column heading follows the pump table's end plus 8: two rows end at 144 + 3 × 9
            // = 171, giving 179.
            EXPECT_EQ(qRound(d.rect.top()), devicePixel(179));
        }
    }
}

TEST_F(Datasheets, TableOperationsReturnTheYBelowTheLastRow)
{
    // Built directly so its table methods can be called alone; each returns the y below its last
    // row.
    CMethodDatasheet job(rig.env.services, rig.printDialogs, rig.log, rig.recordingPrinters());
    const PrintItem at {20, 144, 0, 0, 0, 100};
    // The header and each row add 9 units: two rows from 144 give 144 + 3 × 9 = 171.
    EXPECT_EQ(job.PrintMethodTimetable(at, {"1", "2"}, {"a", "b"}, {"c", "d"}), 171);
    // An empty first list draws no rows and gives back the starting 144; the second list's value
    // is not used.
    EXPECT_EQ(job.PrintColumnTimetable(at, {}, {"ignored"}), 144);
    EXPECT_EQ(job.PrintColumnTimetable(at, {"1"}, {"2"}), 162);
    CSequenceDatasheet sequenceJob(rig.env.services, rig.printDialogs, rig.log, rig.recordingPrinters());
    EXPECT_EQ(sequenceJob.PrintSequenceMethods({20, 56, 0, 0, 0, 100}, {"A", "B", "C"}, {"1", "2", "3"}), 92);
    // A list shorter than the first leaves its cells empty instead of reading past its end.
    EXPECT_EQ(sequenceJob.PrintSequenceMethods({20, 56, 0, 0, 0, 100}, {"A", "B"}, {"1"}), 83);
}

TEST_F(Datasheets, SequenceOfThreeLinesPrintsItsMethodsTable)
{
    CSequence sequence;
    sequence.SequenceName = "Night Run";
    sequence.MethodNames = {"Amino Acids", "Flush", "Cool Down"};
    // A non-numeric count such as "x" is printed as it stands.
    sequence.RepeatTexts = {"12", "1", "x"};
    rig.printDialogs.expectConfirm();
    EXPECT_TRUE(rig.datasheets.PrintSequenceDatasheet(sequence));

    const PageRecord& page = rig.onlyPage();
    EXPECT_EQ(page.documentName, "Night Run Sequence datasheet");
    const std::vector<PageRecord::Drawn> drawn = page.of(PageRecord::Text);
    std::vector<ExpectedText> head = rig.recordHead("Sequence Name", "Night Run");
    head.push_back({"Methods", 20, 48, Font::Normal});
    head = drawnOnly(head);
    QStringList expected;
    for (const ExpectedText& e : head)
        expected << e.text;
    expected << "Method Name" << "Times" << "Amino Acids" << "12" << "Flush" << "1" << "Cool Down" << "x";
    EXPECT_EQ(page.texts(), expected);
    // The head lines are compared by position with the first texts drawn, so they must be drawn
    // before the table.
    for (size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(qRound(drawn[i].rect.left()), devicePixel(head[i].x)) << head[i].text.toStdString();
        EXPECT_EQ(qRound(drawn[i].rect.top()), devicePixel(head[i].y)) << head[i].text.toStdString();
    }
    // The methods table has columns 100 and 40 wide from x 20, four rows of cells 9 units apart
    // from y 56.
    expectCells(page, {
                          {20, 56, 100, true}, {120, 56, 40, true},
                          {20, 65, 100, false}, {120, 65, 40, false},
                          {20, 74, 100, false}, {120, 74, 40, false},
                          {20, 83, 100, false}, {120, 83, 40, false},
                      });
    expectCellText(page, "Method Name", 20, 56, true);
    expectCellText(page, "Times", 120, 56, true);
    expectCellText(page, "Amino Acids", 20, 65, false);
    expectCellText(page, "12", 120, 65, false);
    expectCellText(page, "Cool Down", 20, 83, false);
    expectCellText(page, "x", 120, 83, false);
}

TEST_F(Datasheets, ACancelledPrintDialogPrintsNothingAndShowsNothing)
{
    CMethod method;
    fillSettings(method);
    CSequence sequence;
    sequence.SequenceName = "S";
    // One cancel queued for each of the two print calls.
    rig.printDialogs.expectCancel();
    rig.printDialogs.expectCancel();
    EXPECT_FALSE(rig.datasheets.PrintMethodDatasheet(method));
    EXPECT_FALSE(rig.datasheets.PrintSequenceDatasheet(sequence));
    // The print dialog is opened with each document name even though both are cancelled.
    EXPECT_EQ(rig.printDialogs.documentNames, QStringList({"Amino Acids Method datasheet", "S Sequence datasheet"}));
    for (const auto& page : rig.pages) {
        // A cancelled job begins no page and draws nothing.
        EXPECT_FALSE(page->begun);
        EXPECT_TRUE(page->drawn.empty());
    }
    EXPECT_TRUE(rig.env.messageBoxes.shown().empty());
}

TEST_F(Datasheets, MethodDatasheetAsAPdfFile)
{
    rig.printOnRealPrinters();
    CMethod method;
    fillSettings(method);
    fillTimetables(method);
    const QString pdf = rig.pdfPath("method.pdf");
    rig.printDialogs.expectPrintToPdf(pdf);
    EXPECT_TRUE(rig.datasheets.PrintMethodDatasheet(method));

    EXPECT_EQ(pdfPages(pdf), 1);
    // pdfinfo reads the PDF's metadata, whose Title must be the document name.
    EXPECT_TRUE(runTool("pdfinfo", {pdf}).contains(QRegularExpression("Title:\\s+Amino Acids Method datasheet\\n")));
    const QStringList lines = pdfLines(pdf);
    // Each line joins a label and its value with a space; the empty Pump2 rate leaves its label
    // alone on the line.
    const QStringList expected = {
        "Method Name Amino Acids",
        "Time Printed Mon Jun 15 10:00:00 2026",
        rig.user.isEmpty() ? "User Name" : "User Name " + rig.user,
        "Initial Values",
        "Runtime, min 45",
        "Equilibration Time, min 5",
        "Column Temp, " + Degree + "C 40",
        "Column Type C18 250 x 4.6",
        "Reactor Temp, " + Degree + "C 130",
        "Reactor Volume, ml 0.5",
        "Pump1 Rate, ml/min 0.30",
        "Reagent 1 Ninhydrin",
        "Pump2 Rate, ml/min",
        "Reagent 2 Buffer <B> & \"C\"",
        "Pump Time Table",
        "Time, min Pump1, ml/min Pump2, ml/min",
        "0.0 0.30 0.20",
        "12.5 0.45 0",
        "Column Time Table",
        "Time, min Temp, " + Degree + "C",
        "20 65",
    };
    EXPECT_EQ(lines, expected) << lines.join('\n').toStdString();
    // A rendering of the PDF is left in the build folder for inspection.
    renderIntoBuildFolder(pdf, "printing-method-datasheet");
}

TEST_F(Datasheets, SequenceDatasheetAsAPdfFile)
{
    rig.printOnRealPrinters();
    CSequence sequence;
    // A non-ASCII name checks that the character survives into the PDF's text.
    sequence.SequenceName = QString::fromUtf8("Nacht-Lauf Ü");
    sequence.MethodNames = {"Amino Acids", "Flush", "Cool Down"};
    sequence.RepeatTexts = {"12", "1", "3"};
    const QString pdf = rig.pdfPath("sequence.pdf");
    rig.printDialogs.expectPrintToPdf(pdf);
    EXPECT_TRUE(rig.datasheets.PrintSequenceDatasheet(sequence));

    EXPECT_EQ(pdfPages(pdf), 1);
    const QStringList lines = pdfLines(pdf);
    const QStringList expected = {
        QString::fromUtf8("Sequence Name Nacht-Lauf Ü"),
        "Time Printed Mon Jun 15 10:00:00 2026",
        rig.user.isEmpty() ? "User Name" : "User Name " + rig.user,
        "Methods",
        "Method Name Times",
        "Amino Acids 12",
        "Flush 1",
        "Cool Down 3",
    };
    EXPECT_EQ(lines, expected) << lines.join('\n').toStdString();
    renderIntoBuildFolder(pdf, "printing-sequence-datasheet");
}

}
