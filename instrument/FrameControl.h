// What the components below the console (error monitor, pressure tests, maintenance procedures) may do
// to the main frame: read the operating mode, change it, and reach the schematic's banner.
#pragma once

#include <QtGlobal>

class ScreenBanner;

class FrameControl {
public:
    virtual ~FrameControl() = default;
    virtual qint32 operatingMode() const = 0;
    // The only way to change the mode; logs, shows the mode's banner and journals it. Returns false.
    virtual bool setMode(qint32 mode) = 0;
    virtual ScreenBanner& banner() = 0;
};
