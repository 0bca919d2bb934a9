// Access to HID devices, standing in for HID.DLL, SetupAPI and file I/O on the device path. The program
// uses hidapi (hidraw); the in-process instrument simulator implements the same interface.
// Reports cross this interface whole: byte 0 is the report id (0 for the instrument), then the payload.
#pragma once

#include <QString>
#include <memory>
#include <vector>

struct HidDeviceInfo {
    QString path;
    quint32 vendorId = 0;
    quint32 productId = 0;
    quint16 usagePage = 0;
    quint16 usage = 0;
    // Report lengths including the report-id byte; 65 where the library cannot tell them.
    int inputReportLength = 65;
    int outputReportLength = 65;
    QString manufacturer;
    QString product;
    QString serialNumber;
};

enum class HidReadStatus { Ok, Timeout, Error };

class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Writes one output report; returns the bytes written, or -1 on failure.
    virtual int write(const unsigned char* report, int length) = 0;
    // Reads one input report into `buffer` (byte 0 the report id) within `timeoutMs`. On Ok, `received`
    // is the number of bytes stored, report id included.
    virtual HidReadStatus read(unsigned char* buffer, int length, int timeoutMs, int& received) = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Every HID interface present now (no filtering: the caller compares ids itself).
    virtual std::vector<HidDeviceInfo> enumerate() = 0;
    // Opens the device at `path`; null when it cannot be opened.
    virtual std::unique_ptr<HidDevice> open(const QString& path) = 0;
    // Why the last open failed, in the system's words ("Permission denied"); empty when it did not
    // fail or the backend cannot tell.
    virtual QString lastOpenError() const { return {}; }
};
