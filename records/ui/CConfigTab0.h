// The Instrument page of the configuration dialog: the instrument label.
#pragma once

#include "records/ui/ConfigPage.h"

class QLineEdit;

class CConfigTab0 : public ConfigPage {
    Q_OBJECT
public:
    explicit CConfigTab0(QWidget* parent = nullptr);

    void fill(const ConfigurationPageValues& values) override;
    void read(ConfigurationPageValues& values) const override;

    QLineEdit* labelEdit() const { return label; }

private:
    QLineEdit* label;
};
