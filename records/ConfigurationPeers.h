// What the settings object needs from the layers above it (the instrument model, the run engine and
// the main window); the application object implements it once those exist.
#pragma once

#include <QString>

class ConfigurationPeers {
public:
    virtual ~ConfigurationPeers() = default;
    // Raises the instrument model's bConfigurationChanged, which the next tick acts on and clears.
    virtual void raiseConfigurationChanged() = 0;
    // Sets the text of the main window's title bar.
    virtual void setMainWindowTitle(const QString& title) = 0;
    // The serial number the instrument reported ("N/A" until it did).
    virtual QString instrumentSerialNumber() const = 0;
    // The run engine's single-pump test (one pump reported, or ForceOnePumpSystem set).
    virtual bool isSinglePumpSystem() const = 0;
};
