// The Column page of the configuration dialog: the column's temperature range, for reading only.
#pragma once

#include "records/ui/ConfigPage.h"

class CConfigTab1 : public ConfigPage {
    Q_OBJECT
public:
    explicit CConfigTab1(QWidget* parent = nullptr);

    void fill(const ConfigurationPageValues&) override {}
    void read(ConfigurationPageValues&) const override {}
};
