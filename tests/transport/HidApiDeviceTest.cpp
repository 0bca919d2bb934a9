// The mapping between the link's reports and hidapi's calls, through the device's table of library
// calls: no hidraw node is needed.
#include "platform/HidApiDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// What the fake library was asked and what it is to answer. The calls are plain functions, so they
// share this one record.
struct Library {
    std::vector<std::vector<unsigned char>> written;
    int writeResult = 65;
    size_t readLength = 0;
    int readTimeout = -1;
    std::vector<unsigned char> payload; // what a read puts at the address it was given
    int readResult = 64;
    int closes = 0;
    hid_device* lastDevice = nullptr;
};
Library library;

hid_device* fakeDevice()
{
    static char storage;
    return reinterpret_cast<hid_device*>(&storage);
}

int fakeWrite(hid_device* device, const unsigned char* data, size_t length)
{
    library.lastDevice = device;
    library.written.emplace_back(data, data + length);
    return library.writeResult;
}

int fakeRead(hid_device* device, unsigned char* data, size_t length, int milliseconds)
{
    library.lastDevice = device;
    library.readLength = length;
    library.readTimeout = milliseconds;
    for (size_t i = 0; i < library.payload.size() && i < length; ++i)
        data[i] = library.payload[i];
    return library.readResult;
}

void fakeClose(hid_device* device)
{
    library.lastDevice = device;
    ++library.closes;
}

const HidApiCalls fakeCalls {&fakeWrite, &fakeRead, &fakeClose};

} // namespace

TEST(HidApiDevice, WritesTheWholeReportWithItsReportIdAndPassesTheResultOn)
{
    library = {};
    HidApiDevice device(fakeDevice(), fakeCalls);
    std::array<unsigned char, 65> report {};
    report[1] = 0x12;
    report[2] = 1;
    report[64] = 0xAB;

    struct Case {
        int libraryResult;
        int length;
        int expected;
        size_t writes;
    };
    const Case cases[] = {
        {65, 65, 65, 1},      // written whole
        {-1, 65, -1, 1},      // the library failed
        {40, 65, 40, 1},      // a short write is reported as it was
        {65, 0, -1, 0},       // nothing to write: the library is not called
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libraryResult * 100 + c.length);
        library.written.clear();
        library.writeResult = c.libraryResult;
        EXPECT_EQ(device.write(report.data(), c.length), c.expected);
        ASSERT_EQ(library.written.size(), c.writes);
        if (c.writes) {
            EXPECT_EQ(library.written[0], std::vector<unsigned char>(report.begin(), report.end()));
            EXPECT_EQ(library.written[0][0], 0); // report id 0 in byte 0, as hidraw takes it
            EXPECT_EQ(library.lastDevice, fakeDevice());
        }
    }
    EXPECT_EQ(device.write(nullptr, 65), -1);
}

TEST(HidApiDevice, ReadsThePayloadBehindTheReportIdAndMapsTheCount)
{
    struct Case {
        const char* what;
        int libraryResult;
        HidReadStatus status;
        int received;
    };
    const Case cases[] = {
        {"a whole report", 64, HidReadStatus::Ok, 65},
        {"a short report", 20, HidReadStatus::Ok, 21},
        {"nothing within the limit", 0, HidReadStatus::Timeout, 0},
        {"the library failed", -1, HidReadStatus::Error, 0},
        {"the device is gone", -5, HidReadStatus::Error, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        library = {};
        library.payload = {0x05, 0x01, 0x02};
        library.readResult = c.libraryResult;
        HidApiDevice device(fakeDevice(), fakeCalls);
        std::array<unsigned char, 256> buffer;
        buffer.fill(0xEE);
        int received = -7;
        EXPECT_EQ(device.read(buffer.data(), 65, 300, received), c.status);
        EXPECT_EQ(received, c.received);
        EXPECT_EQ(library.readLength, 64u);   // 64 bytes asked for ...
        EXPECT_EQ(library.readTimeout, 300);
        EXPECT_EQ(buffer[0], 0);              // ... behind byte 0, the report id 0
        EXPECT_EQ(buffer[1], 0x05);
        EXPECT_EQ(buffer[3], 0x02);
        EXPECT_EQ(buffer[65], 0xEE);          // nothing past the report
    }

    // A buffer too small to hold a report id and a byte is not read into.
    library = {};
    HidApiDevice device(fakeDevice(), fakeCalls);
    unsigned char one = 0xEE;
    int received = -7;
    EXPECT_EQ(device.read(&one, 1, 300, received), HidReadStatus::Error);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(library.readLength, 0u);
    EXPECT_EQ(device.read(nullptr, 65, 300, received), HidReadStatus::Error);
}

TEST(HidApiDevice, ClosesItsDeviceOnceWhenItGoes)
{
    library = {};
    {
        HidApiDevice device(fakeDevice(), fakeCalls);
        EXPECT_EQ(library.closes, 0);
    }
    EXPECT_EQ(library.closes, 1);
    EXPECT_EQ(library.lastDevice, fakeDevice());
}
