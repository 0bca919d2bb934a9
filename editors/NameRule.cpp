#include "editors/NameRule.h"

bool IsValidRecordName(const QString& name)
{
    constexpr qsizetype MaxLength = 255;
    return !name.isEmpty() && !name.contains(QLatin1Char('\\')) && name.size() <= MaxLength && name.isValidUtf16();
}
