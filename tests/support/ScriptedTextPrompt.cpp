// Scripted text prompts.
#include "support/ScriptedTextPrompt.h"

#include <gtest/gtest.h>

std::optional<QString> ScriptedTextPrompt::getString(const QString& label, const QString& title, QObject* owner)
{
    // Recorded even when the script is dry, so asked() shows the unexpected prompt too.
    questions.push_back({label, title, owner});
    if (script.empty()) {
        ADD_FAILURE() << "unexpected text prompt [" << title.toStdString() << "] " << label.toStdString();
        return std::nullopt;
    }
    // A queued nullopt comes back as is, which answers Cancel.
    std::optional<QString> next = script.front();
    script.pop_front();
    return next;
}
