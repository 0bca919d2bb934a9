// The Reactor page.
#include "records/ui/CConfigTab2.h"

#include "records/CConfiguration.h"
#include "records/ConfigurationPageValues.h"
#include "records/ui/GrowingPlacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

CConfigTab2::CConfigTab2(QWidget* parent) : ConfigPage(parent), volume(new QLineEdit(this))
{
    auto* caption = new QLabel("Volume, ml:", this);
    caption->setBuddy(volume);
    // No longer than the settings read back.
    volume->setMaxLength(CConfiguration::MaxTextLength);
    // This text is fixed and not built from MethodLimits, so a change to the reactor limits must
    // be repeated here.
    auto* range = new QLabel(QString::fromUtf8("Temperature range: 30°C - 130°C"), this);
    // Only the operator's typing marks the page changed; setText in fill does not.
    connect(volume, &QLineEdit::textEdited, this, [this] { markChanged(); });
    const DialogUnits du(font());
    placeGrowing(caption, du, 14, 18, 50, 8);
    placeGrowing(volume, du, 66, 16, 60, 14);
    placeGrowing(range, du, 14, 40, 190, 8);
}

void CConfigTab2::fill(const ConfigurationPageValues& values)
{
    // Signals of the edit stay muted while the stored volume is put in.
    const QSignalBlocker quiet(volume);
    volume->setText(values.reactorVolume);
}

void CConfigTab2::read(ConfigurationPageValues& values) const
{
    // The volume is kept as text, with no check that it is a number.
    values.reactorVolume = volume->text();
}
