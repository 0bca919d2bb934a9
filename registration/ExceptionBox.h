// An exception nobody caught is shown to the operator in an error box, never swallowed or fatal.
#pragma once

#include <functional>

class MessageBoxService;

// Runs `work`. An exception that escapes it is shown in a box captioned with the program's title: the
// message of a standard exception, an empty text for anything else. False when one escaped.
bool runShowingExceptions(MessageBoxService& messageBoxes, const std::function<void()>& work);
