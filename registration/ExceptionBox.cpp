// The program's exception box.
#include "registration/ExceptionBox.h"

#include "platform/MessageBoxService.h"
#include "registration/BrovikSettings.h"

#include <exception>

// Returns true only when work ran to its end.
bool runShowingExceptions(MessageBoxService& messageBoxes, const std::function<void()>& work)
{
    // Stays empty when the exception is not a std::exception.
    QString message;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // The box is shown after the catch blocks, so the exception is fully handled before the modal
    // box runs.
    messageBoxes.show(message, BrovikSettings::ProgramTitle, MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
    return false;
}
