// The USB link: device search, the 50 ms exchange of one output and one input report, and the ways the
// link goes down.
#include "instrument/CCommUSB.h"

#include "instrument/CQuellantAPIBase.h"
#include "instrument/UsbCode.h"
#include "platform/Clock.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"

#include <QStringList>
#include <algorithm>

CCommUSB::CCommUSB(Scheduler* scheduler, const Clock* clock, CLogFile& log, const CConfiguration& configuration)
    : scheduler(scheduler), clock(clock), log(log), configuration(configuration)
{
}

CCommUSB::~CCommUSB()
{
    ExchangeTimer.Stop();
    ResponseTimer.Stop();
}

int CCommUSB::OnCreate()
{
    ExchangeTimer.id = 1;
    ExchangeTimer.period = 50;
    ExchangeTimer.owner = this;
    ResponseTimer.id = 2;
    ResponseTimer.period = 300;
    ResponseTimer.owner = this;
    ExchangeTimer.Start();
    return 0;
}

void CCommUSB::OnTimer(int id)
{
    if (id == ExchangeTimer.handle)
        USBCommunicationsTask();
    else if (id == ResponseTimer.handle)
        USBProcessCommunicationError();
}

bool CCommUSB::EnsureConnected()
{
    if (MyDeviceDetected)
        return true;
    // A device that leaves the exchanges unanswered would otherwise be opened again by every caller
    // that finds the link down (the exchanges, the tick's link check, the schematic's refresh twice a
    // second), and each opening would cost the next exchange its whole wait. The listing costs no
    // wait: one that is no longer listed is searched for at once, as an unplugged instrument is.
    if (resting() && !listedInstruments().empty())
        return false;
    // While the link is down the poll keeps queueing; a long queue is stale by the time the device
    // is back.
    if (CommandQueue.count() > 10)
        dropQueue("CCommUSB::EnsureConnected()");
    MyDeviceDetected = FindTheHID();
    return MyDeviceDetected;
}

bool CCommUSB::matches(const HidDeviceInfo& device) const
{
    // Exact comparison of the whole 32-bit setting: 0 is no wildcard, and a value wider than a USB id
    // matches nothing.
    return device.vendorId == quint32(VendorID) && device.productId == quint32(ProductID);
}

std::vector<HidDeviceInfo> CCommUSB::listedInstruments() const
{
    std::vector<HidDeviceInfo> devices = hid ? hid->enumerate() : std::vector<HidDeviceInfo> {};
    // The ids come with the listing, so a foreign device is never opened.
    std::erase_if(devices, [this](const HidDeviceInfo& d) { return !matches(d); });
    return devices;
}

bool CCommUSB::FindTheHID()
{
    DeviceHandle.reset();
    WriteHandle.reset();
    ReadHandle.reset();
    VendorID = qint32(configuration.VendorID);
    MyDeviceDetected = false;
    searchedAtMs = now();

    for (const HidDeviceInfo& device : listedInstruments()) {
        std::unique_ptr<HidDevice> opened = hid->open(device.path);
        // A node this user may not open (no udev rule, another seat's session) is no instrument to
        // talk to: counting it as found would have the link check answer true while nothing is
        // exchanged.
        if (!opened) {
            reportUnopenable(device.path, hid->lastOpenError());
            continue;
        }
        openProblems.clear();
        DeviceHandle = std::move(opened);
        MyDeviceDetected = true;
        // Opened again while it leaves the exchanges unanswered, it is only tried: it is a new
        // connection once it answers.
        if (unanswered == 0)
            bNewConnection = true;
        RegisterForDeviceNotifications();
        GetDeviceCapabilities(device);
        WriteHandle = DeviceHandle;
        PrepareForOverlappedTransfer();
        break;
    }
    if (MyDeviceDetected)
        logTry("CCommUSB::FindTheHID(): MyDeviceDetected=true");
    else
        unanswered = 0; // unplugged, or no longer to be opened: searched for as an instrument never found
    return MyDeviceDetected;
}

void CCommUSB::reportUnopenable(const QString& path, const QString& error)
{
    const QString reason = error.isEmpty() ? QStringLiteral("it cannot be opened") : error;
    // Searched once a second and at every exchange: the line comes again only when the reason changes.
    auto known = openProblems.find(path);
    if (known != openProblems.end() && known->second == reason)
        return;
    openProblems[path] = reason;
    log.Log(QString::asprintf("ERROR: CCommUSB::FindTheHID(): can't open the instrument at %s (%s); install the udev "
                              "rule resources/70-vexa-instrument.rules in /etc/udev/rules.d, then unplug the "
                              "instrument and plug it in again",
                              qUtf8Printable(path), qUtf8Printable(reason)));
}

