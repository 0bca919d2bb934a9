// An open hidraw node through hidapi.
#include "platform/HidApiDevice.h"

const HidApiCalls& HidApiCalls::library()
{
    // The table is built once on first use and is the constructor's default.
    static const HidApiCalls calls {&hid_write, &hid_read_timeout, &hid_close};
    return calls;
}

HidApiDevice::HidApiDevice(hid_device* device, const HidApiCalls& calls) : device(device), calls(calls)
{
}

HidApiDevice::~HidApiDevice()
{
    // A null device, or a table without close such as a test's, is not closed.
    if (device != nullptr && calls.close != nullptr)
        calls.close(device);
}

int HidApiDevice::write(const unsigned char* report, int length)
{
    if (report == nullptr || length <= 0)
        return -1;
    return calls.write(device, report, size_t(length));
}

HidReadStatus HidApiDevice::read(unsigned char* buffer, int length, int timeoutMs, int& received)
{
    received = 0;
    // Byte 0 and at least one payload byte are needed.
    if (buffer == nullptr || length < 2)
        return HidReadStatus::Error;
    buffer[0] = 0;
    // A length of 65 reads up to 64 payload bytes into buffer[1..64]; a read of 64 gives received
    // 65, counting byte 0.
    const int n = calls.readTimeout(device, buffer + 1, size_t(length - 1), timeoutMs);
    if (n < 0)
        return HidReadStatus::Error;
    if (n == 0)
        return HidReadStatus::Timeout;
    received = n + 1;
    return HidReadStatus::Ok;
}
