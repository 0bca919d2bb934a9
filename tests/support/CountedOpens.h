// A HID backend that hands on to another one and counts the openings asked of it: what a search of the
// link costs the instrument, whoever asked for it.
#pragma once

#include "platform/HidBackend.h"

class CountedOpens : public HidBackend {
public:
    explicit CountedOpens(HidBackend& devices) : devices(devices) {}

    std::vector<HidDeviceInfo> enumerate() override { return devices.enumerate(); }
    std::unique_ptr<HidDevice> open(const QString& path) override
    {
        ++opens;
        return devices.open(path);
    }
    QString lastOpenError() const override { return devices.lastOpenError(); }

    int opens = 0;

private:
    HidBackend& devices;
};