void CCommUSB::RegisterForDeviceNotifications()
{
    // There are no device-arrival messages to register for here: the searches of the exchanges and of
    // the link check notice the instrument coming and going.
    logTry("CCommUSB::RegisterForDeviceNotifications()");
}

void CCommUSB::GetDeviceCapabilities(const HidDeviceInfo& device)
{
    logTry("CCommUSB::GetDeviceCapabilities()");
    Capabilities.InputReportByteLength = device.inputReportLength;
    Capabilities.OutputReportByteLength = device.outputReportLength;
    Capabilities.UsagePage = device.usagePage;
    Capabilities.Usage = device.usage;
    const int usage = Capabilities.UsagePage * 256 + Capabilities.Usage;
    const char* system = usage == 0x0102 ? "mouse" : usage == 0x0106 ? "keyboard" : nullptr;
    if (system)
        logTry(QString::asprintf("\n*************************\nThe device is a system %s . Windows 2000 and "
                                 "Windows XP don't allow applications to directly request Input reports "
                                 "from or write Output reports to these devices.\n"
                                 "*************************\n",
                                 system));
}

void CCommUSB::PrepareForOverlappedTransfer()
{
    logTry("CCommUSB::PrepareForOverlappedTransfer()");
    // A read here waits on the device itself with its time limit: there is no event to create.
    ReadHandle = DeviceHandle;
}

void CCommUSB::USBCommunicationsTask()
{
    try {
        if (!bWaitingForResponse && !CommandQueue.isEmpty()) {
            bWaitingForResponse = true;
            ResponseTimer.Start();
            USBExchange();
            ResponseTimer.Stop();
            bWaitingForResponse = false;
        } else if (bWaitingForResponse) {
            log.Log("WARNING: CCommUSB::USBCommunicationsTask(): bWaitingForResponse is TRUE, queue "
                    "processing skipped");
        }
    } catch (...) {
        // A response timer left running would close a later connection on its own.
        ResponseTimer.Stop();
        closeConnection();
    }
}

void CCommUSB::USBExchange()
{
    if (!EnsureConnected())
        return;
    // The search may just have dropped a stale queue: then there is nothing to write or to wait for.
    if (CommandQueue.isEmpty())
        return;
    const qint64 startMs = now();
    WriteOutputReport();
    if (ReadInputReport())
        return;
    restAfterUnansweredTry(startMs);
    if (++unanswered == UnansweredForLoss)
        log.Log("WARNING: CCommUSB: the instrument is found but does not answer; it is tried once a second, and "
                "nothing more is logged about it until it answers");
}

void CCommUSB::WriteOutputReport()
{
    bool written = false;
    if (WriteHandle) {
        const UsbReport& command = CommandQueue.front();
        // The queue holds 65-byte reports: a device that claims longer ones gets no more than that.
        const int length = std::clamp(Capabilities.OutputReportByteLength, 0, UsbReportLength);
        written = WriteHandle->write(command.data(), length) == length;
        if (unanswered == 0)
            log.LogHex(command.data(), "Out", 0);
    }
    if (written) {
        CommandQueue.removeFront();
        return;
    }
    // The command stays at the front and goes out again after the next successful search.
    CloseHandles();
    logTry("ERROR: Can't write Feature List Request to the Device!");
    MyDeviceDetected = false;
}

bool CCommUSB::ReadInputReport()
{
    // Cleared whole, so that nothing of an earlier report can be taken for this one.
    inputBuffer.fill(0);
    const int length = std::clamp(Capabilities.InputReportByteLength, 0, int(inputBuffer.size()));
    // Without a read handle (the device could not be opened) there is no read to wait for.
    HidReadStatus status = HidReadStatus::Error;
    int received = 0;
    if (ReadHandle)
        status = ReadHandle->read(inputBuffer.data(), length, ResponseTimer.period, received);

    if (status == HidReadStatus::Ok && received >= length) {
        dispatchInputReport();
        return true;
    }
    CloseHandles();
    if (status == HidReadStatus::Timeout) {
        // The command is off the queue already: it is not sent again.
        logTry("ERROR: CCommUSB::ReadInputReport(): Non Control Transfer: Can't read from device, timeout.");
    } else {
        // A failed or short read: whatever it left in the buffer is not a report.
        logTry("ERROR: CCommUSB::ReadInputReport(): Not Control Transfer: Undefined error, handles closed.");
    }
    MyDeviceDetected = false;
    return false;
}

