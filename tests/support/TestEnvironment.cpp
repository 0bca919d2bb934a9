// Test environment.
#include "support/TestEnvironment.h"

TestEnvironment::TestEnvironment()
{
    // Each test starts at the same local time, so stamps repeat run to run; SoakProgram::start
    // resets it before launch.
    clock.setLocal(2026, 6, 15, 10, 0, 0);
    services.clock = &clock;
    services.scheduler = &scheduler;
    services.messageBoxes = &messageBoxes;
    services.fileDialogs = &fileDialogs;
    services.urlOpener = &urlOpener;
    services.help = &help;
    services.registry = &registry;
    // Same paths the registry member was built from, so every file the program writes stays inside
    // this test's temporary folder.
    services.paths = PlatformPaths::under(dir.path());
    services.locale = UserLocale::named("en_US");
}
