// One open hidraw node through hidapi, in the report form the link uses: byte 0 the report id (0 for
// the instrument), then the 64-byte payload. The library calls go through a small table, so that the
// mapping between the two forms can be tested without a device.
#pragma once

#include "platform/HidBackend.h"

#include <hidapi/hidapi.h>

#include <cstddef>

// The three library calls an open device makes; `library()` holds hidapi's own.
struct HidApiCalls {
    int (*write)(hid_device* device, const unsigned char* data, size_t length) = nullptr;
    int (*readTimeout)(hid_device* device, unsigned char* data, size_t length, int milliseconds) = nullptr;
    void (*close)(hid_device* device) = nullptr;

    static const HidApiCalls& library();
};

class HidApiDevice : public HidDevice {
public:
    // Takes `device` over: it is closed with the device object.
    explicit HidApiDevice(hid_device* device, const HidApiCalls& calls = HidApiCalls::library());
    ~HidApiDevice() override;
    HidApiDevice(const HidApiDevice&) = delete;
    HidApiDevice& operator=(const HidApiDevice&) = delete;

    // The whole report goes to the library, report id 0 in byte 0, as hidraw takes it. The call can
    // block for the kernel's USB time-out (several seconds) when the instrument stops taking reports.
    int write(const unsigned char* report, int length) override;
    // hidraw hands an instrument's reports over without a report id: the payload is read behind byte 0,
    // which stays 0. The library's count is the payload only; 0 is a time-out, below 0 an error.
    HidReadStatus read(unsigned char* buffer, int length, int timeoutMs, int& received) override;

private:
    hid_device* device;
    const HidApiCalls& calls;
};
