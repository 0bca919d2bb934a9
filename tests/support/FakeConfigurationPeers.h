// The layers above the settings object as tests see them: the configuration-changed flags raised and
// the window titles set, a fixed serial number and a one-pump instrument.
#pragma once

#include "records/ConfigurationPeers.h"

#include <QStringList>

struct FakeConfigurationPeers : ConfigurationPeers {
    void raiseConfigurationChanged() override { ++changes; }
    void setMainWindowTitle(const QString& title) override { titles << title; }
    QString instrumentSerialNumber() const override { return "ZKV-0042"; }
    bool isSinglePumpSystem() const override { return true; }
    int changes = 0;
    QStringList titles;
};
