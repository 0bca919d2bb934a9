// What Brovik is built with: the program hands it the real services, tests hand it fakes.
#pragma once

#include "platform/UserLocale.h"

#include <functional>

class Clock;
class MessageBoxService;
class UrlOpener;
class PrintDialogService;

struct BrovikServices {
    Clock* clock = nullptr;                       // the date on the fax sheet
    UserLocale locale;                            // its short-date and long-time pictures
    MessageBoxService* messageBoxes = nullptr;    // failures the operator must see
    UrlOpener* urlOpener = nullptr;               // hands the mailto: link to the mail program
    PrintDialogService* printDialogs = nullptr;   // the fax sheet's print dialog
    std::function<void()> endProgram;             // called once, when the registration form closes
};
