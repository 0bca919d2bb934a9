// The USB link to the instrument: finds it among the HID devices by vendor and product id and, every
// 50 ms while commands wait, writes the oldest one and hands the answer to its owner's dispatcher.
#pragma once

#include "instrument/CCommTimer.h"
#include "instrument/CommandQueue.h"
#include "platform/HidBackend.h"

#include <array>
#include <map>
#include <memory>

class CConfiguration;
class Clock;
class CLogFile;
class CQuellantAPIBase;
class Scheduler;

class CCommUSB {
public:
    static constexpr qint32 DefaultVendorID = 0x1209;
    static constexpr qint32 InstrumentProductID = 0x1000;
    // The most one try can hold the thread: the kernel gives up a write after its USB time-out of 5 s,
    // and the read after it waits its limit; twice that leaves room for a busy machine.
    static constexpr qint64 LongestTryMs = 2 * (5000 + 300);

    // Opens nothing and starts no timer; `scheduler` carries the two timers once the window exists, and
    // `clock` times the tries of an instrument that does not answer.
    CCommUSB(Scheduler* scheduler, const Clock* clock, CLogFile& log, const CConfiguration& configuration);
    // The window goes, and its timers with it; nothing is sent to the instrument.
    ~CCommUSB();
    CCommUSB(const CCommUSB&) = delete;
    CCommUSB& operator=(const CCommUSB&) = delete;

    // The HID devices the link searches; without a backend it never finds the instrument.
    void setHidBackend(HidBackend* backend) { hid = backend; }
    Scheduler* timerScheduler() const { return scheduler; }

    // Window creation: the timers get ids 1 and 2 with periods 50 and 300 ms and the exchanges start.
    // Returns 0.
    int OnCreate();
    // A timer message: the exchange timer runs the exchange task, the response timer the error handler.
    void OnTimer(int id);

    // Up while the device is open, and after one unanswered exchange while it waits for its next try;
    // down from the second unanswered exchange in a row until the instrument answers. So an instrument
    // that stays found but silent counts as lost, as an unplugged one does.
    bool IsConnected() const
    {
        return unanswered < UnansweredForLoss && (MyDeviceDetected || unanswered > 0);
    }
    // Searches for the device while the link is down, first dropping a queue of more than 10 commands.
    // Whoever asks (the exchange, the link check, the schematic through the pumps' position check):
    // while the exchanges go unanswered, the device is opened and tried at most once a second, and
    // after a try that waited W in its write and read, no sooner than 2W after it ended, so that the
    // waits take at most a third of the thread's time however long the device holds a call. Between
    // the tries the devices are only listed: an instrument no longer there is searched for at once.
    bool EnsureConnected();
    // Looks for the device with VendorID (the setting, read anew) and ProductID and opens it.
    bool FindTheHID();
    // The 50 ms task: at most one exchange, and nothing while one is still open.
    void USBCommunicationsTask();
    // Makes sure of the link, then writes the front command and reads one input report.
    void USBExchange();
    void WriteOutputReport();
    // True when a report was read and handed to the owner.
    bool ReadInputReport();
    void CloseHandles();
    // Link down and every queued command dropped.
    void closeConnection();
    // The owner has counted the link as lost for the commands that were dropped.
    void acknowledgeDroppedCommands() { commandsDropped = false; }
    // The response timer's message: the exchange took too long.
    void USBProcessCommunicationError();

    // What the link uses of the device's capabilities.
    struct Caps {
        int InputReportByteLength = 0;   // report id included
        int OutputReportByteLength = 0;
        quint16 UsagePage = 0;
        quint16 Usage = 0;
    };

    // hidraw has one descriptor for both directions (and the simulator one answer queue per handle), so
    // the three handles are one open device. CloseHandles drops DeviceHandle; the read of the same
    // exchange still has ReadHandle, and the next search releases all three before it opens anew.
    std::shared_ptr<HidDevice> DeviceHandle;
    Caps Capabilities;
    std::array<quint8, 256> inputBuffer {};   // the last input report read
    bool MyDeviceDetected = false;
    std::shared_ptr<HidDevice> ReadHandle;
    std::shared_ptr<HidDevice> WriteHandle;
    qint32 VendorID = DefaultVendorID;
    qint32 ProductID = InstrumentProductID;
    CCommTimer ExchangeTimer;
    CCommTimer ResponseTimer;
    ::CommandQueue CommandQueue;
    bool bNewConnection = false;       // set when the device is opened; read and cleared by the owner
    bool bWaitingForResponse = false;  // an exchange is in progress
    // A dropped queue held a command for the instrument to carry out, not only the poll's requests and
    // the display's text: whatever waits for that command's effect would wait for ever. Set until the
    // owner acknowledges it.
    bool commandsDropped = false;
    CQuellantAPIBase* owner = nullptr; // receives each input report

private:
    static constexpr int UnansweredForLoss = 2;
    // The least time from one search of a device that does not answer to the next.
    static constexpr qint64 TrySpacingMs = 1000;

    bool matches(const HidDeviceInfo& device) const;
    // The HID devices present with the instrument's ids (nothing is opened).
    std::vector<HidDeviceInfo> listedInstruments() const;
    // Logs why the instrument at `path` cannot be opened, once per path and reason.
    void reportUnopenable(const QString& path, const QString& error);
    void RegisterForDeviceNotifications();
    void GetDeviceCapabilities(const HidDeviceInfo& device);
    void PrepareForOverlappedTransfer();
    void dispatchInputReport();
    qint64 now() const;
    // After an exchange that started at `startMs` went unanswered: no search until the next try is due.
    void restAfterUnansweredTry(qint64 startMs);
    // An instrument that does not answer is not to be searched for yet.
    bool resting() const;
    // A line about searching, writing or reading: left out while the device leaves the exchanges
    // unanswered, where each try would only repeat the first one's lines.
    void logTry(const QString& line);
    // Empties the queue. The commands in it that something waits for (all but the poll's requests and
    // the display's colours and text) are logged, one hex line each after a line from `where`, and
    // raise commandsDropped.
    void dropQueue(const char* where);

    Scheduler* scheduler;
    const Clock* clock;
    CLogFile& log;
    const CConfiguration& configuration;
    HidBackend* hid = nullptr;
    // The reason last logged for each instrument node that could not be opened; forgotten once one opens.
    std::map<QString, QString> openProblems;
    // Exchanges in a row that got no answer (a failed write, a read that failed or timed out) from a
    // device that is still found.
    int unanswered = 0;
    // When the device was last searched for, and the span of the clock after an unanswered exchange in
    // which it is not searched for again. A clock set back before the span's start ends the rest.
    qint64 searchedAtMs = 0;
    qint64 restFromMs = 0;
    qint64 restUntilMs = 0;
};
