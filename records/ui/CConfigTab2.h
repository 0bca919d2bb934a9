// The Reactor page of the configuration dialog: the reactor volume, taken as typed.
#pragma once

#include "records/ui/ConfigPage.h"

class QLineEdit;

class CConfigTab2 : public ConfigPage {
    Q_OBJECT
public:
    explicit CConfigTab2(QWidget* parent = nullptr);

    void fill(const ConfigurationPageValues& values) override;
    void read(ConfigurationPageValues& values) const override;

    QLineEdit* volumeEdit() const { return volume; }

private:
    QLineEdit* volume;
};
