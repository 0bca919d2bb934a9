// Scripted message boxes.
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

void ScriptedMessageBoxes::expect(const QString& textContains, MbAnswer answer, std::function<void()> whileOpen)
{
    script.push_back({textContains, answer, std::move(whileOpen)});
}

MbAnswer ScriptedMessageBoxes::show(const MessageBoxRequest& request)
{
    // Recorded first, so shown() lists even a box the test then fails on.
    boxes.push_back(request);
    // A scripted answer always comes before the responder, which sees only boxes left over once
    // the script is empty.
    if (script.empty() && respond)
        return respond(request);
    if (script.empty()) {
        // With answerDefaults on, an unscripted box passes without a failure; it gets its default
        // button either way.
        if (!defaults)
            ADD_FAILURE() << "unexpected message box [" << request.caption.toStdString() << "] "
                          << request.text.toStdString();
        return request.defaultButton;
    }
    Expected e = script.front();
    script.pop_front();
    // A text mismatch fails the test yet still uses up this entry, so later boxes keep their own
    // answers.
    if (!e.textContains.isEmpty() && !request.text.contains(e.textContains))
        ADD_FAILURE() << "message box text \"" << request.text.toStdString() << "\" lacks \""
                      << e.textContains.toStdString() << "\"";
    if (e.whileOpen)
        e.whileOpen();
    return e.answer;
}
