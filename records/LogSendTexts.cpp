// Texts of the log sender.
#include "records/LogSendTexts.h"

namespace LogSendTexts {

namespace {
int floorDiv(int a, int b)
{
    int q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}
}

QString fileDateText(const LocalDateTime& date)
{
    // Carry a month outside 1-12 into the year first; days, hours and minutes carry over through the
    // count of seconds.
    const int year = date.year + floorDiv(date.month - 1, 12);
    const int month = date.month - 1 - floorDiv(date.month - 1, 12) * 12 + 1;
    const qint64 seconds = (CivilTime::daysFromCivil(year, month, 1) + date.day - 1) * 86400
                           + qint64(date.hour) * 3600 + qint64(date.minute) * 60;
    return CivilTime::ctimeText(CivilTime::fromSecondsUtc(seconds, 0));
}

QString olderFileCaption(int fileIndex, const LocalDateTime& date)
{
    if (date.day != 0)
        return "Log File from " + fileDateText(date);
    switch (fileIndex) {
    case 1:
        return "Log File from Yesterday";
    case 2:
        return "Log File from Day Before";
    default:
        return "Log File from 3rd Day";
    }
}

QString defaultSaveName(const LocalDateTime& date, const QString& extension)
{
    const QString base = date.day == 0 ? QString("VexaZKV")
                                       : QString::asprintf("Vexa%04d-%02d-%02d", date.year, date.month, date.day);
    return base + "." + extension;
}

QString zipEntryName(const QString& targetPath)
{
    // After the last separator of either kind: an entry name never carries a folder.
    const qsizetype cut = qMax(targetPath.lastIndexOf('/'), targetPath.lastIndexOf('\\'));
    const QString name = targetPath.mid(cut + 1);
    return name.left(qMax<qsizetype>(0, name.size() - 3)) + "log";
}

QString compressingText(int pass)
{
    static const char turns[] = {'|', '/', '-', '\\'};
    return QString("compressing ") + QChar(turns[((pass % 4) + 4) % 4]);
}

QString supportMailLink(const QString& address)
{
    return "mailto:" + address + "?subject=Log%20File&body=Please,%20attach%20compressed%20file%20to%20this%20email!";
}

}
