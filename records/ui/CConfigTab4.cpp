// The HPLC page.
#include "records/ui/CConfigTab4.h"

#include "records/ConfigurationPageValues.h"
#include "records/ui/GrowingPlacement.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

// Both lists start with no selection (index -1), so nothing shows until fill() sets the stored
// indexes.
CConfigTab4::CConfigTab4(QWidget* parent)
    : ConfigPage(parent)
    , types(new QComboBox(this))
    , note(new QLabel("Will be using relays.", this))
    , instances(new QComboBox(this))
    , instanceLabel(new QLabel("ChemStation Instance:", this))
{
    auto* typeLabel = new QLabel("HPLC Type:", this);
    typeLabel->setBuddy(types);
    instanceLabel->setBuddy(instances);
    // In the order of the type index, unsorted, so that a row is its eHPLCType.
    types->addItems(ConfigurationPageValues::hplcTypeNames());
    instances->addItems(ConfigurationPageValues::chemInstanceNames());
    types->setCurrentIndex(-1);
    instances->setCurrentIndex(-1);
    // activated is emitted only for the operator's own picks, not for setCurrentIndex, so only
    // those mark the page changed; the note and instance list follow the new type at once.
    connect(types, &QComboBox::activated, this, [this] {
        updateNote();
        markChanged();
    });
    connect(instances, &QComboBox::activated, this, [this] { markChanged(); });

    const DialogUnits du(font());
    placeGrowing(typeLabel, du, 14, 12, 50, 8);
    placeGrowing(types, du, 66, 10, 120, 14);
    placeGrowing(note, du, 14, 30, 190, 8);
    placeGrowing(instanceLabel, du, 14, 48, 80, 8);
    placeGrowing(instances, du, 96, 46, 40, 14);
}

// The blockers are scoped to end before updateNote, which must run after both indexes are set.
void CConfigTab4::fill(const ConfigurationPageValues& values)
{
    {
        const QSignalBlocker quietTypes(types);
        const QSignalBlocker quietInstances(instances);
        types->setCurrentIndex(values.hplcTypeSelection);
        instances->setCurrentIndex(values.chemInstanceSelection);
    }
    updateNote();
}

void CConfigTab4::read(ConfigurationPageValues& values) const
{
    // An unselected list reads back as -1.
    values.hplcTypeSelection = types->currentIndex();
    values.chemInstanceSelection = instances->currentIndex();
}

// The instance list and its caption are shown together, and an empty note is hidden rather than
// left as a blank label.
void CConfigTab4::updateNote()
{
    const int selected = types->currentIndex();
    const bool instance = ConfigurationPageValues::showsChemInstance(selected);
    const QString text = ConfigurationPageValues::hplcNote(selected);
    instances->setVisible(instance);
    instanceLabel->setVisible(instance);
    note->setText(text);
    note->setVisible(!text.isEmpty());
}
