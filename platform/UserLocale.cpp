// User locale from the environment.
#include "platform/UserLocale.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace {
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
    const QLocale time = toQLocale(timeLocale.isEmpty() ? numericLocale : timeLocale);
    u.decimalSeparator = numeric.decimalPoint();
    u.shortDateFormat = time.dateFormat(QLocale::ShortFormat);
    u.longTimeFormat = time.timeFormat(QLocale::LongFormat).remove(" t").remove("t").trimmed();
    return u;
}

QString UserLocale::formatShortDate(int year, int month, int day) const
{
    return QDate(year, month, day).toString(shortDateFormat);
}

QString UserLocale::formatLongTime(int hour, int minute, int second) const
{
    return QTime(hour, minute, second).toString(longTimeFormat);
}
