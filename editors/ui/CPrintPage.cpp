// The print page: the print dialog, the one-page document and the drawing operations.
#include "editors/ui/CPrintPage.h"

#include "platform/Clock.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "platform/PlatformServices.h"
#include "platform/ui/GdiFont.h"
#include "platform/ui/PrinterOutputFile.h"
#include "platform/ui/PrintDialogService.h"
#include "records/CLogFile.h"

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>

namespace {
const QColor HeaderGrey(0x70, 0x70, 0x70);

// Text is placed by its top-left corner, on one line, and never clipped: what runs past the page's edge
// is cut off by the printer.
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
}

CPrintPage::CPrintPage(const PlatformServices& services, PrintDialogService& printDialogs, CLogFile& log,
                       PrinterFactory makePrinter)
    : normalFont(GdiFont::make(120, 0, 400))
    , boldFont(GdiFont::make(120, 0, 700))
    , titleFont(GdiFont::make(150, 0, 700))
    , smallFont(GdiFont::make(60, 0, 400))
    , services(services)
    , log(log)
    , printDialogs(printDialogs)
    , makePrinter(std::move(makePrinter))
{
}

CPrintPage::~CPrintPage()
{
    release();
}

QPrinter* CPrintPage::ChoosePrinter(const QString& documentName, bool pdfChoice)
{
    release();
    printer = makePrinter ? makePrinter() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The name is known to the dialog, which proposes it for a PDF file.
    printer->setDocName(documentName);
    if (pdfChoice)
        printer->setOutputFormat(QPrinter::PdfFormat);
    if (!printDialogs.choosePrinter(*printer, QApplication::activeWindow())) {
        release();
        return nullptr;
    }
    return printer.get();
}

bool CPrintPage::BeginDocument(const QString& documentName)
{
    if (!printer)
        return false;
    printer->setDocName(documentName);
    printer->setResolution(Resolution);
    // The page is the printable area, as the printer reports it: the layout's own margins are the
    // positions on the page.
    const QPageLayout layout = printer->pageLayout();
    printer->setPageMargins(layout.minimumMargins(), layout.units());
    if (!openOutputFile(documentName))
        return false;
    if (!painter.begin(printer.get())) {
        reportFailure(QString("ERROR: CPrintPage::BeginDocument(): \"%1\" could not be started on %2")
                          .arg(documentName, destination()),
                      QString("\"%1\" could not be printed: %2 could not be opened.\n\n"
                              "Please, choose another printer or file and print again.")
                          .arg(documentName, destination()));
        release();
        return false;
    }
    // A new printer's defaults: black text on an opaque white background, a one-pixel black pen and a
    // white brush.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.setBackground(Qt::white);
    painter.setBackgroundMode(Qt::OpaqueMode);
    pageWidth = printer->width();
    pageHeight = printer->height();
    position.scale = ScaleFor(pageWidth, pageHeight);
    return true;
}

bool CPrintPage::EndDocument()
{
    if (!printer)
        return false;
    const QString documentName = printer->docName();
    const bool ended = painter.isActive() && painter.end();
    const bool printed = ended && printer->printerState() != QPrinter::Error;
    if (printed && output && !output->commit()) {
        reportOutputFailure("EndDocument", "finished", "written", documentName);
        return false;
    }
    if (!printed)
        reportFailure(QString("ERROR: CPrintPage::EndDocument(): \"%1\" could not be finished on %2")
                          .arg(documentName, destination()),
                      QString("\"%1\" could not be printed: %2 did not take the page.\n\n"
                              "Please, check it and print again.")
                          .arg(documentName, destination()));
    release();
    return printed;
}

bool CPrintPage::PrintPage(const QString& documentName, const std::function<void()>& draw, bool pdfChoice)
{
    position = PrintItem {20, 16, 0, 0, 0, 100};
    if (!ChoosePrinter(documentName, pdfChoice))
        return false;
    if (!BeginDocument(documentName))
        return false;
    draw();
    return EndDocument();
}

bool CPrintPage::openOutputFile(const QString& documentName)
{
    output = std::make_unique<PrinterOutputFile>(*printer);
    if (output->open())
        return true;
    reportOutputFailure("BeginDocument", "started", "opened", documentName);
    return false;
}

void CPrintPage::reportOutputFailure(const char* operation, const char* step, const char* fileStep,
                                     const QString& documentName)
{
    reportFailure(QString("ERROR: CPrintPage::%1(): \"%2\" could not be %3 on %4: %5")
                      .arg(operation, documentName, step, destination(), output->errorString()),
                  QString("\"%1\" could not be printed: %2 could not be %3.\n\n%4.\n\n"
                          "Please, choose another printer or file and print again.")
                      .arg(documentName, destination(), fileStep, output->errorString()));
    release();
}

void CPrintPage::release()
{
    if (painter.isActive())
        painter.end();
    // A file that was not finished goes; an older file of that name stays as it was.
    output.reset();
    printer.reset();
}

