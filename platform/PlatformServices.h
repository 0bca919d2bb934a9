// The bundle of platform services a component is built with: the program hands it the real ones,
// tests hand it fakes. The bundle does not own them.
#pragma once

#include "platform/Paths.h"
#include "platform/UserLocale.h"

class Clock;
class Scheduler;
class MessageBoxService;
class FileDialogService;
class UrlOpener;
class HelpService;
class RegistryDatabase;
class FileWriter;

struct PlatformServices {
    Clock* clock = nullptr;
    Scheduler* scheduler = nullptr;
    MessageBoxService* messageBoxes = nullptr;
    FileDialogService* fileDialogs = nullptr;
    UrlOpener* urlOpener = nullptr;
    HelpService* help = nullptr;
    RegistryDatabase* registry = nullptr; // the current user's registry stand-in (platform/RegistryDatabase.h)
    FileWriter* fileWriter = nullptr;     // the checked writes of the log and the journal; null: the system's
    PlatformPaths paths;
    UserLocale locale;
};
