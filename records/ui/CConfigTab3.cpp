// The Pump page.
#include "records/ui/CConfigTab3.h"

#include "records/ConfigurationPageValues.h"
#include "records/ui/GrowingPlacement.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

// The two groups keep each pair exclusive by itself; the four radios share one parent, so without
// the groups checking one would uncheck the other three.
CConfigTab3::CConfigTab3(QWidget* parent)
    : ConfigPage(parent)
    , normal(new QRadioButton("Normal", this))
    , slow(new QRadioButton("Slow", this))
    , psi(new QRadioButton("psi", this))
    , bar(new QRadioButton("bar", this))
    , refill(new QButtonGroup(this))
    , pressure(new QButtonGroup(this))
{
    // The button ids are the choices: refill 0 Normal, 1 Slow; pressure 0 psi, 1 bar.
    refill->addButton(normal, 0);
    refill->addButton(slow, 1);
    pressure->addButton(psi, 0);
    pressure->addButton(bar, 1);
    // Only the operator's clicks mark the page changed; setChecked in fill does not emit clicked.
    for (QRadioButton* button : {normal, slow, psi, bar})
        connect(button, &QRadioButton::clicked, this, [this] { markChanged(); });

    const DialogUnits du(font());
    placeGrowing(new QLabel("Max Volume:", this), du, 14, 10, 60, 8);
    placeGrowing(new QLabel("70 ml", this), du, 80, 10, 60, 8);
    placeGrowing(new QLabel("Flow Rate:", this), du, 14, 22, 60, 8);
    // This flow range is fixed text with a point, not FlowRangeText with the operator's separator.
    placeGrowing(new QLabel("0.05 - 1.5 ml/min", this), du, 80, 22, 80, 8);
    placeGrowing(new QLabel("Refill Speed:", this), du, 14, 37, 60, 8);
    placeGrowing(normal, du, 80, 36, 50, 10);
    placeGrowing(slow, du, 135, 36, 50, 10);
    placeGrowing(new QLabel("Pressure in:", this), du, 14, 52, 60, 8);
    placeGrowing(psi, du, 80, 51, 50, 10);
    placeGrowing(bar, du, 135, 51, 50, 10);
}

void CConfigTab3::fill(const ConfigurationPageValues& values)
{
    // Both groups' signals stay muted while the stored choices are checked.
    const QSignalBlocker quietRefill(refill);
    const QSignalBlocker quietPressure(pressure);
    (values.refillChoice == 1 ? slow : normal)->setChecked(true);
    (values.pressureChoice == 1 ? bar : psi)->setChecked(true);
}

void CConfigTab3::read(ConfigurationPageValues& values) const
{
    // checkedId is -1 when no radio is checked, and any id but 1 reads as 0, so an empty choice
    // reads as Normal.
    values.refillChoice = refill->checkedId() == 1 ? 1 : 0;
    // Read the same way: only bar gives 1, and psi or an empty choice gives 0.
    values.pressureChoice = pressure->checkedId() == 1 ? 1 : 0;
}
