// Listing and opening the simulated HID devices.
#include "sim/SimulatedHidBackend.h"

#include "sim/SimulatedHidDevice.h"
#include "sim/SimulatedInstrument.h"

#include <QtGlobal>

SimulatedHidBackend::SimulatedHidBackend(SimulatedInstrument& instrument) : sim(instrument)
{
}

// owned is declared before sim, so it is already set when sim binds to *owned; reordering those
// members would bind the reference through an empty pointer.
SimulatedHidBackend::SimulatedHidBackend(std::unique_ptr<SimulatedInstrument> instrument)
    : owned(std::move(instrument)), sim(*owned)
{
}

SimulatedHidBackend::~SimulatedHidBackend() = default;

std::unique_ptr<SimulatedHidBackend> SimulatedHidBackend::createStandalone(const Clock& clock)
{
    // Built with new because the owning constructor is private, and std::make_unique cannot reach
    // it.
    return std::unique_ptr<SimulatedHidBackend>(new SimulatedHidBackend(std::make_unique<SimulatedInstrument>(clock)));
}

bool SimulatedHidBackend::requestedByEnvironment()
{
    return qEnvironmentVariable("VEXA_INSTRUMENT") == QLatin1String("simulator");
}

std::vector<HidDeviceInfo> SimulatedHidBackend::enumerate()
{
    std::vector<HidDeviceInfo> devices;
    // An unplugged instrument lists nothing, not even the wrong-product device.
    if (!sim.pluggedIn())
        return devices;
    HidDeviceInfo info;
    info.vendorId = sim.vendorId();
    info.usagePage = 0xFF00;
    info.usage = 0x01;
    info.inputReportLength = 65;
    info.outputReportLength = 65;
    info.manufacturer = QStringLiteral("Kelstrom Labs");
    // The wrong-product entry copies the instrument's vendor id, usage page, report lengths and
    // manufacturer, and it is listed before the instrument.
    if (sim.wrongProductDevicePresent()) {
        HidDeviceInfo wrong = info;
        wrong.path = WrongProductPath;
        wrong.productId = sim.wrongProductId();
        wrong.product = QStringLiteral("Service interface (simulated)");
        devices.push_back(wrong);
    }
    info.path = InstrumentPath;
    info.productId = SimulatedInstrument::InstrumentProductId;
    info.product = QStringLiteral("ZKV7100 (simulated)");
    info.serialNumber = QString::fromLatin1(sim.serial());
    devices.push_back(info);
    return devices;
}

std::unique_ptr<HidDevice> SimulatedHidBackend::open(const QString& path)
{
    // Cleared on every call, so lastOpenError describes only the latest failed open.
    openError.clear();
    if (!sim.pluggedIn()) {
        openError = QStringLiteral("No such device");
        return nullptr;
    }
    // The access denial applies only to the two simulated paths; any other path falls through to
    // No such device.
    if (sim.accessDeniedToDevice() && (path == InstrumentPath || path == WrongProductPath)) {
        openError = QStringLiteral("Permission denied");
        return nullptr;
    }
    if (path == InstrumentPath)
        return std::make_unique<SimulatedHidDevice>(sim, false);
    // The wrong-product path opens only while that device is switched on; otherwise it is reported
    // as absent.
    if (path == WrongProductPath && sim.wrongProductDevicePresent())
        return std::make_unique<SimulatedHidDevice>(sim, true);
    openError = QStringLiteral("No such device");
    return nullptr;
}
