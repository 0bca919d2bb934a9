// A scripted HID backend for the link tests: a list of devices, each with the reads it is to give and
// the writes it is to refuse. With nothing scripted a device acknowledges each report it was written
// (the code echoed, byte 2 = 1), and a read with nothing to answer is a time-out at once.
#pragma once

#include "instrument/UsbReport.h"
#include "platform/HidBackend.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

struct FakeRead {
    HidReadStatus status = HidReadStatus::Ok;
    UsbReport report {};
    int length = UsbReportLength; // bytes delivered on Ok, report id included
};

struct FakeDevice {
    HidDeviceInfo info;
    bool present = true;       // listed; its handles work only while present
    bool opens = true;         // false: the node cannot be opened, for `openError`
    QString openError = QStringLiteral("Permission denied");
    int writeFailures = 0;     // the next writes that fail
    std::deque<FakeRead> reads;
    // What the link did to it.
    int openCount = 0;
    std::vector<UsbReport> written;
    std::vector<int> writeLengths;
    std::vector<int> readLengths;
    std::optional<UsbReport> unanswered;
};

class FakeHidBackend : public HidBackend {
public:
    // A device with the given ids, listed after the ones already there.
    FakeDevice& add(quint32 vendorId, quint32 productId, const QString& path)
    {
        auto device = std::make_unique<FakeDevice>();
        device->info.vendorId = vendorId;
        device->info.productId = productId;
        device->info.path = path;
        devices.push_back(std::move(device));
        return *devices.back();
    }

    // No device listed any more; handles of the old ones must be gone first.
    void clear()
    {
        devices.clear();
        enumerations = 0;
    }

    std::vector<HidDeviceInfo> enumerate() override
    {
        ++enumerations;
        std::vector<HidDeviceInfo> list;
        for (const auto& d : devices)
            if (d->present)
                list.push_back(d->info);
        return list;
    }

    std::unique_ptr<HidDevice> open(const QString& path) override
    {
        lastError.clear();
        for (const auto& d : devices) {
            if (d->info.path != path || !d->present)
                continue;
            ++d->openCount;
            if (d->opens)
                return std::make_unique<Handle>(*d);
            lastError = d->openError;
            return nullptr;
        }
        lastError = QStringLiteral("No such device");
        return nullptr;
    }
    QString lastOpenError() const override { return lastError; }

    int enumerations = 0;

private:
    QString lastError;

    class Handle : public HidDevice {
    public:
        explicit Handle(FakeDevice& device) : device(device) {}

        int write(const unsigned char* report, int length) override
        {
            device.writeLengths.push_back(length);
            if (!device.present || device.writeFailures > 0) {
                device.writeFailures = std::max(0, device.writeFailures - 1);
                return -1;
            }
            UsbReport copy {};
            std::memcpy(copy.data(), report, size_t(std::min(length, UsbReportLength)));
            device.written.push_back(copy);
            device.unanswered = copy;
            return length;
        }

        HidReadStatus read(unsigned char* buffer, int length, int, int& received) override
        {
            device.readLengths.push_back(length);
            received = 0;
            if (!device.present)
                return HidReadStatus::Error;
            FakeRead next;
            if (!device.reads.empty()) {
                next = device.reads.front();
                device.reads.pop_front();
            } else if (device.unanswered) {
                next.report[1] = (*device.unanswered)[1];
                next.report[2] = 1;
            } else {
                return HidReadStatus::Timeout;
            }
            device.unanswered.reset();
            if (next.status == HidReadStatus::Ok) {
                received = std::min(next.length, length);
                std::memcpy(buffer, next.report.data(), size_t(std::min(received, UsbReportLength)));
            }
            return next.status;
        }

    private:
        FakeDevice& device;
    };

    std::vector<std::unique_ptr<FakeDevice>> devices;
};
