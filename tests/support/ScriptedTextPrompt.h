// A text prompt for tests: answers from a script (a text for OK, none for Cancel), records every
// question, and fails the test when asked with the script run dry; it then answers Cancel, so that a
// loop that prompts until Cancel ends.
#pragma once

#include "editors/TextPrompt.h"

#include <deque>
#include <vector>

class ScriptedTextPrompt : public TextPrompt {
public:
    struct Asked {
        QString label;
        QString title;
        QObject* owner = nullptr;
    };

    // The next question is answered with OK and `text`.
    void answer(const QString& text) { script.push_back(text); }
    // The next question is cancelled.
    void cancel() { script.push_back(std::nullopt); }

    std::optional<QString> getString(const QString& label, const QString& title, QObject* owner) override;

    const std::vector<Asked>& asked() const { return questions; }
    int pending() const { return static_cast<int>(script.size()); }

private:
    std::deque<std::optional<QString>> script;
    std::vector<Asked> questions;
};
