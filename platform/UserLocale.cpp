// User locale from the environment.
#include "platform/UserLocale.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace {
// The first of LC_ALL, the given category and LANG that is set and non-empty, in that rank; "C"
// when none is, so LC_NUMERIC=de_DE.UTF-8 alone gives "de_DE.UTF-8".
QString localeVariable(const char* category)
{
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const QByteArray v = qgetenv(name);
        if (!v.isEmpty())
            return QString::fromLocal8Bit(v);
    }
    return "C";
}

QLocale toQLocale(const QString& name)
{
    // Drops the codeset and the modifier, so "de_DE.UTF-8@euro" becomes "de_DE"; an empty name, C
    // and POSIX become US English rather than Qt's C locale.
    QString n = name.section('.', 0, 0).section('@', 0, 0);
    if (n.isEmpty() || n == "C" || n == "POSIX")
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(n);
}
}

UserLocale UserLocale::fromEnvironment()
{
    return named(localeVariable("LC_NUMERIC"), localeVariable("LC_TIME"));
}

UserLocale UserLocale::named(const QString& numericLocale, const QString& timeLocale)
{
    UserLocale u;
    const QLocale numeric = toQLocale(numericLocale);
    // An empty time locale reuses the numeric one, so named("de_DE") sets both from the same
    // locale.
    const QLocale time = toQLocale(timeLocale.isEmpty() ? numericLocale : timeLocale);
    u.decimalSeparator = numeric.decimalPoint();
    u.shortDateFormat = time.dateFormat(QLocale::ShortFormat);
    // Removes the time-zone field, so "h:mm:ss AP t" becomes "h:mm:ss AP".
    u.longTimeFormat = time.timeFormat(QLocale::LongFormat).remove(" t").remove("t").trimmed();
    return u;
}

QString UserLocale::withFourDigitYear(const QString& picture)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u'y') {
            qsizetype run = 1;
            while (i + run < picture.size() && picture[i + run] == u'y')
                ++run;
            out += run >= 4 ? picture.mid(i, run) : QStringLiteral("yyyy");
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString UserLocale::formatShortDate(int year, int month, int day) const
{
    return QDate(year, month, day).toString(shortDateFormat);
}

QString UserLocale::formatLongTime(int hour, int minute, int second) const
{
    return QTime(hour, minute, second).toString(longTimeFormat);
}
