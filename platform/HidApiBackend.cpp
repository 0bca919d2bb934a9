// hidapi (hidraw) behind the HID backend interface.
#include "platform/HidApiBackend.h"

#include <hidapi/hidapi.h>

namespace {

// The library's global state: started once, released at exit.
struct HidApiLibrary {
    HidApiLibrary() : started(hid_init() == 0) {}
    ~HidApiLibrary()
    {
        if (started)
            hid_exit();
    }
    bool started;
};

bool startLibrary()
{
    static HidApiLibrary library;
    return library.started;
}

QString fromWide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// One open hidraw node. hidraw takes the report id as the first byte of a write and hands input
// reports of an instrument without numbered reports over without it.
class HidApiDevice : public HidDevice {
public:
    explicit HidApiDevice(hid_device* device) : device(device) {}
    ~HidApiDevice() override { hid_close(device); }
    HidApiDevice(const HidApiDevice&) = delete;
    HidApiDevice& operator=(const HidApiDevice&) = delete;

    int write(const unsigned char* report, int length) override
    {
        if (report == nullptr || length <= 0)
            return -1;
        return hid_write(device, report, size_t(length));
    }

    HidReadStatus read(unsigned char* buffer, int length, int timeoutMs, int& received) override
    {
        received = 0;
        if (buffer == nullptr || length < 2)
            return HidReadStatus::Error;
        // The payload goes behind byte 0, which stays the report id 0.
        buffer[0] = 0;
        const int n = hid_read_timeout(device, buffer + 1, size_t(length - 1), timeoutMs);
        if (n < 0)
            return HidReadStatus::Error;
        if (n == 0)
            return HidReadStatus::Timeout;
        received = n + 1;
        return HidReadStatus::Ok;
    }

private:
    hid_device* device;
};

} // namespace

HidApiBackend::HidApiBackend() : initialised(startLibrary())
{
}

std::vector<HidDeviceInfo> HidApiBackend::enumerate()
{
    std::vector<HidDeviceInfo> devices;
    if (!initialised)
        return devices;
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* d = list; d != nullptr; d = d->next) {
        HidDeviceInfo info;
        info.path = QString::fromUtf8(d->path ? d->path : "");
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.usagePage = d->usage_page;
        info.usage = d->usage;
        info.manufacturer = fromWide(d->manufacturer_string);
        info.product = fromWide(d->product_string);
        info.serialNumber = fromWide(d->serial_number);
        devices.push_back(info);
    }
    hid_free_enumeration(list);
    return devices;
}

std::unique_ptr<HidDevice> HidApiBackend::open(const QString& path)
{
    if (!initialised || path.isEmpty())
        return nullptr;
    hid_device* device = hid_open_path(path.toUtf8().constData());
    if (device == nullptr)
        return nullptr;
    return std::make_unique<HidApiDevice>(device);
}
