// The pressure-test results sheet: one page with the maker's logo and contact lines, the test's title,
// date, instrument and operator, its verdict, and the pressures of each tested pump in its column.
#pragma once

#include "editors/ui/CPrintPage.h"

class CConfiguration;
class CPressureTestReport;

class CPressureTestDatasheet : public CPrintPage {
public:
    // The logo among the program's images.
    static inline const QString LogoPath = QStringLiteral(":/images/logo.png");

    CPressureTestDatasheet(const PlatformServices& services, PrintDialogService& printDialogs, CLogFile& log,
                           const CConfiguration& configuration, PrinterFactory makePrinter = {});

    // Prints the sheet of the report on the printer the operator chooses; with `pdfChoice` the print
    // dialog opens on its PDF choice. A sample report is marked "SAMPLE" in its title, and a pump the
    // report does not mark as tested gets no column. True when the page was printed; a cancelled print
    // dialog prints nothing and shows nothing.
    bool PrintPressureTestSheet(CPressureTestReport report, bool pdfChoice = false);

    // The title the sheet prints and names its document by.
    static QString sheetTitle(const CPressureTestReport& report);
    // The maker's logo; a null image when it cannot be loaded.
    static QImage logo();

private:
    void drawPage(const CPressureTestReport& report, const QString& title);
    void drawLogo();
    void drawResults(const CPressureTestReport& report);

    const CConfiguration& configuration;
};
