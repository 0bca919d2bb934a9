// The application object the method editor's tests need, created before the first test.
#include "support/QtApplicationEnvironment.h"

namespace {
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment("test_methodeditor"));
} // namespace
