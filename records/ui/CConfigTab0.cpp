// The Instrument page.
#include "records/ui/CConfigTab0.h"

#include "records/CConfiguration.h"
#include "records/ConfigurationPageValues.h"
#include "records/ui/GrowingPlacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

// The edit is made in the initializer list so that it exists when the caption takes it as buddy.
CConfigTab0::CConfigTab0(QWidget* parent) : ConfigPage(parent), label(new QLineEdit(this))
{
    auto* caption = new QLabel("Instrument Label", this);
    caption->setBuddy(label);
    // No longer than the settings read back.
    label->setMaxLength(CConfiguration::MaxTextLength);
    // textEdited comes only from the operator's typing, not from setText, so filling the page does
    // not mark it changed.
    connect(label, &QLineEdit::textEdited, this, [this] { markChanged(); });
    const DialogUnits du(font());
    placeGrowing(caption, du, 14, 16, 100, 8);
    placeGrowing(label, du, 14, 28, 190, 14);
}

void CConfigTab0::fill(const ConfigurationPageValues& values)
{
    // Signals of the edit stay muted while the stored label is put in.
    const QSignalBlocker quiet(label);
    label->setText(values.instrumentLabel);
}

void CConfigTab0::read(ConfigurationPageValues& values) const
{
    // The label is taken as typed, with no trimming.
    values.instrumentLabel = label->text();
}
