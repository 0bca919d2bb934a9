// The one QApplication of a test executable that shows widgets: created before the first test and
// destroyed after the last. A test executable registers it once, from a source file of its own:
//   const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment("test_x"));
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>

class QtApplicationEnvironment : public ::testing::Environment {
public:
    explicit QtApplicationEnvironment(std::string programName) : name(std::move(programName)) {}

    void SetUp() override
    {
        arguments[0] = name.data();
        application = std::make_unique<QApplication>(argc, arguments);
    }
    void TearDown() override { application.reset(); }

private:
    std::string name;
    int argc = 1; // QApplication keeps a reference to it
    char* arguments[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> application;
};
