// The HPLC run signal the run engine asks for, taken from the HPLC synchronization.
#pragma once

#include "instrument/CHPLC.h"
#include "instrument/HplcRunSignal.h"

class HplcSignal final : public HplcRunSignal {
public:
    explicit HplcSignal(const CHPLC& hplc) : hplc(hplc) {}
    bool IsRun() const override { return hplc.IsRun(); }

private:
    const CHPLC& hplc;
};
