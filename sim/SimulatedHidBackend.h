// The HID backend that lists and opens the simulated instrument (and, as a fault, a device with the
// wrong product id before it). `VEXA_INSTRUMENT=simulator` makes the program use it in place of hidapi.
#pragma once

#include "platform/Clock.h"
#include "platform/HidBackend.h"

#include <memory>

class SimulatedInstrument;

class SimulatedHidBackend : public HidBackend {
public:
    static inline const QString InstrumentPath = QStringLiteral("sim:instrument");
    static inline const QString WrongProductPath = QStringLiteral("sim:wrong-product");

    // A backend on an instrument the caller keeps (tests set its knobs).
    explicit SimulatedHidBackend(SimulatedInstrument& instrument);
    ~SimulatedHidBackend() override;

    // A backend that owns its own instrument on `clock`, for the program run without the instrument.
    static std::unique_ptr<SimulatedHidBackend> createStandalone(const Clock& clock);
    // True when the environment variable VEXA_INSTRUMENT is "simulator".
    static bool requestedByEnvironment();

    std::vector<HidDeviceInfo> enumerate() override;
    std::unique_ptr<HidDevice> open(const QString& path) override;
    QString lastOpenError() const override { return openError; }

    SimulatedInstrument& instrument() { return sim; }

private:
    SimulatedHidBackend(std::unique_ptr<SimulatedInstrument> owned);

    std::unique_ptr<SimulatedInstrument> owned;
    SimulatedInstrument& sim;
    QString openError;
};
