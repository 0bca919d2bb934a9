// The text line on the instrument's own display: its colours and its text, always sent as a pair.
#pragma once

#include "instrument/StatusBarColors.h"

#include <QString>
#include <array>

class CQuellantAPI;

class CStatusBarText {
public:
    bool SetStatusBarColor(quint8 textRed, quint8 textGreen, quint8 textBlue,
                           quint8 backgroundRed, quint8 backgroundGreen, quint8 backgroundBlue);
    // The colours of `scheme` (0-3), then the text from `start`.
    bool SetStatusBarText(const QString& text, int start, int scheme);
    bool ShowStatusText(const QString& text, int start) { return SetStatusBarText(text, start, 0); }

    CQuellantAPI* owner = nullptr;
    // 0 black on white, 1 white on grey, 2 red on white, 3 white on red.
    std::array<StatusBarColors, 4> ColorSchemes {{
        {0, 0, 0, 255, 255, 255},
        {255, 255, 255, 128, 128, 128},
        {240, 0, 0, 255, 255, 255},
        {255, 255, 255, 240, 0, 0},
    }};
};
