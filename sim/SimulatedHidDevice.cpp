// Handles on the simulated HID devices.
#include "sim/SimulatedHidDevice.h"

#include "sim/SimulatedInstrument.h"

#include <algorithm>
#include <cstring>

SimulatedHidDevice::SimulatedHidDevice(SimulatedInstrument& i, bool wrong)
    : instrument(i), wrongProduct(wrong), generation(i.plugGeneration())
{
}

bool SimulatedHidDevice::alive() const
{
    // A handle does not survive an unplug, even after the device is back.
    return instrument.pluggedIn() && instrument.plugGeneration() == generation;
}

int SimulatedHidDevice::write(const unsigned char* report, int length)
{
    if (!alive() || report == nullptr || length != SimReport::Length || instrument.takeWriteFailure())
        return -1;
    if (wrongProduct) {
        instrument.countWrongDeviceWrite();
        return length;
    }
    if (auto answer = instrument.exchange(SimReport::fromBuffer(report, length)))
        pending.push_back(*answer);
    return length;
}

HidReadStatus SimulatedHidDevice::read(unsigned char* buffer, int length, int timeoutMs, int& received)
{
    received = 0;
    if (!alive() || buffer == nullptr || length <= 0)
        return HidReadStatus::Error;
    // An answer that came late is ahead of those that followed it; the wrong-product device never
    // answers at all.
    std::optional<SimReport::Bytes> answer;
    if (!wrongProduct)
        answer = instrument.takeArrivedLateAnswer();
    if (!answer && !pending.empty()) {
        answer = pending.front();
        pending.pop_front();
    }
    instrument.readPassed();
    if (!answer) {
        // Nothing comes: the read waits out its limit, as on the wire.
        instrument.spendReadWait(timeoutMs);
        return HidReadStatus::Timeout;
    }
    received = std::min(length, SimReport::Length);
    std::memcpy(buffer, answer->data(), size_t(received));
    return HidReadStatus::Ok;
}
