// A complete set of platform services for one test: a temporary folder tree, a manual clock with a
// virtual scheduler, scripted boxes and fake desktop services.
#pragma once

#include "platform/Clock.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualScheduler.h"
#include "support/FakeDesktopServices.h"
#include "support/ScriptedMessageBoxes.h"

#include <QTemporaryDir>

class TestEnvironment {
public:
    TestEnvironment();

    QString root() const { return dir.path(); }

    QTemporaryDir dir;
    ManualClock clock;
    VirtualScheduler scheduler {clock};
    ScriptedMessageBoxes messageBoxes;
    FakeFileDialogs fileDialogs;
    FakeUrlOpener urlOpener;
    FakeHelp help;
    PlatformServices services;
};
