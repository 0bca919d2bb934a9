// A message-box service for tests: answers from a script (or from a responder), records every box, fails
// the test on a box nobody expected, and can run a callback (such as ticks) while a box is "open".
#pragma once

#include "platform/MessageBoxService.h"

#include <deque>
#include <functional>
#include <vector>

class ScriptedMessageBoxes : public MessageBoxService {
public:
    struct Expected {
        QString textContains;   // empty matches any text
        MbAnswer answer = MbAnswer::Ok;
        std::function<void()> whileOpen; // runs before the answer is returned
    };

    // Queue the answer for the next box.
    void expect(const QString& textContains, MbAnswer answer, std::function<void()> whileOpen = {});
    // Answer every box that has no scripted answer with its default button instead of failing.
    void answerDefaults(bool on) { defaults = on; }
    // Hand every box that has no scripted answer to `responder`, which answers it (and may run ticks
    // while it is "open"); an empty function ends that.
    void setResponder(std::function<MbAnswer(const MessageBoxRequest&)> responder) { respond = std::move(responder); }

    MbAnswer show(const MessageBoxRequest& request) override;
    using MessageBoxService::show;

    const std::vector<MessageBoxRequest>& shown() const { return boxes; }
    int pending() const { return static_cast<int>(script.size()); }
    void clear() { boxes.clear(); script.clear(); }

private:
    std::deque<Expected> script;
    std::vector<MessageBoxRequest> boxes;
    bool defaults = false;
    std::function<MbAnswer(const MessageBoxRequest&)> respond;
};
