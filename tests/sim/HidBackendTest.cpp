// The simulated instrument behind the HID backend interface: enumeration, exchanges and the link faults.
#include "platform/Clock.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedInstrument.h"
#include "support/ScopedEnvironment.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Report = std::array<unsigned char, 65>;

// Gives a zeroed 65-byte report with report id 0 in byte 0 and code 5 in byte 1, which the history
// counts as GET_STATUS.
Report statusRequest()
{
    Report r {};
    r[1] = 5;
    return r;
}

// written holds write's return, which is -1 on a refused write in these tests. status stays Error
// until a read is made, and answer keeps only the first 65 bytes read.
struct Exchange {
    int written = 0;
    HidReadStatus status = HidReadStatus::Error;
    int received = 0;
    Report answer {};
};

// Makes one write and then exactly one read with a 300 ms limit. The 256-byte buffer is larger
// than a report, so the test can see that received stays at 65. The 300 is the wait the read-wait
// hook sees in later tests.
Exchange writeAndRead(HidDevice& device, const Report& out)
{
    Exchange e;
    e.written = device.write(out.data(), int(out.size()));
    std::array<unsigned char, 256> buffer {};
    e.status = device.read(buffer.data(), int(buffer.size()), 300, e.received);
    std::copy_n(buffer.begin(), 65, e.answer.begin());
    return e;
}

} // namespace

// Members are built in declaration order, so the clock exists before the instrument built from it,
// and the instrument before the backend. Each test starts from fresh ones.
class SimulatedHid : public ::testing::Test {
protected:
    ManualClock clock;
    SimulatedInstrument sim {clock};
    SimulatedHidBackend backend {sim};
};

TEST_F(SimulatedHid, ListsTheInstrumentAndOptionallyAWrongProductBeforeIt)
{
    // By default only the instrument is listed, with 65-byte input and output reports.
    auto devices = backend.enumerate();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].vendorId, 0x1209u);
    EXPECT_EQ(devices[0].productId, 0x1000u);
    EXPECT_EQ(devices[0].inputReportLength, 65);
    EXPECT_EQ(devices[0].outputReportLength, 65);

    // The vendor id applies to both devices. The wrong product is listed first with its own path,
    // so code that picks entry 0 opens the wrong one.
    sim.setVendorId(0x04D8);
    sim.setWrongProductDevice(true, 0x1001);
    devices = backend.enumerate();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].vendorId, 0x04D8u);
    EXPECT_EQ(devices[0].productId, 0x1001u);
    EXPECT_EQ(devices[1].vendorId, 0x04D8u);
    EXPECT_EQ(devices[1].productId, 0x1000u);
    EXPECT_NE(devices[0].path, devices[1].path);

    // The wrong device takes reports and never answers.
    auto wrong = backend.open(devices[0].path);
    ASSERT_TRUE(wrong);
    // The wrong device takes the full 65 bytes and counts the write in wrongDeviceWrites. Nothing
    // reaches the instrument's history, and the read times out.
    const Exchange e = writeAndRead(*wrong, statusRequest());
    EXPECT_EQ(e.written, 65);
    EXPECT_EQ(e.status, HidReadStatus::Timeout);
    EXPECT_EQ(sim.wrongDeviceWrites(), 1);
    EXPECT_TRUE(sim.history().entries().empty());
    // An unknown path gives no device.
    EXPECT_FALSE(backend.open(QStringLiteral("sim:nothing")));
}

TEST_F(SimulatedHid, AWriteIsAnsweredAtOnceAndASecondReadTimesOut)
{
    auto device = backend.open(backend.enumerate().at(0).path);
    ASSERT_TRUE(device);
    const Exchange e = writeAndRead(*device, statusRequest());
    EXPECT_EQ(e.written, 65);
    EXPECT_EQ(e.status, HidReadStatus::Ok);
    EXPECT_EQ(e.received, 65);
    EXPECT_EQ(e.answer[0], 0);
    EXPECT_EQ(e.answer[1], 5);

    std::array<unsigned char, 65> buffer {};
    int received = -1;
    // The first read took the only answer, so a second read times out and sets received to 0.
    EXPECT_EQ(device->read(buffer.data(), 65, 300, received), HidReadStatus::Timeout);
    EXPECT_EQ(received, 0);
    // Without a read-wait hook a time-out does not move the clock. A freshly made ManualClock
    // gives the starting time to compare with.
    EXPECT_EQ(clock.utcMilliseconds(), ManualClock().utcMilliseconds()); // no read-wait hook: no time passed

    // A report of another length is refused.
    EXPECT_EQ(device->write(statusRequest().data(), 64), -1);
}

