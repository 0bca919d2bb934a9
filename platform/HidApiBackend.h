// The HID devices of the machine through hidapi on the hidraw driver, in the report form the link uses:
// byte 0 the report id (0 for the instrument), then the 64-byte payload.
#pragma once

#include "platform/HidBackend.h"

class HidApiBackend : public HidBackend {
public:
    HidApiBackend();

    // Whether the library started; when it did not, nothing is listed and nothing opens.
    bool ready() const { return initialised; }

    // Every HID interface present, whatever its ids: the caller compares them exactly (the library's
    // own filter takes a vendor id of 0 for any vendor). Report lengths are 65: the library cannot tell.
    std::vector<HidDeviceInfo> enumerate() override;
    std::unique_ptr<HidDevice> open(const QString& path) override;
    QString lastOpenError() const override { return openError; }

private:
    bool initialised;
    QString openError;
};
