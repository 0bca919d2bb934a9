// VexaZKV: the instrument control program. Without the instrument on USB, VEXA_INSTRUMENT=simulator runs
// it on the simulated instrument. Command-line arguments are ignored.
#include "console/ui/ConsoleProgram.h"
#include "platform/Clock.h"
#include "platform/RegistryDatabase.h"
#include "platform/ui/QtFileDialogs.h"
#include "platform/ui/QtHelp.h"
#include "platform/ui/QtMessageBoxes.h"
#include "platform/ui/QtPrintDialogs.h"
#include "platform/ui/QtScheduler.h"
#include "platform/ui/QtUrlOpener.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedInstrument.h"

#include <QApplication>
#include <QFileInfo>

#include <clocale>

namespace {
// The simulated instrument keeps the commands it received for the tests to read back; the program never
// reads them, so over a long sequence it keeps only the last few.
constexpr size_t SimulatorHistoryEntries = 1000;
} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Qt sets the C library locale from the environment; numbers in logs and reports must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("VexaZKV");
    QGuiApplication::setDesktopFileName("VexaZKV");

    const PlatformPaths paths = PlatformPaths::fromEnvironment();
    SystemClock clock;
    QtScheduler scheduler;
    QtMessageBoxes messageBoxes;
    QtFileDialogs fileDialogs;
    QtUrlOpener urlOpener;
    QtPrintDialogs printDialogs;
    // The help file is named after the program file, whatever it is called.
    QtHelp help(messageBoxes, paths.programFolder, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    RegistryDatabase registry(paths.registryFile, RegistryDatabase::DefaultBusyTimeoutMs, paths.registryTop);

    PlatformServices services;
    services.clock = &clock;
    services.scheduler = &scheduler;
    services.messageBoxes = &messageBoxes;
    services.fileDialogs = &fileDialogs;
    services.urlOpener = &urlOpener;
    services.help = &help;
    services.registry = &registry;
    services.paths = paths;
    services.locale = UserLocale::fromEnvironment();

    int result = 0;
    {
        ConsoleProgram program(services, printDialogs);
        if (auto* simulated = dynamic_cast<SimulatedHidBackend*>(program.app().hidBackend()))
            simulated->instrument().history().setCapacity(SimulatorHistoryEntries);
        messageBoxes.setParentWindow(&program.window());
        fileDialogs.setParentWindow(&program.window());
        if (!program.start())
            return 1;
        result = QApplication::exec();
        program.finish();
        messageBoxes.setParentWindow(nullptr);
        fileDialogs.setParentWindow(nullptr);
    }
    return result;
}