TEST_F(SimulatedHid, AReadThatFindsNothingWaitsOutItsLimit)
{
    std::vector<int> waits;
    // The hook records each wait and moves the clock by it, so a time-out costs exactly its 300 ms
    // limit.
    sim.setReadWait([&](int ms) {
        waits.push_back(ms);
        clock.advanceMilliseconds(ms);
    });
    auto device = backend.open(SimulatedHidBackend::InstrumentPath);
    ASSERT_TRUE(device);
    const qint64 start = clock.utcMilliseconds();

    // A read that finds an answer never calls the hook.
    EXPECT_EQ(writeAndRead(*device, statusRequest()).status, HidReadStatus::Ok); // an answer costs nothing
    EXPECT_EQ(clock.utcMilliseconds(), start);
    sim.setSilent(true);
    EXPECT_EQ(writeAndRead(*device, statusRequest()).status, HidReadStatus::Timeout);
    EXPECT_EQ(clock.utcMilliseconds(), start + 300);
    sim.setSilent(false);
    sim.loseAnswers(1);
    EXPECT_EQ(writeAndRead(*device, statusRequest()).status, HidReadStatus::Timeout);
    // The wrong-product device never answers either.
    sim.setWrongProductDevice(true);
    auto wrong = backend.open(SimulatedHidBackend::WrongProductPath);
    ASSERT_TRUE(wrong);
    EXPECT_EQ(writeAndRead(*wrong, statusRequest()).status, HidReadStatus::Timeout);
    // There are three time-outs, one each for silence, the lost answer and the wrong device, so
    // three waits of 300 ms give 900 ms in all.
    EXPECT_EQ(waits, (std::vector<int> {300, 300, 300}));
    EXPECT_EQ(clock.utcMilliseconds(), start + 900);
}

TEST_F(SimulatedHid, ALateAnswerComesWithTheNextReadAheadOfTheAnswersAfterIt)
{
    sim.setReadWait([&](int ms) { clock.advanceMilliseconds(ms); });
    auto first = backend.open(SimulatedHidBackend::InstrumentPath);
    ASSERT_TRUE(first);
    Report misc {};
    misc[1] = 15;

    // The next answer is held back. The read times out, though the entry is marked both answered
    // and late.
    sim.answerLate(1);
    const qint64 start = clock.utcMilliseconds();
    Exchange e = writeAndRead(*first, statusRequest());
    EXPECT_EQ(e.status, HidReadStatus::Timeout);
    EXPECT_EQ(clock.utcMilliseconds(), start + 300);
    EXPECT_TRUE(lastOf(sim.history().entries()).late);
    EXPECT_TRUE(lastOf(sim.history().entries()).answered);

    // The link opens the device anew after a time-out: the late answer reaches the new handle first.
    first.reset();
    auto second = backend.open(SimulatedHidBackend::InstrumentPath);
    ASSERT_TRUE(second);
    // The misc request (15) gets the held status answer (5), and its own answer comes with the
    // next read. Every answer now arrives one read late.
    e = writeAndRead(*second, misc);
    EXPECT_EQ(e.status, HidReadStatus::Ok);
    EXPECT_EQ(e.answer[1], 5);
    e = writeAndRead(*second, statusRequest());
    EXPECT_EQ(e.answer[1], 15);
    // Two late answers in a row: each comes one read late, and the order is kept.
    sim.answerLate(2);
    // Sending 15, 5, 15 reads back 5, 15, 5. Each read takes the answer queued before it. A held
    // answer is always waiting, so no read times out and the clock stays at start + 300.
    const int codes[] = {15, 5, 15};
    std::vector<int> answered;
    for (int code : codes) {
        Report r {};
        r[1] = static_cast<unsigned char>(code);
        answered.push_back(writeAndRead(*second, r).answer[1]);
    }
    EXPECT_EQ(answered, (std::vector<int> {5, 15, 5}));
    EXPECT_EQ(clock.utcMilliseconds(), start + 300);

    // An unplug takes what was on its way with it.
    sim.answerLate(1);
    EXPECT_EQ(writeAndRead(*second, statusRequest()).answer[1], 15);
    // The status answer held by answerLate(1) is dropped by the unplug, so the new handle's first
    // read is its own misc answer.
    sim.unplug();
    sim.plugIn();
    auto third = backend.open(SimulatedHidBackend::InstrumentPath);
    ASSERT_TRUE(third);
    e = writeAndRead(*third, misc);
    EXPECT_EQ(e.status, HidReadStatus::Ok);
    EXPECT_EQ(e.answer[1], 15);
}

