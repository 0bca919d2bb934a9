// The HPLC page of the configuration dialog: the data system, the ChemStation instance and the note
// that says how the run is synchronized with it.
#pragma once

#include "records/ui/ConfigPage.h"

class QComboBox;
class QLabel;

class CConfigTab4 : public ConfigPage {
    Q_OBJECT
public:
    explicit CConfigTab4(QWidget* parent = nullptr);

    void fill(const ConfigurationPageValues& values) override;
    void read(ConfigurationPageValues& values) const override;

    QComboBox* typeList() const { return types; }
    QComboBox* instanceList() const { return instances; }
    QLabel* noteText() const { return note; }
    QLabel* instanceCaption() const { return instanceLabel; }

private:
    // Shows the instance list and the note that fit the selected type.
    void updateNote();

    QComboBox* types;
    QLabel* note;
    QComboBox* instances;
    QLabel* instanceLabel;
};
