// The method check of a sequence before it is loaded.
#include "editors/SequenceMethodsCheck.h"

#include <algorithm>

SequenceMethodsVerdict CheckSequenceMethods(const QStringList& methodNames,
                                            const std::function<bool(const QString&)>& methodExists,
                                            MethodCheckCaller caller)
{
    const bool anyMethod = std::any_of(methodNames.begin(), methodNames.end(),
                                       [](const QString& name) { return !name.isEmpty(); });
    // Both callers refuse a sequence without lines: there is no first method to run.
    if (!anyMethod)
        return {SequenceMethodsVerdict::Stop, "Error!", "Please, define at least one Method.\n\nYou can not continue."};

    QString missing;
    for (const QString& name : methodNames)
        if (!name.isEmpty() && !methodExists(name))
            missing += "\n- " + name;
    if (missing.isEmpty())
        return {};
    const QString consequence = caller == MethodCheckCaller::LoadSequenceDialog ? "You can not load this sequence."
                                                                                  : "You can not continue.";
    return {SequenceMethodsVerdict::Stop, "Warning",
            "The following Method Names for the Sequence are missing: " + missing + "\n\n" + consequence};
}
