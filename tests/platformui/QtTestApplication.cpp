// The application object the Qt service tests need, created before the first test.
#include "support/QtApplicationEnvironment.h"

#include <QApplication>

[[maybe_unused]] static const auto* const qtApplication = QtApplicationEnvironment<QApplication>::add("test_platformui");
