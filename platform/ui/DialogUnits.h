// Dialog units, the measure the program's dialogs are laid out in: across, a quarter of the dialog
// font's average character width; down, an eighth of its line height. Converting with the font the
// dialog really uses keeps the designed proportions whatever font the desktop offers.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const;
    int y(int units) const;
    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const;

private:
    int baseX; // average character width in pixels
    int baseY; // line height in pixels
};
