// The one name rule shared by the editors and the import, and its one refusal text.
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
        {" Alpha ", true},
        {"°C ramp", true},
        {"<b>x</b> & 50%", true},
        // The stores read a text back with room for 199 characters and the null; a method's name is a
        // text of every sequence line that runs it.
        {QString(199, QLatin1Char('x')), true},
        {QString(200, QLatin1Char('x')), false},
        {QString(255, QLatin1Char('x')), false},
        {"", false},
        {" ", false},
        {" \t ", false},
        {"a\\b", false},
        {"\\", false},
        {QString::fromUcs4(U"clef \U0001D11E"), true},
        {QString("a") + QChar(0xD834) + "b", false},
        {QString("a") + QChar(0xDD1E), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidRecordName(c.name), c.valid) << c.name.toStdString();
}

// Every place that takes a name refuses the same names with the same words.
TEST(NameRule, OneRefusalForMethodsAndSequences)
{
    const QString tooLong(200, QLatin1Char('n'));
    struct Case {
        RecordKind kind;
        QString name;
        QString caption; // empty: the name can be used
        QString text;
    };
    const QString tail = "\" can not be used: a name may not hold \"\\\" or be longer than 199 characters. Please, pick "
                         "another one.";
    const Case cases[] = {
        {RecordKind::Method, "", "Warning", "Please, enter Method name."},
        {RecordKind::Method, "   ", "Warning", "Please, enter Method name."},
        {RecordKind::Method, "\t", "Warning", "Please, enter Method name."},
        {RecordKind::Method, "A\\B", "Error", "Method Name \"A\\B" + tail},
        {RecordKind::Method, tooLong, "Error", "Method Name \"" + tooLong + tail},
        {RecordKind::Method, tooLong.left(199), "", ""},
        {RecordKind::Method, " Alpha ", "", ""},
        {RecordKind::Sequence, "", "Warning", "Please, enter Sequence name."},
        {RecordKind::Sequence, "   ", "Warning", "Please, enter Sequence name."},
        {RecordKind::Sequence, "A\\B", "Error!", "Sequence Name \"A\\B" + tail},
        {RecordKind::Sequence, tooLong, "Error!", "Sequence Name \"" + tooLong + tail},
        {RecordKind::Sequence, "Night run", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const NameRefusal refusal = RefuseRecordName(c.kind, c.name);
        EXPECT_EQ(refusal.refused(), !c.caption.isEmpty());
        EXPECT_EQ(refusal.caption, c.caption);
        EXPECT_EQ(refusal.text, c.text);
    }
}
