// The application object of the window tests, and the simulated instrument for every program they start
// (chosen as the program chooses it, through VEXA_INSTRUMENT).
#include "support/QtApplicationEnvironment.h"

namespace {
[[maybe_unused]] const bool simulator = qputenv("VEXA_INSTRUMENT", "simulator");
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment("test_window"));
} // namespace
