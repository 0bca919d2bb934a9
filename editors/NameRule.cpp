// The name rule.
#include "editors/NameRule.h"

#include "records/RecordTextLimit.h"

namespace {
bool isBlank(const QString& name)
{
    return name.trimmed().isEmpty();
}
} // namespace

bool IsValidRecordName(const QString& name)
{
    // Blankness is judged on the trimmed text, but the length is judged on the text as given. So "
    // M1  " passes with its blanks and counts as six characters.
    return !isBlank(name) && !name.contains(QLatin1Char('\\')) && name.size() <= RecordTextMaxLength
           && name.isValidUtf16();
}

NameRefusal RefuseRecordName(RecordKind kind, const QString& name)
{
    const bool method = kind == RecordKind::Method;
    // The blank case comes first so that an empty name gets the prompt to enter one rather than
    // the refusal text, although IsValidRecordName refuses it too.
    if (isBlank(name))
        return {method ? "Please, enter Method name." : "Please, enter Sequence name.", "Warning"};
    if (IsValidRecordName(name))
        return {};
    // The name is quoted as typed, so the box shows the backslash or over-long text that was
    // refused.
    return {QString(method ? "Method" : "Sequence") + " Name \"" + name
                + QString::asprintf("\" can not be used: a name may not hold \"\\\" or be longer than %d characters. "
                                    "Please, pick another one.",
                                    RecordTextMaxLength),
            method ? "Error" : "Error!"};
}
