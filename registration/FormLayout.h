// Placing the controls of Brovik's two forms at their designed pixel positions with the fonts they name.
#pragma once

#include <QFont>

class QLabel;

namespace FormLayout {
// `family` at a character height of `pixels` (the height the forms were designed with at 96 dots per
// inch). Where the family is not installed, Liberation Sans stands in: it keeps the widths the forms were
// laid out for far better than the wider default sans face would.
QFont font(const char* family, int pixels, bool bold = false);
// Places a label as an auto-sized label: at (x, y) with the width of its text when `width` is 0, else in
// the given box; a text wider than the box grows it away from its alignment edge (a right-aligned label
// keeps its right edge, a centred one its centre).
void placeLabel(QLabel* label, int x, int y, int width = 0, int height = 0);
}
