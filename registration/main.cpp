// Brovik: the registration form. Collects the customer's details and sends them to the maker's
// support by e-mail or prints them on a fax sheet. Command-line arguments are ignored.
#include "platform/Clock.h"
#include "platform/ui/QtMessageBoxes.h"
#include "platform/ui/QtPrintDialogs.h"
#include "platform/ui/QtUrlOpener.h"
#include "registration/BrovikApplication.h"
#include "registration/ExceptionBox.h"
#include "registration/TBrovik.h"

#include <clocale>

int main(int argc, char** argv)
{
    BrovikApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    app.setApplicationName("Brovik");
    // The registration form alone decides when the program ends; the fax sheet's window does not count.
    app.setQuitOnLastWindowClosed(false);

    QtMessageBoxes messageBoxes;
    app.setExceptionBoxes(&messageBoxes);
    runShowingExceptions(messageBoxes, [&] {
        SystemClock clock;
        QtUrlOpener urlOpener;
        QtPrintDialogs printDialogs;
        BrovikServices services;
        services.clock = &clock;
        services.locale = UserLocale::fromEnvironment();
        services.messageBoxes = &messageBoxes;
        services.urlOpener = &urlOpener;
        services.printDialogs = &printDialogs;
        services.endProgram = [] { QCoreApplication::quit(); };

        TBrovik Brovik(services);
        messageBoxes.setParentWindow(&Brovik);
        Brovik.show();
        QApplication::exec();
    });
    app.setExceptionBoxes(nullptr);
    return 0;
}
