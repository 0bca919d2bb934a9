// Dialog units from the dialog font.
#include "platform/ui/DialogUnits.h"

#include <QFontMetrics>

namespace {
// Rounded to the nearest pixel, halves away from zero.
int scaled(int units, int base, int divisor)
{
    const long long product = static_cast<long long>(units) * base;
    return static_cast<int>((product >= 0 ? product + divisor / 2 : product - divisor / 2) / divisor);
}
}

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width is that of the 52 Latin letters, rounded.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX = (letters / 26 + 1) / 2;
    baseY = metrics.height();
}

int DialogUnits::x(int units) const
{
    return scaled(units, baseX, 4);
}

int DialogUnits::y(int units) const
{
    return scaled(units, baseY, 8);
}

QRect DialogUnits::rect(int x, int y, int width, int height) const
{
    // Each edge is converted on its own, as the dialog's designer placed edges, not sizes.
    const int left = this->x(x);
    const int top = this->y(y);
    return QRect(left, top, this->x(x + width) - left, this->y(y + height) - top);
}

QSize DialogUnits::size(int width, int height) const
{
    return QSize(x(width), y(height));
}
