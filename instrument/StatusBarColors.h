// One colour scheme of the instrument display's text line: text colour, then background colour.
#pragma once

#include <QtGlobal>

struct StatusBarColors {
    quint8 textRed, textGreen, textBlue;
    quint8 backgroundRed, backgroundGreen, backgroundBlue;
};
