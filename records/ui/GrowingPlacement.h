// Placing a control of the program's dialogs: at its place in dialog units, grown to fit its text when
// the desktop's font needs more room than the layout gives.
#pragma once

#include "platform/ui/DialogUnits.h"

#include <QWidget>

inline void placeGrowing(QWidget* control, const DialogUnits& du, int x, int y, int width, int height)
{
    QRect place = du.rect(x, y, width, height);
    const QSize hint = control->sizeHint();
    place.setWidth(qMax(place.width(), hint.width()));
    place.setHeight(qMax(place.height(), hint.height()));
    control->setGeometry(place);
}