TEST_F(SimulatedHid, ADeviceTheUserMayNotOpenIsListedAndRefused)
{
    // Access denied still lists the device but refuses to open it. A successful open resets
    // lastOpenError to empty, and an unplugged device gives "No such device".
    sim.setAccessDenied(true);
    const auto devices = backend.enumerate();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(backend.open(devices[0].path));
    EXPECT_EQ(backend.lastOpenError(), "Permission denied");
    sim.setAccessDenied(false);
    EXPECT_TRUE(backend.open(devices[0].path));
    EXPECT_EQ(backend.lastOpenError(), "");
    sim.unplug();
    EXPECT_FALSE(backend.open(devices[0].path));
    EXPECT_EQ(backend.lastOpenError(), "No such device");
}

TEST_F(SimulatedHid, LinkFaults)
{
    auto device = backend.open(SimulatedHidBackend::InstrumentPath);
    ASSERT_TRUE(device);

    // Silent: the report goes out, nothing comes back, nothing is carried out.
    sim.setSilent(true);
    Report stop {};
    stop[1] = 19;
    Exchange e = writeAndRead(*device, stop);
    EXPECT_EQ(e.written, 65);
    EXPECT_EQ(e.status, HidReadStatus::Timeout);
    ASSERT_EQ(sim.history().entries().size(), 1u);
    EXPECT_FALSE(sim.history().entries().back().carriedOut);
    sim.setSilent(false);

    // One lost answer: carried out, not answered.
    sim.loseAnswers(1);
    e = writeAndRead(*device, stop);
    EXPECT_EQ(e.status, HidReadStatus::Timeout);
    EXPECT_TRUE(sim.history().entries().back().carriedOut);
    EXPECT_FALSE(sim.history().entries().back().answered);
    EXPECT_EQ(writeAndRead(*device, stop).status, HidReadStatus::Ok);

    // Write failures: one, then for as long as the knob is on; a failed write reaches nothing.
    const size_t before = sim.history().entries().size();
    sim.failWrites(1);
    EXPECT_EQ(writeAndRead(*device, statusRequest()).written, -1);
    EXPECT_EQ(writeAndRead(*device, statusRequest()).written, 65);
    sim.setWriteFailure(true);
    EXPECT_EQ(writeAndRead(*device, statusRequest()).written, -1);
    EXPECT_EQ(writeAndRead(*device, statusRequest()).written, -1);
    sim.setWriteFailure(false);
    EXPECT_EQ(sim.history().entries().size(), before + 1);
}

TEST_F(SimulatedHid, UnplugClosesEveryHandleAndReplugListsTheInstrumentAgain)
{
    auto device = backend.open(SimulatedHidBackend::InstrumentPath);
    ASSERT_TRUE(device);
    // After an unplug, enumeration is empty, and the open handle fails both its write (-1) and its
    // read (Error).
    sim.unplug();
    EXPECT_TRUE(backend.enumerate().empty());
    EXPECT_FALSE(backend.open(SimulatedHidBackend::InstrumentPath));
    Exchange e = writeAndRead(*device, statusRequest());
    EXPECT_EQ(e.written, -1);
    EXPECT_EQ(e.status, HidReadStatus::Error);

    sim.plugIn();
    ASSERT_EQ(backend.enumerate().size(), 1u);
    // Plugging back in does not revive a handle opened before the unplug; only a new open works.
    EXPECT_EQ(writeAndRead(*device, statusRequest()).written, -1); // the old handle stays dead
    auto reopened = backend.open(SimulatedHidBackend::InstrumentPath);
    ASSERT_TRUE(reopened);
    e = writeAndRead(*reopened, statusRequest());
    EXPECT_EQ(e.status, HidReadStatus::Ok);
    EXPECT_EQ(e.answer[1], 5);
}

TEST(SimulatedHidStandalone, OwnsItsInstrumentAndIsChosenByTheEnvironment)
{
    ManualClock clock;
    // The standalone backend creates its own instrument, reachable through instrument(), so its
    // history can be read without a separate simulator.
    auto backend = SimulatedHidBackend::createStandalone(clock);
    auto device = backend->open(backend->enumerate().at(0).path);
    ASSERT_TRUE(device);
    EXPECT_EQ(writeAndRead(*device, statusRequest()).status, HidReadStatus::Ok);
    EXPECT_EQ(backend->instrument().history().count(5), 1);

    // The backend is chosen only when VEXA_INSTRUMENT is "simulator". Any other value, or no
    // variable at all, gives false.
    ScopedEnvironment environment;
    environment.set("VEXA_INSTRUMENT", "simulator");
    EXPECT_TRUE(SimulatedHidBackend::requestedByEnvironment());
    environment.set("VEXA_INSTRUMENT", "hidapi");
    EXPECT_FALSE(SimulatedHidBackend::requestedByEnvironment());
    environment.unset("VEXA_INSTRUMENT");
    EXPECT_FALSE(SimulatedHidBackend::requestedByEnvironment());
}
