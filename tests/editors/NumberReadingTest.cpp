// The method editor's number reading: what is readable with each decimal separator, the value read and
// the conversion error texts.
#include "editors/NumberReading.h"

#include "../records/StoreFixture.h"

#include <cmath>
#include <limits>

namespace {

struct NumberReading : StoreFixture {
    void useSeparator(const QString& separator)
    {
        configuration.DecimalSeparator = separator;
        configuration.NumberLocale.decimalSeparator = separator;
    }
};

TEST_F(NumberReading, WholeNumbersAreDigitsOnly)
{
    struct Case {
        QString text;
        bool readable;
        int value; // checked for readable texts
    };
    const Case cases[] = {
        {"", true, 0},
        {"   ", true, 0},
        {"42", true, 42},
        {" 42\t", true, 42},
        {"0042", true, 42},
        {"2147483647", true, std::numeric_limits<int>::max()},
        // A value beyond 32 bits is no whole number the editor can keep.
        {"2147483648", false, 0},
        {"99999999999", false, 0},
        {"2.5", false, 0},
        {"2,5", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {"1e3", false, 0},
        {"4 2", false, 0},
        {"12a", false, 0},
        {QString::fromUtf8("\u0663"), false, 0}, // an Arabic-Indic three is no digit 0-9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString error;
        const int value = ParseInteger(c.text, error, configuration);
        if (c.readable) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(value, c.value);
        } else {
            EXPECT_EQ(error, "Error while converting to Integer");
        }
    }
}

// An unreadable text still gives the number at its start; callers only look at the error.
TEST_F(NumberReading, AnUnreadableTextGivesTheNumberAtItsStart)
{
    QString error;
    EXPECT_EQ(ParseInteger("2.5", error, configuration), 2);
    error.clear();
    EXPECT_EQ(ParseInteger("99999999999", error, configuration), std::numeric_limits<int>::max());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(NumberReading, DecimalNumbersTakeTheSeparatorOfTheSettingsOnce)
{
    struct Case {
        QString separator;
        QString text;
        bool readable;
        float value; // checked for readable texts
    };
    const Case cases[] = {
        {".", "", true, 0.0f},
        {".", "0.5", true, 0.5f},
        {".", " 1.5 ", true, 1.5f},
        {".", "0.05", true, 0.05f},
        {".", ".5", true, 0.5f},
        {".", "5.", true, 5.0f},
        {".", "2", true, 2.0f},
        {".", "0,5", false, 0},
        {".", "0.5.5", false, 0},
        {".", "1..5", false, 0},
        {".", "-0.5", false, 0},
        {".", "1e5", false, 0},
        {".", "0.5 ml", false, 0},
        // Beyond the range of a float.
        {".", "1" + QString(50, QLatin1Char('0')), false, 0},
        {",", "0,5", true, 0.5f},
        {",", "1,5", true, 1.5f},
        {",", "0.5", false, 0},
        {",", "0,5,5", false, 0},
        {",", "1.000,5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.separator + " " + c.text).toStdString());
        useSeparator(c.separator);
        QString error;
        const float value = ParseFloat(c.text, error, configuration);
        if (c.readable) {
            EXPECT_EQ(error, "");
            EXPECT_FLOAT_EQ(value, c.value);
        } else {
            EXPECT_EQ(error, "Error while converting to Float");
        }
    }
}

// The error text is written only for an unreadable text, so that one error stays until the caller
// empties it.
TEST_F(NumberReading, AReadableTextLeavesTheErrorAsItWas)
{
    QString error = "earlier";
    ParseInteger("12", error, configuration);
    EXPECT_EQ(error, "earlier");
    ParseFloat("1.5", error, configuration);
    EXPECT_EQ(error, "earlier");
    ParseFloat("x", error, configuration);
    EXPECT_EQ(error, "Error while converting to Float");
}

}
