// The instrument's own one-line display as the simulated instrument shows it: colours and text from the
// status-bar commands.
#pragma once

#include "sim/SimReport.h"

#include <QString>
#include <array>

class SimulatedDisplay {
public:
    using Rgb = std::array<int, 3>;

    // SET_STATUS_BAR_COLORS: bytes 2-4 text, 5-7 background.
    void applyColors(const SimReport::Bytes& report);
    // SET_STATUS_BAR_TEXT: start in byte 2, the length byte in 3, the characters from byte 5.
    void applyText(const SimReport::Bytes& report);

    // The characters a text report puts on the display. Byte 3 holds the sender's length + 1 modulo
    // 256: a value of 1-61 limits the characters, any other (a longer text wrapped round) shows the
    // whole 60-character field. A zero byte ends the text.
    static QString shownText(const SimReport::Bytes& report);

    Rgb textColor() const { return text; }
    Rgb backgroundColor() const { return background; }
    QString shown() const { return shownLine; }
    int startPosition() const { return start; }
    int lengthByte() const { return length; }

private:
    Rgb text {0, 0, 0};
    Rgb background {255, 255, 255};
    QString shownLine;
    int start = 0;
    int length = 0;
};
