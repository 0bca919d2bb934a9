// An instrument that stays on USB but takes no reports, through hidapi's calls as hidraw makes them: each
// write waits the kernel's USB time-out of 5 s before it fails, and the read after it waits its limit. In
// virtual time with what the window does: the status poll every 500 ms, the tick's link check every
// second and the schematic asking both pumps whether their position is known every 500 ms.
#include "platform/HidApiDevice.h"
#include "support/CountedOpens.h"
#include "support/InstrumentRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr qint64 UsbTimeoutMs = 5000;

// The wire behind the library's calls. They are plain functions, so they share this one record: the
// simulated handle behind each open hidapi device, and whether the instrument is hung.
struct Wire {
    ManualClock* clock = nullptr;
    std::map<const hid_device*, std::unique_ptr<HidDevice>> handles;
    bool hung = false;
    struct Try {
        qint64 startMs;
        qint64 waitedMs;
    };
    std::vector<Try> hungTries; // one per write to the hung instrument
    qint64 clockStepMs = 0;     // the PC's clock set forward while the next hung write waits
};
Wire wire;

void wait(qint64 ms)
{
    wire.clock->advanceMilliseconds(ms);
    wire.hungTries.back().waitedMs += ms;
}

int wireWrite(hid_device* device, const unsigned char* data, size_t length)
{
    if (wire.hung) {
        wire.hungTries.push_back({wire.clock->utcMilliseconds(), 0});
        wait(UsbTimeoutMs);
        wire.clock->jumpSeconds(std::exchange(wire.clockStepMs, 0) / 1000);
        return -1;
    }
    return wire.handles.at(device)->write(data, int(length));
}

int wireRead(hid_device* device, unsigned char* data, size_t length, int milliseconds)
{
    if (wire.hung) {
        // The write before it failed; nothing comes.
        if (!wire.hungTries.empty())
            wait(milliseconds);
        return 0;
    }
    std::array<unsigned char, 256> report {};
    int received = 0;
    const HidReadStatus status = wire.handles.at(device)->read(report.data(), int(length) + 1, milliseconds, received);
    if (status == HidReadStatus::Timeout)
        return 0;
    if (status != HidReadStatus::Ok || received < 1)
        return -1;
    // hidraw hands the payload over without the report id.
    std::memcpy(data, report.data() + 1, size_t(received - 1));
    return received - 1;
}

void wireClose(hid_device* device)
{
    wire.handles.erase(device);
    delete reinterpret_cast<char*>(device);
}

const HidApiCalls wireCalls {&wireWrite, &wireRead, &wireClose};

// The simulator's devices, opened as hidapi devices on the wire.
class HidApiOnTheWire : public CountedOpens {
public:
    using CountedOpens::CountedOpens;

    std::unique_ptr<HidDevice> open(const QString& path) override
    {
        std::unique_ptr<HidDevice> handle = CountedOpens::open(path);
        if (!handle)
            return nullptr;
        auto* device = reinterpret_cast<hid_device*>(new char);
        wire.handles[device] = std::move(handle);
        return std::make_unique<HidApiDevice>(device, wireCalls);
    }
};

struct HungInstrument : ::testing::Test {
    HungInstrument()
    {
        wire = {};
        wire.clock = &rig.env.clock;
        rig.model.link.setHidBackend(&usb);
        // The schematic's refresh, as the window makes it.
        rig.env.scheduler.startTimer(&schematic, 1, 500, [this] {
            rig.model.pump1.bPositionKnown();
            rig.model.pump2.bPositionKnown();
        });
    }
    ~HungInstrument() override
    {
        rig.env.scheduler.stopTimer(&schematic, 1);
        rig.model.link.setHidBackend(nullptr);
        rig.model.link.DeviceHandle.reset();
        rig.model.link.ReadHandle.reset();
        rig.model.link.WriteHandle.reset();
    }
    qint64 now() const { return rig.env.clock.utcMilliseconds(); }

    InstrumentRig rig;
    HidApiOnTheWire usb {rig.hid};
    char schematic = 0;
};

} // namespace

