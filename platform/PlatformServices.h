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

struct PlatformServices {
    Clock* clock = nullptr;
    Scheduler* scheduler = nullptr;
    MessageBoxService* messageBoxes = nullptr;
    FileDialogService* fileDialogs = nullptr;
    UrlOpener* urlOpener = nullptr;
    HelpService* help = nullptr;
    RegistryDatabase* registry = nullptr; // the current user's registry stand-in (platform/RegistryDatabase.h)
    PlatformPaths paths;
    UserLocale locale;
};
