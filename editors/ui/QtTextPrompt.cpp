// Text prompts on CGetStringInput.
#include "editors/ui/QtTextPrompt.h"

#include "editors/ui/CGetStringInput.h"

std::optional<QString> QtTextPrompt::getString(const QString& label, const QString& title, QObject* owner)
{
    // For an owner that is no widget, qobject_cast gives null, so the prompt has no parent.
    CGetStringInput prompt(qobject_cast<QWidget*>(owner));
    QString text;
    // A false answer from GetString gives no value; an accepted text, even an empty one, is
    // returned.
    if (!prompt.GetString(text, label, title))
        return std::nullopt;
    return text;
}
