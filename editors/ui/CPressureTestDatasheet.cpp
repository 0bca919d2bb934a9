// The pressure-test results sheet.
#include "editors/ui/CPressureTestDatasheet.h"

#include "instrument/CPressureTestReport.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"

#include <QImage>

// The program's images are compiled into a static library, whose resources must be registered by hand.
static void registerProgramImages()
{
    Q_INIT_RESOURCE(vexa);
}

CPressureTestDatasheet::CPressureTestDatasheet(const PlatformServices& services, PrintDialogService& printDialogs,
                                               CLogFile& log, const CConfiguration& configuration,
                                               PrinterFactory makePrinter)
    : CPrintPage(services, printDialogs, log, std::move(makePrinter)), configuration(configuration)
{
}

QString CPressureTestDatasheet::sheetTitle(const CPressureTestReport& report)
{
    // Invented values are never taken for a test's results: the dialog marks them so, and so does the sheet.
    return report.sample ? "SAMPLE - " + report.title : report.title;
}

QImage CPressureTestDatasheet::logo()
{
    static const bool registered = (registerProgramImages(), true);
    Q_UNUSED(registered);
    return QImage(LogoPath);
}

bool CPressureTestDatasheet::PrintPressureTestSheet(CPressureTestReport report, bool pdfChoice)
{
    const QString title = sheetTitle(report);
    return PrintPage(title, [&] { drawPage(report, title); }, pdfChoice);
}

void CPressureTestDatasheet::drawPage(const CPressureTestReport& report, const QString& title)
{
    drawLogo();
    position.y += 8;
    position.x = 85;
    position.y = PrintText(position, configuration.MakerAddress, smallFont);
    position.x = 60;
    position.y = PrintText(position, configuration.MakerContacts, smallFont);

    position.x = 60;
    position.y += 20;
    position.y = PrintCenteredTitle(position, title, titleFont);

    position.y += 15;
    position.x = 20;
    position.y = PrintLabelValue(position, "Test date", printedTime());
    position.y = PrintLabelValue(position, "Instrument Serial Number", report.serialNumber);
    position.y = PrintLabelValue(position, "Done by", userName());

    position.y += 15;
    position.y = PrintCenteredTitle(position, report.summary, titleFont);
    position.x = 20;
    position.y += 10;
    drawResults(report);
}

void CPressureTestDatasheet::drawLogo()
{
    const QImage image = logo();
    if (image.isNull()) {
        // The sheet is still worth printing without it.
        log.Log("ERROR: CPressureTestDatasheet::PrintPressureTestSheet(): the logo " + LogoPath + " could not be loaded");
        return;
    }
    // Printer pixels, whatever the page's scale.
    PrintBitmap(image, 2000, 100, 1000, 300);
}

namespace {
// A pump's column, top to bottom: label rows and the value rows below them, one after the other.
QStringList columnTexts(const CPressureTestReport::PumpResults& pump, const QString& caption)
{
    return {
        caption,
        pump.passed ? "passed" : "failed",
        "Pressure after 10 minutes",
        QString::asprintf("%d", pump.pressureAfter10Minutes),
        "Pressure after 20 minutes",
        QString::asprintf("%d", pump.pressureAfter20Minutes),
        "Pressure Drop",
        QString::asprintf("%d", pump.pressureDrop),
        "Passing Criteria",
        QString::asprintf("%d psi/10 min", pump.passingCriterion),
    };
}
}

void CPressureTestDatasheet::drawResults(const CPressureTestReport& report)
{
    struct Column {
        qint32 x;
        QStringList texts; // empty: the pump took no part, and its column stays blank
    };
    const Column columns[] = {
        {20, report.pump1.tested ? columnTexts(report.pump1, "Pump 1") : QStringList()},
        {130, report.pump2.tested && !report.singlePump ? columnTexts(report.pump2, "Pump 2") : QStringList()},
    };
    for (int row = 0; row < 10; ++row) {
        const QFont& font = row % 2 ? boldFont : normalFont;
        for (const Column& column : columns) {
            if (column.texts.isEmpty())
                continue;
            PrintItem cell = position;
            cell.x = column.x;
            PrintText(cell, column.texts[row], font);
        }
        // Both cells of a row return the same y.
        position.y += 8;
        position.x = 20;
    }
}
