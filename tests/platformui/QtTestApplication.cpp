// The application object the Qt service tests need, created before the first test.
#include "support/QtApplicationEnvironment.h"

namespace {
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment("test_platformui"));
} // namespace
