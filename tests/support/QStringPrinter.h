// Readable QString values in GoogleTest failure messages: the text in quotes, as UTF-8. The test
// support target puts this header in front of every test source (tests/CMakeLists.txt).
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
