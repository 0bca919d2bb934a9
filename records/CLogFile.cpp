// Interim log: hands each line to the observers.
#include "records/CLogFile.h"

#include <cstring>

void CLogFile::Log(const char* text)
{
    Log(QString::fromUtf8(text ? text : ""));
}

void CLogFile::Log(const QString& text)
{
    QString line = text;
    line.replace('\r', ' ').replace('\n', ' ');
    for (const auto& o : observers)
        o(line);
}

void CLogFile::LogHex(const unsigned char* report, const char* name, int count)
{
    QString line = QString::fromUtf8(name ? name : "").left(97) + ":";
    int n = (count >= 1 && count <= 63) ? count : 65;
    if (n == 65) {
        int last = 0;
        for (int i = 0; i < 65; ++i)
            if (report[i] != 0)
                last = i;
        n = last + 1;
    }
    for (int i = 0; i < n; ++i)
        line += QString::asprintf(" %02X", report[i]);
    Log(line);
}
