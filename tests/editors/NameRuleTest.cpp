// The name rule shared by the editors and the import.
#include "editors/NameRule.h"

#include <gtest/gtest.h>

TEST(NameRule, AcceptsAndRefusesNames)
{
    struct Case {
        QString name;
        bool valid;
    };
    const Case cases[] = {
        {"M1", true},
        {" ", true}, // blank names are the editors' own refusal, not the registry's
        {"°C ramp", true},
        {QString(255, QLatin1Char('x')), true},
        {"", false},
        {"a\\b", false},
        {"\\", false},
        {QString(256, QLatin1Char('x')), false},
        {QString::fromUcs4(U"clef \U0001D11E"), true},
        {QString("a") + QChar(0xD834) + "b", false},
        {QString("a") + QChar(0xDD1E), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidRecordName(c.name), c.valid) << c.name.toStdString();
}
