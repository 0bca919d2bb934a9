// The one QApplication the results dialog's tests need, for the whole test program.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {
int argc = 1;
char programName[] = "test_pressure";
char* argv[] = {programName, nullptr};
std::unique_ptr<QApplication> application;

class WidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application = std::make_unique<QApplication>(argc, argv); }
    void TearDown() override { application.reset(); }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);
}
