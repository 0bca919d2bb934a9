// Form layout helpers.
#include "registration/FormLayout.h"

#include <QLabel>

namespace FormLayout {

QFont font(const char* family, int pixels, bool bold)
{
    QFont f;
    // The first installed family in the list is used, with Liberation Sans as the fallback.
    f.setFamilies({QString::fromLatin1(family), "Liberation Sans"});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Example: a right-aligned label at x = 20, width 100, whose text is 130 wide gets w = 130 and
// left = 20 + 100 − 130 = −10, keeping its right edge at 120; centred, it gets left = 20 + (100 −
// 130) / 2 = 5.
void placeLabel(QLabel* label, int x, int y, int width, int height)
{
    const QSize text = label->sizeHint();
    const int w = qMax(width, text.width());
    const int h = qMax(height, text.height());
    int left = x;
    // With width 0 the label always starts at x and grows to the right.
    if (width > 0 && label->alignment().testFlag(Qt::AlignRight))
        left = x + width - w;
    else if (width > 0 && label->alignment().testFlag(Qt::AlignHCenter))
        left = x + (width - w) / 2;
    label->setGeometry(left, y, w, h);
}

}
