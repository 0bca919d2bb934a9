// Number reading of the method editor.
#include "editors/NumberReading.h"

#include "records/CConfiguration.h"

#include <cmath>

namespace {

bool onlyAsciiDigits(QStringView text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

}

int ParseInteger(const QString& text, QString& conversionError, const CConfiguration& settings)
{
    const QString trimmed = text.trimmed();
    bool readable = onlyAsciiDigits(trimmed);
    // A value beyond 32 bits would otherwise pass as the clamped limit.
    if (readable && !trimmed.isEmpty())
        trimmed.toInt(&readable);
    if (!readable)
        conversionError = "Error while converting to Integer";
    return settings.ParseSettingInt(trimmed);
}

float ParseFloat(const QString& text, QString& conversionError, const CConfiguration& settings)
{
    const QString trimmed = text.trimmed();
    const QString& separator = settings.DecimalSeparator;
    bool readable;
    if (separator.isEmpty()) {
        readable = onlyAsciiDigits(trimmed);
    } else {
        // One separator at most: "0.5.5" is no number, though it holds only digits and points.
        const qsizetype at = trimmed.indexOf(separator);
        readable = trimmed.count(separator) <= 1
                   && (at < 0 ? onlyAsciiDigits(trimmed)
                              : onlyAsciiDigits(QStringView(trimmed).left(at))
                                    && onlyAsciiDigits(QStringView(trimmed).mid(at + separator.size())));
    }
    const float value = settings.ParseSettingFloat(trimmed);
    if (!readable || !std::isfinite(value))
        conversionError = "Error while converting to Float";
    return value;
}
