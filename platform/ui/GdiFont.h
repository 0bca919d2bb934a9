// The fonts of the schematic and the printouts, named as their drawings name them: a cell height in
// pixels of the device drawn on, an average character width and a weight, face "Arial". fontconfig
// gives Arial's metric-compatible family (Liberation Sans) where it is installed; the font is sized so
// its cell (ascent plus descent) is the stated height and stretched so its average character is the
// stated width.
#pragma once

#include <QFont>

class GdiFont {
public:
    // Weight 0 is the normal weight; others are the 1-1000 scale.
    static QFont make(int height, int width, int weight);

private:
    static QFont build(int height, int width, int weight);
};
