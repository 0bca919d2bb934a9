// The Pump page of the configuration dialog: the syringe's fixed figures, the refill speed (Normal or
// Slow) and the pressure units (psi or bar).
#pragma once

#include "records/ui/ConfigPage.h"

class QButtonGroup;
class QRadioButton;

class CConfigTab3 : public ConfigPage {
    Q_OBJECT
public:
    explicit CConfigTab3(QWidget* parent = nullptr);

    void fill(const ConfigurationPageValues& values) override;
    void read(ConfigurationPageValues& values) const override;

    QRadioButton* normalButton() const { return normal; }
    QRadioButton* slowButton() const { return slow; }
    QRadioButton* psiButton() const { return psi; }
    QRadioButton* barButton() const { return bar; }

private:
    QRadioButton* normal;
    QRadioButton* slow;
    QRadioButton* psi;
    QRadioButton* bar;
    QButtonGroup* refill;
    QButtonGroup* pressure;
};
