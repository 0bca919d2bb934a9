// Where the next line of a printout goes, in page units, and how page units become printer pixels.
#pragma once

#include <QtGlobal>

struct PrintItem {
    qint32 x = 0;
    qint32 y = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 column = 0;  // the indent step of label/value rows: 0 or 1
    qint32 scale = 0;   // printer pixels per 100 page units

    // A page unit in printer pixels, truncated toward zero.
    qint32 device(qint32 units) const { return units * scale / 100; }
};
