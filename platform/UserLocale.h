// The user's locale as far as the program uses it: the decimal separator of numbers the operator types
// and the short-date format of dates shown to the operator. Numbers in logs, reports and files never
// follow it: they are formatted with QString::asprintf, which ignores the C library locale.
#pragma once

#include <QString>

struct UserLocale {
    QString decimalSeparator = ".";
    // Short-date picture in Qt's notation (d, dd, M, MM, yy, yyyy), for example "M/d/yyyy".
    QString shortDateFormat = "M/d/yyyy";
    // Long-time picture in Qt's notation, for example "h:mm:ss AP".
    QString longTimeFormat = "HH:mm:ss";

    // From LC_ALL, then LC_NUMERIC (separator) / LC_TIME (dates), then LANG.
    static UserLocale fromEnvironment();
    // A named locale, for example "de_DE" or "en_US", as tests inject it.
    static UserLocale named(const QString& numericLocale, const QString& timeLocale = QString());

    // The picture with every year field widened to four digits: several locales write two ("M/d/yy"),
    // which leaves the century of a date to guesswork. Quoted text in the picture stays as it is.
    static QString withFourDigitYear(const QString& picture);

    QString formatShortDate(int year, int month, int day) const;
    QString formatLongTime(int hour, int minute, int second) const;
};
