// An open handle on a simulated HID device: writes hand the report to the simulated instrument, reads
// return its answer at once; a read with nothing to return waits out its limit (through the
// instrument's read-wait hook) and times out.
#pragma once

#include "platform/HidBackend.h"
#include "sim/SimReport.h"

#include <deque>

class SimulatedInstrument;

class SimulatedHidDevice : public HidDevice {
public:
    // `wrongProduct`: the handle is on the device with the wrong product id, which takes reports and
    // never answers.
    SimulatedHidDevice(SimulatedInstrument& instrument, bool wrongProduct);

    int write(const unsigned char* report, int length) override;
    HidReadStatus read(unsigned char* buffer, int length, int timeoutMs, int& received) override;

private:
    bool alive() const;

    SimulatedInstrument& instrument;
    bool wrongProduct;
    int generation;
    std::deque<SimReport::Bytes> pending;
};
