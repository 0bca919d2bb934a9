// Colours and text of the simulated instrument's display.
#include "sim/SimulatedDisplay.h"

namespace {
constexpr int TextStart = 5;
constexpr int FieldLength = 60;
}

void SimulatedDisplay::applyColors(const SimReport::Bytes& r)
{
    text = {r[2], r[3], r[4]};
    background = {r[5], r[6], r[7]};
}

void SimulatedDisplay::applyText(const SimReport::Bytes& r)
{
    // The start and the length byte are kept raw; the shown text does not use the start position.
    start = r[2];
    length = r[3];
    shownLine = shownText(r);
}

QString SimulatedDisplay::shownText(const SimReport::Bytes& r)
{
    const int lengthByte = r[3];
    // Example: length byte 4 shows up to 3 characters, while 0 or 62-255 show up to 60.
    const int count = lengthByte >= 1 && lengthByte <= FieldLength + 1 ? lengthByte - 1 : FieldLength;
    QString shown;
    for (int i = 0; i < count && r[TextStart + i] != 0; ++i)
        shown.append(QChar(char16_t(r[TextStart + i])));
    return shown;
}