qint64 CCommUSB::now() const
{
    return clock ? clock->utcMilliseconds() : 0;
}

void CCommUSB::restAfterUnansweredTry(qint64 startMs)
{
    const qint64 endMs = now();
    // What the write and the read held the thread for: a silent instrument costs the read's limit, one
    // that takes no reports the kernel's USB time-out of the write as well. The span is read on the
    // wall clock: a clock set back during the try counts as no wait, and one set forward (a time
    // service's step) as no more than a try can hold, so that the step does not rest the link for
    // twice its size, counted as connected all the while.
    const qint64 waitedMs = std::clamp<qint64>(endMs - startMs, 0, LongestTryMs);
    // The next search a second after the one that opened the device for this try (the first try of a
    // silence had none: a second after it started), and no sooner than twice the try's wait after it
    // ended, so that the waits take at most a third of the time from one try to the next.
    const qint64 fromMs = std::min(unanswered == 0 ? startMs : searchedAtMs, endMs);
    restFromMs = endMs;
    restUntilMs = std::max(endMs + 2 * waitedMs, fromMs + TrySpacingMs);
}

bool CCommUSB::resting() const
{
    if (unanswered == 0 || !clock)
        return false;
    const qint64 nowMs = now();
    return nowMs >= restFromMs && nowMs < restUntilMs;
}

void CCommUSB::dispatchInputReport()
{
    if (unanswered > 0) {
        log.Log(QString::asprintf("CCommUSB: the instrument answers again; exchanges it left unanswered: %d",
                                  unanswered));
        unanswered = 0;
        // It was opened only to be tried: now it is a new connection, whose identity the owner asks for.
        bNewConnection = true;
    }
    log.LogHex(inputBuffer.data(), "In", Capabilities.InputReportByteLength);
    // The dispatcher gets its own copy: a nested exchange may read into the buffer meanwhile.
    UsbReport report;
    std::copy_n(inputBuffer.begin(), UsbReportLength, report.begin());
    if (owner)
        owner->processUSBResponse(report);
}

void CCommUSB::CloseHandles()
{
    logTry("CCommUSB::CloseHandles()");
    MyDeviceDetected = false;
    DeviceHandle.reset();
}

void CCommUSB::logTry(const QString& line)
{
    if (unanswered == 0)
        log.Log(line);
}

void CCommUSB::closeConnection()
{
    log.Log("CCommUSB::closeConnection()");
    bWaitingForResponse = false;
    MyDeviceDetected = false;
    dropQueue("CCommUSB::closeConnection()");
}

namespace {
// Commands whose loss leaves nothing waiting: what the status poll asks for (the next poll asks again),
// and the instrument display's colours and text, which the next banner sets anew. While the link is
// down every tick's banner queues these two, so counting them would call each search that drops them
// a loss again.
bool nothingWaitsFor(const UsbReport& command)
{
    switch (command[1]) {
    case GET_STATUS:
    case GET_MISC_IO:
    case GET_FIRMWARE_VERSION:
    case GET_FACTORY_CONFIGURATION:
    case GET_USER_CONFIGURATION:
    case GET_HEATER_STATUS:
    case SET_STATUS_BAR_COLORS:
    case SET_STATUS_BAR_TEXT:
        return true;
    default:
        return false;
    }
}
} // namespace

void CCommUSB::dropQueue(const char* where)
{
    QStringList names;
    for (const UsbReport& command : CommandQueue) {
        if (!nothingWaitsFor(command))
            names << QString::fromLatin1(usbCodeName(command[1]));
    }
    if (!names.isEmpty()) {
        // Never sent later: an instrument found again must not move on its own.
        log.Log(QString::asprintf("ERROR: %s: %d waiting commands dropped, %d of them never carried out: %s", where,
                                  CommandQueue.count(), int(names.size()), qUtf8Printable(names.join(", "))));
        for (const UsbReport& command : CommandQueue) {
            if (!nothingWaitsFor(command))
                log.LogHex(command.data(), "Dropped", 0);
        }
        commandsDropped = true;
    }
    CommandQueue.clear();
}

void CCommUSB::USBProcessCommunicationError()
{
    log.Log("CCommUSB::USBProcessCommunicationError(): was called");
    closeConnection();
}
