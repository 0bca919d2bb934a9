// A reason put after a colon in a message: the system's words and those of the folder walk begin as a
// sentence does ("No such file or directory", "The folder /x does not exist"), which reads wrong there.
#pragma once

#include <QString>

#include <algorithm>

// The reason with its first word in lower case, when that word is an ordinary capitalised one; a name
// such as "VexaZKV" or "ACL" keeps its capitals.
inline QString afterColon(QString reason)
{
    const qsizetype space = reason.indexOf(u' ');
    const QStringView word = QStringView(reason).first(space < 0 ? reason.size() : space);
    auto upper = [](QChar c) { return c.isUpper(); };
    if (!word.isEmpty() && upper(word[0]) && std::none_of(word.begin() + 1, word.end(), upper))
        reason[0] = reason[0].toLower();
    return reason;
}
