// The message band of the instrument schematic, as the components below the console see it. The
// schematic (console) implements it; every show and clear is echoed to the instrument's own display.
#pragma once

#include <QString>

class ScreenBanner {
public:
    // Colour types of the band.
    enum Type { TypePlain = 0, TypeInstruction = 1, TypeUnused = 2, TypeAlarm = 3 };

    virtual ~ScreenBanner() = default;
    // Seconds of 0 or less keep the text for a day (until it is replaced or cleared). All return false.
    virtual bool ShowBanner(QString text, int seconds) = 0;
    virtual bool ShowBannerTyped(QString text, int seconds, int type) = 0;
    virtual bool ShowAlarmBanner(QString text, int seconds, bool alarm) = 0;
    virtual bool ClearBanner() = 0;
};
