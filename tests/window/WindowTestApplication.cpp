// The application object of the window tests, and the simulated instrument for every program they start
// (chosen as the program chooses it, through VEXA_INSTRUMENT).
#include "support/QtApplicationEnvironment.h"

#include <QApplication>

[[maybe_unused]] static const bool simulator = qputenv("VEXA_INSTRUMENT", "simulator");
[[maybe_unused]] static const auto* const qtApplication = QtApplicationEnvironment<QApplication>::add("test_window");
