// A main frame for tests of the components below the console: it keeps the mode and records every
// banner shown or cleared, as the schematic would receive them.
#pragma once

#include "instrument/FrameControl.h"
#include "instrument/ScreenBanner.h"

#include <QString>
#include <vector>

class RecordingBanner : public ScreenBanner {
public:
    struct Shown {
        QString text; // empty for a clear
        int seconds = 0;
        int type = 0;
        bool cleared = false;
    };

    bool ShowBanner(QString text, int seconds) override { return ShowBannerTyped(std::move(text), seconds, TypePlain); }
    bool ShowBannerTyped(QString text, int seconds, int type) override
    {
        current = text;
        history.push_back({std::move(text), seconds, type, false});
        return false;
    }
    bool ShowAlarmBanner(QString text, int seconds, bool alarm) override
    {
        return ShowBannerTyped(std::move(text), seconds, alarm ? TypeAlarm : TypePlain);
    }
    bool ClearBanner() override
    {
        current.clear();
        history.push_back({QString(), 0, 0, true});
        return false;
    }

    QString current;
    std::vector<Shown> history;
};

class FakeFrame : public FrameControl {
public:
    qint32 operatingMode() const override { return mode; }
    bool setMode(qint32 requested) override
    {
        modeRequests.push_back(requested);
        mode = requested;
        return false;
    }
    ScreenBanner& banner() override { return screen; }

    qint32 mode = 2;
    std::vector<qint32> modeRequests;
    RecordingBanner screen;
};
