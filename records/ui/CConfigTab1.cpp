// The Column page.
#include "records/ui/CConfigTab1.h"

#include "records/ui/GrowingPlacement.h"

#include <QLabel>

CConfigTab1::CConfigTab1(QWidget* parent) : ConfigPage(parent)
{
    // This text is fixed and not built from MethodLimits, so a change to the column limits must be
    // repeated here.
    auto* range = new QLabel(QString::fromUtf8("Temperature range: 30°C - 75°C"), this);
    placeGrowing(range, DialogUnits(font()), 14, 16, 190, 8);
}
