// What the printing tests stand on: the settings, the log and scripted boxes and print dialogs in a
// temporary folder, printers that record each page (or real PDF files), and readers for PDF files.
#pragma once

#include "RecordingPrinter.h"

#include "editors/ui/CPrintPage.h"
#include "editors/ui/QtDatasheetPrinter.h"
#include "editors/ui/QtPressureTestSheetPrinter.h"
#include "platform/Paths.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "support/FakePrintDialogs.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/Recorded.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A page of A4 at 600 dpi, the PDF printer's page.
inline constexpr QSize A4At600 {4960, 7016};
inline constexpr int A4Scale = 2338;

// The printer pixel of a page unit at a scale.
inline int devicePixel(int units, int scale = A4Scale)
{
    return units * scale / 100;
}

// The fonts as the sheets name them: their cell heights in printer pixels and whether they are bold.
enum class Font { Normal, Bold, Title, Small };
inline int cellHeightOf(Font font)
{
    switch (font) {
    case Font::Normal:
    case Font::Bold:
        return 120;
    case Font::Title:
        return 150;
    case Font::Small:
        return 60;
    }
    return 0;
}
inline bool isBold(Font font)
{
    return font == Font::Bold || font == Font::Title;
}

// A line of text where a sheet must put it: its text, its position in page units and its font.
struct ExpectedText {
    QString text;
    int x;
    int y;
    Font font;
};

// Checks every text drawn on the page against the table, in order: the text, its top-left corner in
// printer pixels, its cell height, its weight and its colours (black on opaque white).
inline void expectTexts(const PageRecord& page, const std::vector<ExpectedText>& expected, int scale = A4Scale)
{
    const std::vector<PageRecord::Drawn> drawn = page.of(PageRecord::Text);
    QStringList wanted;
    for (const ExpectedText& e : expected)
        wanted << e.text;
    ASSERT_EQ(page.texts(), wanted);
    for (size_t i = 0; i < drawn.size(); ++i) {
        const PageRecord::Drawn& d = drawn[i];
        const ExpectedText& e = expected[i];
        SCOPED_TRACE(e.text.toStdString());
        EXPECT_EQ(qRound(d.rect.left()), devicePixel(e.x, scale));
        EXPECT_EQ(qRound(d.rect.top()), devicePixel(e.y, scale));
        EXPECT_NEAR(d.cellHeight, cellHeightOf(e.font), 1.5);
        EXPECT_EQ(d.font.weight(), isBold(e.font) ? QFont::Bold : QFont::Normal);
        EXPECT_TRUE(d.font.family().contains("Arial") || d.font.family().contains("Liberation Sans"))
            << d.font.family().toStdString();
        EXPECT_EQ(d.pen.color(), QColor(Qt::black));
        EXPECT_EQ(d.backgroundMode, Qt::OpaqueMode);
        EXPECT_EQ(d.background.color(), QColor(Qt::white));
    }
}

// Runs a tool of poppler's and returns its output.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(tool.exitCode(), 0) << program.toStdString() << ": " << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

inline int pdfPages(const QString& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)\\n").match(runTool("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The PDF's text lines with each run of blanks made one blank.
inline QStringList pdfLines(const QString& pdf)
{
    QStringList lines;
    for (const QString& line : runTool("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}).split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines;
}

// A word of the PDF with its box in points, as pdftotext finds it.
struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;
};
inline std::vector<PdfWord> pdfWords(const QString& pdf)
{
    std::vector<PdfWord> words;
    const QString html = runTool("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"});
    static const QRegularExpression word(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

// Renders the PDF's page as a PNG into the build folder, for a person to look at.
inline void renderIntoBuildFolder(const QString& pdf, const QString& baseName)
{
    const QString dir = qEnvironmentVariable("VEXA_BUILD_DIR", QDir::currentPath());
    runTool("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf, dir + "/" + baseName});
    EXPECT_TRUE(QFile::exists(dir + "/" + baseName + ".png"));
}

class PrintRig {
public:
    PrintRig()
    {
        datasheets.setPrinterFactory(recordingPrinters());
        sheets.setPrinterFactory(recordingPrinters());
    }

    // Printers of `pageSize` that record their pages into `pages`, one per printout.
    CPrintPage::PrinterFactory recordingPrinters()
    {
        return [this] {
            pages.push_back(std::make_shared<PageRecord>());
            return std::make_unique<RecordingPrinter>(pages.back(), pageSize, beginWorks, endWorks);
        };
    }
    // Real printers, which print to the PDF file the print dialog names.
    void printOnRealPrinters()
    {
        datasheets.setPrinterFactory({});
        sheets.setPrinterFactory({});
    }
    // The one page printed, begun and ended; an empty page, and a failure, when nothing was printed.
    const PageRecord& onlyPage(std::source_location at = std::source_location::current()) const
    {
        EXPECT_EQ(pages.size(), 1u);
        static const PageRecord nothingPrinted;
        const std::shared_ptr<PageRecord> page = lastOf(pages, at);
        if (!page)
            return nothingPrinted;
        EXPECT_TRUE(page->begun);
        EXPECT_TRUE(page->ended);
        return *page;
    }
    QString pdfPath(const QString& name) const { return env.root() + "/" + name; }

    TestEnvironment env;
    CLogFile log {env.services, configuration};
    CConfiguration configuration {env.services, log};
    LogCapture capture {log};
    FakePrintDialogs printDialogs;
    QtDatasheetPrinter datasheets {env.services, printDialogs, log};
    QtPressureTestSheetPrinter sheets {env.services, printDialogs, log, configuration};

    QSize pageSize = A4At600;
    bool beginWorks = true;
    bool endWorks = true;
    std::vector<std::shared_ptr<PageRecord>> pages;
    // The printed time of the test environment's clock, and the user printing.
    const QString printedTime = "Mon Jun 15 10:00:00 2026\n";
    const QString user = currentLogonName();

    // The time as it is drawn: the line feed at its end is drawn with the rest of the text, as a blank.
    QString drawnTime() const { return QString(printedTime).replace('\n', ' '); }
    // The three rows a datasheet begins with, at y = 16, 24 and 32.
    std::vector<ExpectedText> recordHead(const QString& nameLabel, const QString& name) const
    {
        return {
            {nameLabel, 20, 16, Font::Normal}, {name, 90, 16, Font::Bold},
            {"Time Printed", 20, 24, Font::Normal}, {drawnTime(), 90, 24, Font::Bold},
            {"User Name", 20, 32, Font::Normal}, {user, 90, 32, Font::Bold},
        };
    }
};
