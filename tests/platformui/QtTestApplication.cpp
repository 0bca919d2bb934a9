// The application object the Qt service tests need, created before the first test.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {
int argc = 1;
char programName[] = "test_platformui";
char* argv[] = {programName, nullptr};
std::unique_ptr<QApplication> application;

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application = std::make_unique<QApplication>(argc, argv); }
    void TearDown() override { application.reset(); }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
}
