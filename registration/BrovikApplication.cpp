// Brovik's application object.
#include "registration/BrovikApplication.h"

#include "registration/ExceptionBox.h"

BrovikApplication::BrovikApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

// Each event is delivered through the exception box once one is set.
bool BrovikApplication::notify(QObject* receiver, QEvent* event)
{
    // Until setExceptionBoxes is called, an exception leaves notify unguarded.
    if (!exceptionBoxes)
        return QApplication::notify(receiver, event);
    bool handled = false;
    // If an exception was caught, handled stays false and the event counts as unhandled.
    runShowingExceptions(*exceptionBoxes, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
