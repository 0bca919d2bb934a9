// The one QApplication of the sequence editor's tests.
#include "support/QtApplicationEnvironment.h"

namespace {
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment("test_sequenceeditor"));
} // namespace