// Hung for a virtual minute: after each try the link rests twice what the try waited, so the waits
// hold the thread for at most a third of the time from one try to the next, and the loss is counted at
// the second unanswered exchange, with its one warning. Answering again, it is back at the next try.
TEST_F(HungInstrument, AWriteThatWaitsFiveSecondsHoldsTheThreadAThirdOfTheTimeAtMost)
{
    ASSERT_TRUE(rig.connect());
    rig.advance(2000);
    rig.takeLines();
    const int opensBefore = usb.opens;

    wire.hung = true;
    const qint64 hungAt = now();
    // Lost at the end of its second try.
    ASSERT_TRUE(rig.advanceUntil([&] { return !rig.model.link.IsConnected(); }, 60000));
    ASSERT_EQ(wire.hungTries.size(), 2u);
    EXPECT_EQ(now(), wire.hungTries[1].startMs + wire.hungTries[1].waitedMs);
    RecordProperty("lost_after_ms", int(now() - hungAt));
    rig.advance(hungAt + 60000 - now());
    const qint64 minuteEnd = now();
    ASSERT_GE(wire.hungTries.size(), 3u);
    qint64 waited = 0;
    for (size_t i = 0; i < wire.hungTries.size(); ++i) {
        const Wire::Try& t = wire.hungTries[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(t.waitedMs, UsbTimeoutMs + 300);
        // Tried again once due: after the stale queue's drop, with the next poll's request.
        if (i + 1 < wire.hungTries.size()) {
            const qint64 spacing = wire.hungTries[i + 1].startMs - t.startMs;
            EXPECT_GE(spacing, 3 * t.waitedMs);
            EXPECT_LE(spacing, 3 * t.waitedMs + InstrumentRig::PollPeriodMs + InstrumentRig::SliceMs);
        }
        waited += std::min(t.waitedMs, minuteEnd - t.startMs);
    }
    RecordProperty("hung_tries_in_the_minute", int(wire.hungTries.size()));
    RecordProperty("hung_waited_ms_in_the_minute", int(waited));
    RecordProperty("hung_minute_ms", int(minuteEnd - hungAt));
    EXPECT_EQ(usb.opens - opensBefore, int(wire.hungTries.size()) - 1);
    EXPECT_FALSE(rig.model.checkConnection());
    const QStringList lines = rig.takeLines();
    EXPECT_EQ(lines.count("WARNING: CCommUSB: the instrument is found but does not answer; it is tried once a "
                          "second, and nothing more is logged about it until it answers"),
              1);
    EXPECT_EQ(lines.count("ERROR: Can't write Feature List Request to the Device!"), 1);

    // It answers again right after a try has failed: the next try, twice that try's wait after it
    // ended, finds it. The search that ends the rest drops the queue gone stale meanwhile, so that try
    // is the next poll's request.
    const size_t tries = wire.hungTries.size();
    ASSERT_TRUE(rig.advanceUntil([&] { return wire.hungTries.size() > tries; }, 20000));
    wire.hung = false;
    const qint64 answersAt = now();
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.model.checkConnection(); }, 30000));
    const qint64 backAfter = now() - answersAt;
    RecordProperty("back_after_ms", int(backAfter));
    EXPECT_LE(backAfter, 2 * (UsbTimeoutMs + 300) + InstrumentRig::PollPeriodMs + InstrumentRig::SliceMs);
    EXPECT_EQ(wire.hungTries.size(), tries + 1);
    EXPECT_EQ(rig.takeLines().filter("CCommUSB: the instrument answers again").size(), 1);
}

// A time service sets the PC's clock forward an hour while a write to the hung instrument waits: the
// try seems to have held the thread for an hour. The link rests no longer than after the longest try
// the kernel lets a write and a read hold, so the instrument, answering again, is back within that,
// and is not counted as connected for two hours without an exchange.
TEST_F(HungInstrument, AClockSetForwardDuringATryRestsTheLinkNoLongerThanTheLongestTry)
{
    ASSERT_TRUE(rig.connect());
    rig.advance(2000);
    wire.hung = true;
    wire.clockStepMs = 3600 * 1000;
    ASSERT_TRUE(rig.advanceUntil([&] { return !wire.hungTries.empty(); }, 5000));
    ASSERT_EQ(wire.clockStepMs, 0);
    wire.hung = false;
    const qint64 answersAt = now();
    // One unanswered exchange leaves the link counted as up until the next try: that try is the one
    // that finds the instrument answering.
    QStringList lines;
    ASSERT_TRUE(rig.advanceUntil(
        [&] {
            lines += rig.takeLines();
            return !lines.filter("CCommUSB: the instrument answers again").isEmpty();
        },
        5 * 60 * 1000));
    EXPECT_LE(now() - answersAt, 2 * CCommUSB::LongestTryMs + InstrumentRig::PollPeriodMs + InstrumentRig::SliceMs);
    EXPECT_EQ(wire.hungTries.size(), 1u);
    EXPECT_TRUE(rig.model.checkConnection());
}
