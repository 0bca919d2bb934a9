// The one-line text prompt: OK with a text or an empty edit, Cancel, Esc and the close box, Enter for
// OK, its look; the service that shows it modal to the asking dialog; the scripted prompt of the tests.
#include "WidgetTestSupport.h"

#include "editors/ui/CGetStringInput.h"
#include "editors/ui/QtTextPrompt.h"
#include "support/ScriptedTextPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest-spi.h>

#include <functional>

namespace {

// Runs `answer` on the prompt once it is open and shown.
void whenPromptOpens(const std::function<void(CGetStringInput&)>& answer)
{
    QTimer::singleShot(0, [answer] {
        auto* prompt = qobject_cast<CGetStringInput*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        answer(*prompt);
    });
}

TEST(GetStringInput, ShowsTheLabelAndTitleAndReturnsTheTextOnOK)
{
    CGetStringInput prompt;
    whenPromptOpens([](CGetStringInput& p) {
        EXPECT_EQ(p.windowTitle(), "Sequence");
        EXPECT_EQ(p.labelControl()->text(), "New Sequence Name:");
        EXPECT_TRUE(p.edit()->text().isEmpty());
        EXPECT_EQ(p.focusWidget(), p.edit());
        EXPECT_TRUE(p.okButton()->isDefault());
        QTest::keyClicks(p.edit(), "Night run");
        QTest::mouseClick(p.okButton(), Qt::LeftButton);
    });
    QString name = "before";
    EXPECT_TRUE(prompt.GetString(name, "New Sequence Name:", "Sequence"));
    EXPECT_EQ(name, "Night run");
}

TEST(GetStringInput, AnswersByEachWayOfClosing)
{
    struct Case {
        const char* what;
        std::function<void(CGetStringInput&)> close;
        bool ok;
        QString output;
    };
    const Case cases[] = {
        {"OK with an empty edit", [](CGetStringInput& p) { QTest::mouseClick(p.okButton(), Qt::LeftButton); }, true, ""},
        {"Enter presses OK",
         [](CGetStringInput& p) {
             QTest::keyClicks(p.edit(), "M7");
             QTest::keyClick(p.edit(), Qt::Key_Return);
         },
         true, "M7"},
        {"Cancel",
         [](CGetStringInput& p) {
             QTest::keyClicks(p.edit(), "M7");
             QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
         },
         false, "untouched"},
        {"Esc",
         [](CGetStringInput& p) {
             QTest::keyClicks(p.edit(), "M7");
             QTest::keyClick(p.edit(), Qt::Key_Escape);
         },
         false, "untouched"},
        {"the close box",
         [](CGetStringInput& p) {
             QTest::keyClicks(p.edit(), "M7");
             p.close();
         },
         false, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGetStringInput prompt;
        whenPromptOpens(c.close);
        QString output = "untouched";
        EXPECT_EQ(prompt.GetString(output, "Method Name:", "Add Method Name"), c.ok);
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(prompt.bCancelled, !c.ok);
    }
}

// A label longer than its place is shown whole: the edit box moves right of it.
TEST(GetStringInput, ALongLabelIsNotCut)
{
    CGetStringInput prompt;
    whenPromptOpens([](CGetStringInput& p) {
        const QLabel* label = p.labelControl();
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_GT(p.edit()->x(), label->geometry().right());
        EXPECT_LE(p.cancelButton()->geometry().right(), p.width());
        saveScreenshot(p, "text_prompt.png");
        p.reject();
    });
    QString output;
    prompt.GetString(output, "A label far longer than its place in the dialog:", "Save As Sequence");
}

TEST(QtTextPrompt, AsksModalToTheOwnerAndReturnsTheAnswer)
{
    QWidget owner;
    QtTextPrompt prompt;
    whenPromptOpens([&owner](CGetStringInput& p) {
        EXPECT_EQ(p.parentWidget(), &owner);
        EXPECT_TRUE(p.isModal());
        QTest::keyClicks(p.edit(), "M3");
        QTest::mouseClick(p.okButton(), Qt::LeftButton);
    });
    EXPECT_EQ(prompt.getString("Save As Method", "New Method Name:", &owner), std::optional<QString>("M3"));

    whenPromptOpens([](CGetStringInput& p) { QTest::mouseClick(p.cancelButton(), Qt::LeftButton); });
    EXPECT_EQ(prompt.getString("Save As Method", "New Method Name:", &owner), std::nullopt);
}

// The scripted prompt answers in order, records each question and, run dry, fails the test and
// cancels, so that a loop that asks until Cancel ends.
TEST(ScriptedTextPrompt, AnswersInOrderAndFailsWhenRunDry)
{
    ScriptedTextPrompt prompt;
    QObject owner;
    prompt.answer("M1");
    prompt.cancel();
    EXPECT_EQ(prompt.getString("Method Name:", "Add Method Name", &owner), std::optional<QString>("M1"));
    EXPECT_EQ(prompt.getString("Method Name:", "Add Method Name", &owner), std::nullopt);
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(prompt.getString("Save As Method", "New Method Name:", nullptr), std::nullopt),
                            "unexpected text prompt");
    ASSERT_EQ(prompt.asked().size(), 3u);
    EXPECT_EQ(prompt.asked()[0].owner, &owner);
    EXPECT_EQ(prompt.asked()[2].title, "New Method Name:");
    EXPECT_EQ(prompt.pending(), 0);
}

}
