// hidapi (hidraw) behind the HID backend interface.
#include "platform/HidApiBackend.h"

#include "platform/HidApiDevice.h"

#include <hidapi/hidapi.h>

#include <cerrno>
#include <cstring>

namespace {

// The library's global state: started once, released at exit.
struct HidApiLibrary {
    // hid_init returns 0 when it starts; only then does the destructor call hid_exit.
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
    // A function-local static is made on the first call only, shared by every backend and
    // destroyed at program exit, so hid_init and hid_exit each run at most once.
    static HidApiLibrary library;
    return library.started;
}

QString fromWide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

} // namespace

HidApiBackend::HidApiBackend() : initialised(startLibrary())
{
}

std::vector<HidDeviceInfo> HidApiBackend::enumerate()
{
    std::vector<HidDeviceInfo> devices;
    if (!initialised)
        return devices;
    // Vendor and product 0 list every interface. The list may be null, and its strings are copied
    // into QString before it is freed once below.
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* d = list; d != nullptr; d = d->next) {
        HidDeviceInfo info;
        // A null path becomes empty, which open() refuses.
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
    openError.clear();
    if (!initialised || path.isEmpty()) {
        openError = QStringLiteral("the HID library did not start");
        return nullptr;
    }
    // errno is cleared so that a nonzero value after the call comes from this open, not from an
    // earlier call. When it stays 0, the library's own message is used instead.
    errno = 0;
    hid_device* device = hid_open_path(path.toUtf8().constData());
    if (device == nullptr) {
        // The library fails on the node's own open(2): its errno says why (no access, gone, busy).
        const int error = errno;
        openError = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : fromWide(hid_error(nullptr));
        if (openError.isEmpty())
            openError = QStringLiteral("it cannot be opened");
        return nullptr;
    }
    return std::make_unique<HidApiDevice>(device);
}
