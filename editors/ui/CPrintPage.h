// One printed page of one print job: the printer the operator picks in the print dialog (or the dialog's
// PDF choice), a document of exactly one page on it at 600 dpi, its four fonts, and the drawing
// operations of the printouts, at positions in page units scaled to the page. Each drawing operation
// returns the y of the next line; what does not fit on the page is cut off.
#pragma once

#include "editors/ui/PrintItem.h"

#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CLogFile;
class PrintDialogService;
class PrinterOutputFile;
class QImage;
class QPrinter;
struct PlatformServices;

class CPrintPage {
public:
    // Makes the printer object a print dialog is shown for; tests hand in printers that record.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;

    // Every printout is drawn at this resolution: the page's own sizes (the logo, the fonts) are printer
    // pixels, so the layout comes out the same on every printer and in a PDF file.
    static constexpr int Resolution = 600;

    // An empty factory makes an ordinary printer.
    CPrintPage(const PlatformServices& services, PrintDialogService& printDialogs, CLogFile& log,
               PrinterFactory makePrinter = {});
    ~CPrintPage();
    CPrintPage(const CPrintPage&) = delete;
    CPrintPage& operator=(const CPrintPage&) = delete;

    // The modal print dialog for a document of this name; with `pdfChoice` it opens on its PDF choice.
    // The chosen printer, or null when the operator cancelled.
    QPrinter* ChoosePrinter(const QString& documentName, bool pdfChoice = false);
    // Starts the document and its one page and sets the page size and the scale. A printer that cannot
    // start (an unwritable PDF file, one reached through another user's symbolic link, a failed printer)
    // is logged and shown; false then, and the printer is released.
    bool BeginDocument(const QString& documentName);
    // Ends the page and the document, puts a PDF file in place of its target and releases the printer;
    // a printer or file that fails to finish is logged and shown (an older file of that name stays as it
    // was), and false is returned.
    bool EndDocument();

    // One text line with its top-left corner at the position; y + 8.
    int PrintText(const PrintItem& position, const QString& text, const QFont& font);
    // The label at x = column x 10 + 20 (normal font) and the value at x = column x 10 + 90 (bold); y + 8.
    int PrintLabelValue(const PrintItem& position, const QString& label, const QString& value);
    // A grey filled cell with its text in white; y + 9.
    int PrintHeaderCell(const PrintItem& position, const QString& text, const QFont& font);
    // A cell outlined in black and filled white, with its text; y + 9.
    int PrintCell(const PrintItem& position, const QString& text, const QFont& font);
    // A text line whose x is worked out from the text's length, about centred on the page; y + 8.
    int PrintCenteredTitle(const PrintItem& position, const QString& text, const QFont& font);
    // An image scaled whole, in its own proportions, into a rectangle given in printer pixels and centred
    // in it.
    void PrintBitmap(const QImage& image, int left, int top, int width, int height);

    // One table column: its heading, its width in page units and its entries.
    struct TableColumn {
        QString heading;
        qint32 width;
        const QStringList& entries;
    };
    // A header row of grey cells and one row of cells per entry of the first column, all 10 units high
    // and 9 units apart, so that neighbouring rows share a line. The y below the last row; the
    // position's y, with nothing drawn, when the first column has no entries.
    int PrintTable(const PrintItem& position, const std::vector<TableColumn>& columns);

    // Sets the position to (20, 16), column 0, scale 100, lets the operator choose the printer and,
    // unless the dialog was cancelled, draws the page with `draw` between BeginDocument and
    // EndDocument. True when the page was printed.
    bool PrintPage(const QString& documentName, const std::function<void()>& draw, bool pdfChoice = false);

    // The current local time as the C library's time text (with its line feed) and the logon name of
    // the user, for the sheets' "who and when" rows.
    QString printedTime() const;
    static QString userName();
    // A datasheet's first three rows from the position: the record's name under its label, "Time
    // Printed" and "User Name"; the position moves below them.
    void PrintRecordHead(const QString& nameLabel, const QString& name);

    // Printer pixels per 100 page units: the page is 300 units high, or 600 units wide when it is more
    // than twice as wide as high.
    static qint32 ScaleFor(qint32 pageWidth, qint32 pageHeight);
    // The x of a centred title: 95 - length / 1.6, truncated toward zero.
    static qint32 CenteredX(const QString& text);

    PrintItem position;             // where the next line goes
    qint32 pageWidth = 0;           // printable width in printer pixels, set by BeginDocument
    qint32 pageHeight = 0;
    // Cell heights in printer pixels; they do not follow the page scale.
    const QFont normalFont;         // labels, headings, table cells
    const QFont boldFont;           // values
    const QFont titleFont;          // centred titles
    const QFont smallFont;          // the maker's contact lines

protected:
    const PlatformServices& services;
    CLogFile& log;

private:
    // The printer's output file, when the dialog chose one (the PDF choice): made new beside its name
    // without following another user's link; false, logged and shown, when it cannot be.
    bool openOutputFile(const QString& documentName);
    // The output file could not be opened (BeginDocument) or put in place (EndDocument): logged, shown
    // with the reason, and the printer released.
    void reportOutputFailure(const char* operation, const char* step, const char* fileStep, const QString& documentName);
    void release();
    // "the PDF file "..."" or "the printer "..."".
    QString destination() const;
    void reportFailure(const QString& logLine, const QString& boxText);

    PrintDialogService& printDialogs;
    PrinterFactory makePrinter;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<PrinterOutputFile> output; // the printer's output file, put in place by EndDocument
    QPainter painter;
};
