// Brovik's application object: delivers every event, and shows an exception that escapes an event
// handler in the exception box instead of letting it end the program.
#pragma once

#include <QApplication>

class MessageBoxService;

class BrovikApplication : public QApplication {
public:
    BrovikApplication(int& argc, char** argv);

    // Where exceptions are shown; until it is set, event delivery is not guarded.
    void setExceptionBoxes(MessageBoxService* boxes) { exceptionBoxes = boxes; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    MessageBoxService* exceptionBoxes = nullptr;
};
