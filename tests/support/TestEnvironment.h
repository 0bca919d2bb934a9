// A complete set of platform services for one test: a temporary folder tree with its own registry
// database, a manual clock with a virtual scheduler, scripted boxes and fake desktop services.
#pragma once

#include "platform/Clock.h"
#include "platform/PlatformServices.h"
#include "platform/RegistryDatabase.h"
#include "platform/VirtualScheduler.h"
#include "support/FakeDesktopServices.h"
#include "support/ScriptedMessageBoxes.h"

#include <QTemporaryDir>

class TestEnvironment {
public:
    TestEnvironment();

    QString root() const { return dir.path(); }

    QTemporaryDir dir;
    // The registry database lives in the temporary folder, at the path services.paths names.
    RegistryDatabase registry {PlatformPaths::under(dir.path()).registryFile};
    ManualClock clock;
    VirtualScheduler scheduler {clock};
    ScriptedMessageBoxes messageBoxes;
    FakeFileDialogs fileDialogs;
    FakeUrlOpener urlOpener;
    FakeHelp help;
    PlatformServices services;
};
