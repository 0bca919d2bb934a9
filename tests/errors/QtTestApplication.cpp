// The application object the error list window's tests need.
#include "support/QtApplicationEnvironment.h"

namespace {
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment("test_errors"));
} // namespace