QString CPrintPage::destination() const
{
    if (printer->outputFormat() == QPrinter::PdfFormat)
        return QString("the PDF file \"%1\"").arg(output ? output->path() : printer->outputFileName());
    return QString("the printer \"%1\"").arg(printer->printerName());
}

void CPrintPage::reportFailure(const QString& logLine, const QString& boxText)
{
    log.Log(logLine);
    if (services.messageBoxes)
        services.messageBoxes->show(boxText, "Error", MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
}

int CPrintPage::PrintText(const PrintItem& at, const QString& text, const QFont& font)
{
    if (painter.isActive()) {
        painter.setFont(font);
        painter.drawText(QRect(at.device(at.x), at.device(at.y), 0, 0), TextFlags, text);
    }
    return at.y + 8;
}

int CPrintPage::PrintLabelValue(const PrintItem& at, const QString& label, const QString& value)
{
    PrintItem item = at;
    item.x = at.column * 10 + 20;
    PrintText(item, label, normalFont);
    item.x = at.column * 10 + 90;
    PrintText(item, value, boldFont);
    return at.y + 8;
}

int CPrintPage::PrintHeaderCell(const PrintItem& at, const QString& text, const QFont& font)
{
    if (painter.isActive()) {
        painter.setFont(font);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(HeaderGrey);
        const int left = at.device(at.x);
        const int top = at.device(at.y);
        painter.drawRect(QRect(left, top, at.device(at.x + at.width) - left, at.device(at.y + at.height) - top));
        painter.setPen(Qt::white);
        painter.setBackground(HeaderGrey);
        painter.drawText(QRect(at.device(at.x + 2), at.device(at.y + 2), 0, 0), TextFlags, text);
        painter.restore();
        // The font stays selected, as it does after every drawing operation.
        painter.setFont(font);
    }
    return at.y + 9;
}

int CPrintPage::PrintCell(const PrintItem& at, const QString& text, const QFont& font)
{
    if (painter.isActive()) {
        painter.setFont(font);
        // The outline's one-pixel pen runs inside the rectangle, up to but not over its right and bottom
        // edges.
        const int left = at.device(at.x);
        const int top = at.device(at.y);
        painter.drawRect(
            QRect(left, top, at.device(at.x + at.width) - left - 1, at.device(at.y + at.height) - top - 1));
        painter.drawText(QRect(at.device(at.x + 2), at.device(at.y + 2), 0, 0), TextFlags, text);
    }
    return at.y + 9;
}

int CPrintPage::PrintCenteredTitle(const PrintItem& at, const QString& text, const QFont& font)
{
    PrintItem item = at;
    item.x = CenteredX(text);
    return PrintText(item, text, font);
}

void CPrintPage::PrintBitmap(const QImage& image, int left, int top, int width, int height)
{
    if (!painter.isActive() || image.isNull())
        return;
    // The whole picture in its own proportions, as large as the rectangle lets it be and centred in it:
    // stretched to the rectangle's proportions it would be drawn out of shape. A plain copy of the
    // source pixels, scaled without smoothing.
    const QSize size = image.size().scaled(width, height, Qt::KeepAspectRatio);
    const QRect place(left + (width - size.width()) / 2, top + (height - size.height()) / 2, size.width(),
                      size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(place, image, image.rect());
    painter.restore();
}

int CPrintPage::PrintTable(const PrintItem& at, const std::vector<TableColumn>& columns)
{
    if (columns.empty() || columns.front().entries.isEmpty())
        return at.y;
    PrintItem cell = at;
    cell.height = 10;
    for (const TableColumn& column : columns) {
        cell.width = column.width;
        PrintHeaderCell(cell, column.heading, normalFont);
        cell.x += column.width;
    }
    const qsizetype rows = columns.front().entries.size();
    for (qsizetype row = 0; row < rows; ++row) {
        cell.x = at.x;
        cell.y += 9;
        for (const TableColumn& column : columns) {
            cell.width = column.width;
            // A column shorter than the first leaves its cell empty.
            PrintCell(cell, column.entries.value(row), normalFont);
            cell.x += column.width;
        }
    }
    return cell.y + 9;
}

QString CPrintPage::printedTime() const
{
    return CivilTime::ctimeText(services.clock->localTime());
}

void CPrintPage::PrintRecordHead(const QString& nameLabel, const QString& name)
{
    position.y = PrintLabelValue(position, nameLabel, name);
    position.y = PrintLabelValue(position, "Time Printed", printedTime());
    position.y = PrintLabelValue(position, "User Name", userName());
}

QString CPrintPage::userName()
{
    return currentLogonName();
}

qint32 CPrintPage::ScaleFor(qint32 pageWidth, qint32 pageHeight)
{
    return qMax(pageHeight * 100 / 300, pageWidth * 100 / 600);
}

qint32 CPrintPage::CenteredX(const QString& text)
{
    return static_cast<qint32>(95.0 - static_cast<double>(text.size()) / 1.6);
}
