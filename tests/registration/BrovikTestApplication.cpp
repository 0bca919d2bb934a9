// Creates Brovik's application object before the first test and deletes it after the last.
#include "BrovikTestApplication.h"

#include "registration/BrovikApplication.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
int argc = 1;
char programName[] = "test_registration";
char* argv[] = {programName, nullptr};
std::unique_ptr<BrovikApplication> application;

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application = std::make_unique<BrovikApplication>(argc, argv); }
    void TearDown() override { application.reset(); }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
}

BrovikApplication& brovikTestApplication()
{
    return *application;
}
