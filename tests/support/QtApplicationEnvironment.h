// One Qt application object per test executable, created before the first test and deleted after the
// last. A test folder that needs one registers it once, in one of its sources:
//     [[maybe_unused]] const auto* const qtApplication = QtApplicationEnvironment<QApplication>::add("test_x");
#pragma once

#include <gtest/gtest.h>

#include <memory>

template <typename Application>
class QtApplicationEnvironment : public ::testing::Environment {
public:
    static const ::testing::Environment* add(const char* programName)
    {
        return ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment(programName));
    }

    void SetUp() override { application = std::make_unique<Application>(argc, argv); }
    void TearDown() override { application.reset(); }

private:
    explicit QtApplicationEnvironment(const char* programName) : name(programName) { argv[0] = name.data(); }

    std::string name;
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<Application> application;
};
