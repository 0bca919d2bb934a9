// The test helpers every suite shares: environment variables put back as they were, and QString values
// printed as text in failure messages.
#include "support/ScopedEnvironment.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(ScopedEnvironment, PutsEveryVariableBackAsItWas)
{
    qputenv("VEXA_TEST_SET", "before");
    // An empty value keeps the variable set but empty, a state the restore must bring back as
    // distinct from unset.
    qputenv("VEXA_TEST_EMPTY", "");
    qunsetenv("VEXA_TEST_UNSET");
    {
        ScopedEnvironment environment;
        environment.set("VEXA_TEST_SET", "changed");
        // A second set must not replace the remembered original, so "before" still comes back at
        // the end.
        environment.set("VEXA_TEST_SET", "changed again");
        environment.unset("VEXA_TEST_EMPTY");
        environment.set("VEXA_TEST_UNSET", "new");
        EXPECT_EQ(qgetenv("VEXA_TEST_SET"), "changed again");
        EXPECT_FALSE(qEnvironmentVariableIsSet("VEXA_TEST_EMPTY"));
        EXPECT_EQ(qgetenv("VEXA_TEST_UNSET"), "new");
    }
    // Leaving the scope has put each variable back: the old value, the empty one, and the absent
    // one removed again.
    EXPECT_EQ(qgetenv("VEXA_TEST_SET"), "before");
    EXPECT_TRUE(qEnvironmentVariableIsSet("VEXA_TEST_EMPTY"));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("VEXA_TEST_EMPTY"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("VEXA_TEST_UNSET"));
    // Clears what the test itself set, so later tests in the process never see it.
    qunsetenv("VEXA_TEST_SET");
    qunsetenv("VEXA_TEST_EMPTY");
}

TEST(QStringPrinter, FailureMessagesShowTheText)
{
    EXPECT_EQ(::testing::PrintToString(QString::fromUtf8("Grüße")), "\"Grüße\"");
    // A null QString prints as empty quotes, like an empty one.
    EXPECT_EQ(::testing::PrintToString(QString()), "\"\"");
}

}
