// The USB link against a scripted HID backend: searches, the exchange, the queue rule and every way
// the link goes down. Nothing waits: the fake answers a time-out at once.
#include "FakeHidBackend.h"

#include "instrument/CCommUSB.h"
#include "instrument/CQuellantAPIBase.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

const QStringList SearchLines = {"CCommUSB::RegisterForDeviceNotifications()", "CCommUSB::GetDeviceCapabilities()",
                                 "CCommUSB::PrepareForOverlappedTransfer()",
                                 "CCommUSB::FindTheHID(): MyDeviceDetected=true"};
const QString Closed = "CCommUSB::CloseHandles()";
const QString WriteError = "ERROR: Can't write Feature List Request to the Device!";
const QString TimeoutLine =
    "ERROR: CCommUSB::ReadInputReport(): Non Control Transfer: Can't read from device, timeout.";
const QString UndefinedLine =
    "ERROR: CCommUSB::ReadInputReport(): Not Control Transfer: Undefined error, handles closed.";
const QString SilentLine = "WARNING: CCommUSB: the instrument is found but does not answer; it is tried once a "
                           "second, and nothing more is logged about it until it answers";

QString answersAgain(int unanswered)
{
    return QString("CCommUSB: the instrument answers again; exchanges it left unanswered: %1").arg(unanswered);
}

// The lines of a successful search followed by `rest`.
QStringList searchThen(const QStringList& rest)
{
    return SearchLines + rest;
}

UsbReport report(quint8 code, quint8 byte2 = 0)
{
    UsbReport r {};
    r[1] = code;
    r[2] = byte2;
    return r;
}

// Stands in for the model: records each report handed over, and can act or fail while it decodes.
struct RecordingOwner final : CQuellantAPIBase {
    void processUSBResponse(const UsbReport& r) override
    {
        dispatched.push_back(r);
        if (during) {
            auto once = std::move(during);
            during = nullptr;
            once();
        }
        if (fault)
            throw std::runtime_error("decoder fault");
    }
    std::vector<UsbReport> dispatched;
    std::function<void()> during;
    bool fault = false;
};

} // namespace

class LinkTest : public ::testing::Test {
protected:
    LinkTest()
    {
        link.owner = &owner;
        link.setHidBackend(&hid);
        link.OnCreate();
    }

    FakeDevice& instrument() { return hid.add(0x1209, 0x1000, "hid:instrument"); }
    // A fresh start for one case of a table: the link down without handles, no device listed (and,
    // once a device left unanswered is due to be tried again, a search that finds none, which forgets
    // unanswered exchanges), nothing logged or dispatched.
    void restart()
    {
        link.closeConnection();
        link.DeviceHandle.reset();
        link.WriteHandle.reset();
        link.ReadHandle.reset();
        hid.clear();
        env.scheduler.advance(1000);
        link.EnsureConnected();
        hid.enumerations = 0;
        owner.dispatched.clear();
        takeLines();
    }
    void queue(std::initializer_list<int> codes)
    {
        for (int code : codes)
            link.CommandQueue.append(report(quint8(code)));
    }
    // One 50 ms slice: the exchange timer fires once.
    void tick() { env.scheduler.advance(50); }
    // The 19 slices after an exchange `device` left unanswered, with the link check asking at every one
    // as well: within the second from that exchange's start, nobody opens it and nothing is logged.
    void restAfterTheTry(const FakeDevice& device)
    {
        const int opens = device.openCount;
        for (int slice = 1; slice < 20; ++slice) {
            tick();
            EXPECT_FALSE(link.EnsureConnected());
        }
        EXPECT_EQ(device.openCount, opens);
        EXPECT_TRUE(takeLines().isEmpty());
    }
    QStringList takeLines()
    {
        const QStringList lines = capture.lines.mid(taken);
        taken = int(capture.lines.size());
        return lines;
    }
    std::vector<int> queuedCodes() const
    {
        std::vector<int> codes;
        for (const UsbReport& c : link.CommandQueue)
            codes.push_back(c[1]);
        return codes;
    }

    TestEnvironment env;
    CLogFile log {env.services, configuration};
    CConfiguration configuration {env.services, log};
    LogCapture capture {log};
    FakeHidBackend hid;
    RecordingOwner owner;
    CCommUSB link {env.services.scheduler, env.services.clock, log, configuration};
    int taken = 0;
};

TEST_F(LinkTest, AnInstrumentPluggedInIsFoundByTheNextExchangeAndItsFrontCommandAnswered)
{
    FakeDevice& device = instrument();
    device.present = false;
    queue({5, 15});

    // Not there: the search logs nothing and keeps the queue.
    tick();
    EXPECT_TRUE(takeLines().isEmpty());
    EXPECT_EQ(hid.enumerations, 1);
    EXPECT_EQ(queuedCodes(), (std::vector<int> {5, 15}));
    EXPECT_FALSE(link.IsConnected());

    device.present = true;
    bool waitingWhileDecoding = false;
    owner.during = [&] { waitingWhileDecoding = link.bWaitingForResponse; };
    tick();
    QStringList expected = SearchLines;
    expected << "Out: 00 05" << "In: 00 05 01";
    EXPECT_EQ(takeLines(), expected);
    EXPECT_TRUE(link.IsConnected());
    EXPECT_TRUE(link.bNewConnection);
    ASSERT_EQ(device.written.size(), 1u);
    EXPECT_EQ(device.written[0], report(5));
    ASSERT_EQ(owner.dispatched.size(), 1u);
    EXPECT_EQ(owner.dispatched[0], report(5, 1));
    // The answer is decoded inside the exchange; the task clears the flag only afterwards, whatever
    // the decoder did with it.
    EXPECT_TRUE(waitingWhileDecoding);
    EXPECT_FALSE(link.bWaitingForResponse);
    EXPECT_EQ(queuedCodes(), (std::vector<int> {15}));
    EXPECT_TRUE(env.scheduler.isTimerActive(&link, 1));
    EXPECT_FALSE(env.scheduler.isTimerActive(&link, 2));

    // Up: the next exchange writes at once, on the same handle.
    tick();
    EXPECT_EQ(takeLines(), (QStringList {"Out: 00 0F", "In: 00 0F 01"}));
    EXPECT_EQ(device.openCount, 1);
    EXPECT_EQ(hid.enumerations, 2);

    // Nothing queued: no exchange, no search.
    tick();
    tick();
    EXPECT_TRUE(takeLines().isEmpty());
    EXPECT_EQ(hid.enumerations, 2);
}

TEST_F(LinkTest, TheLinkCheckSearchesWhenNoCommandWaits)
{
    instrument();
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(hid.enumerations, 0);

    EXPECT_TRUE(link.EnsureConnected());
    EXPECT_EQ(takeLines(), SearchLines);
    EXPECT_TRUE(link.bNewConnection);
    // Up: no second search.
    EXPECT_TRUE(link.EnsureConnected());
    EXPECT_EQ(hid.enumerations, 1);
    EXPECT_TRUE(takeLines().isEmpty());
}

TEST_F(LinkTest, OnlyADeviceWithBothIdsIsOpened)
{
    struct Listed { quint32 vendor; quint32 product; const char* path; };
    struct Case {
        const char* name;
        std::vector<Listed> devices;
        const char* found; // null: nothing found
    };
    const Case cases[] = {
        {"a wrong product id before the instrument", {{0x1209, 0x1001, "a"}, {0x1209, 0x1000, "b"}}, "b"},
        {"another vendor's device with the product id", {{0x04D8, 0x1000, "a"}, {0x1209, 0x1000, "b"}}, "b"},
        {"a wrong product id alone", {{0x1209, 0x1001, "a"}}, nullptr},
        {"two instruments", {{0x1209, 0x1000, "a"}, {0x1209, 0x1000, "b"}}, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        std::vector<FakeDevice*> devices;
        for (const Listed& d : c.devices)
            devices.push_back(&hid.add(d.vendor, d.product, d.path));

        queue({5});
        tick();
        EXPECT_EQ(link.IsConnected(), c.found != nullptr);
        EXPECT_EQ(takeLines().count(SearchLines.last()), c.found ? 1 : 0);
        for (FakeDevice* d : devices) {
            const bool chosen = c.found && d->info.path == c.found;
            EXPECT_EQ(d->openCount, chosen ? 1 : 0) << d->info.path.toStdString();
            EXPECT_EQ(d->written.size(), chosen ? 1u : 0u) << d->info.path.toStdString();
        }
    }
}

TEST_F(LinkTest, TheVendorIdSettingIsReadAtEverySearchAndComparedWhole)
{
    hid.add(0x04D8, 0x1000, "hid:other-vendor");
    struct Case { quint32 setting; bool found; };
    // 0 is no wildcard; a value wider than 16 bits matches no USB id.
    const Case cases[] = {{0x1209, false}, {0, false}, {0x104D8, false}, {0x04D8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        configuration.VendorID = c.setting;
        link.MyDeviceDetected = false;
        EXPECT_EQ(link.EnsureConnected(), c.found);
        EXPECT_EQ(link.VendorID, qint32(c.setting));
    }
}

TEST_F(LinkTest, ASearchDropsMoreThanTenWaitingCommandsAndKeepsTen)
{
    FakeDevice& device = instrument();
    device.present = false;
    struct Case { int queued; int kept; };
    const Case cases[] = {{1, 1}, {10, 10}, {11, 0}, {40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queued);
        link.CommandQueue.clear();
        for (int i = 0; i < c.queued; ++i)
            queue({5});
        tick();
        EXPECT_EQ(link.CommandQueue.count(), c.kept);
    }

    // The same with the instrument back: the stale queue goes, the link comes up, nothing is written.
    device.present = true;
    link.CommandQueue.clear();
    for (int i = 0; i < 11; ++i)
        queue({5});
    tick();
    EXPECT_TRUE(link.IsConnected());
    EXPECT_TRUE(link.CommandQueue.isEmpty());
    EXPECT_TRUE(device.written.empty());
    EXPECT_TRUE(device.readLengths.empty());
    EXPECT_EQ(takeLines(), SearchLines);
}

TEST_F(LinkTest, AFailedWriteKeepsTheCommandAtTheFront)
{
    struct Case {
        const char* name;
        std::function<void(FakeDevice&)> fault;
        QStringList lines; // after the search lines
    };
    const Case cases[] = {
        // The read of the same exchange still runs: nothing went out, so nothing answers.
        {"the write is refused", [](FakeDevice& d) { d.writeFailures = 1; },
         {"Out: 00 05", Closed, WriteError, Closed, TimeoutLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        FakeDevice& device = instrument();
        c.fault(device);
        queue({5, 15});

        tick();
        EXPECT_EQ(takeLines(), SearchLines + c.lines);
        EXPECT_FALSE(link.MyDeviceDetected);
        EXPECT_TRUE(link.IsConnected()) << "lost at one unanswered exchange";
        EXPECT_EQ(queuedCodes(), (std::vector<int> {5, 15}));
        EXPECT_TRUE(owner.dispatched.empty());

        // A second on, the next exchange searches again; the device takes reports again, the kept
        // command is the next one written, and its answer says that the one before had none.
        restAfterTheTry(device);
        tick();
        EXPECT_EQ(takeLines(), (QStringList {answersAgain(1), "In: 00 05 01"}));
        EXPECT_EQ(queuedCodes(), (std::vector<int> {15}));
        ASSERT_EQ(owner.dispatched.size(), 1u);
        EXPECT_EQ(owner.dispatched[0], report(5, 1));
    }
}

TEST_F(LinkTest, ANodeThatCannotBeOpenedIsNoInstrumentAndIsReportedOncePerReason)
{
    const QString advice = "; install the udev rule resources/70-vexa-instrument.rules in /etc/udev/rules.d, then "
                           "unplug the instrument and plug it in again";
    auto problem = [&](const char* path, const char* reason) {
        return QString("ERROR: CCommUSB::FindTheHID(): can't open the instrument at %1 (%2)").arg(path, reason) + advice;
    };
    FakeDevice& locked = hid.add(0x1209, 0x1000, "/dev/hidraw3");
    locked.opens = false;
    queue({5, 15});

    // Listed, refused: not found, nothing written, the queue kept, one line that says what to do.
    tick();
    EXPECT_EQ(takeLines(), QStringList {problem("/dev/hidraw3", "Permission denied")});
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(link.bNewConnection);
    EXPECT_EQ(queuedCodes(), (std::vector<int> {5, 15}));
    // The link check and the exchanges keep searching, and say nothing more while the reason stays.
    for (int i = 0; i < 40; ++i) {
        EXPECT_FALSE(link.EnsureConnected());
        tick();
    }
    EXPECT_TRUE(takeLines().isEmpty());
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(locked.written.empty());

    // Another reason is told once; an instrument listed after the refused one is found and used.
    locked.openError = "Device or resource busy";
    tick();
    tick();
    EXPECT_EQ(takeLines(), QStringList {problem("/dev/hidraw3", "Device or resource busy")});
    FakeDevice& open = hid.add(0x1209, 0x1000, "/dev/hidraw4");
    tick();
    EXPECT_EQ(takeLines(), searchThen({"Out: 00 05", "In: 00 05 01"}));
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(open.written.size(), 1u);

    // Once an instrument opened, a refusal is news again.
    restart();
    FakeDevice& again = hid.add(0x1209, 0x1000, "/dev/hidraw3");
    again.opens = false;
    again.openError = "";
    EXPECT_FALSE(link.EnsureConnected());
    EXPECT_EQ(takeLines(), QStringList {problem("/dev/hidraw3", "it cannot be opened")});
}

TEST_F(LinkTest, AReadTimeOutLosesTheWrittenCommandAndTakesTheLinkDown)
{
    FakeDevice& device = instrument();
    device.reads.push_back({HidReadStatus::Timeout});
    queue({5, 15});

    tick();
    EXPECT_EQ(takeLines(), searchThen({"Out: 00 05", Closed, TimeoutLine}));
    EXPECT_FALSE(link.MyDeviceDetected);
    EXPECT_EQ(queuedCodes(), (std::vector<int> {15}));
    EXPECT_TRUE(owner.dispatched.empty());

    // A second on, the next exchange searches again and goes on with the next command; the lost one is
    // not resent.
    restAfterTheTry(device);
    tick();
    EXPECT_EQ(takeLines(), (QStringList {answersAgain(1), "In: 00 0F 01"}));
    ASSERT_EQ(device.written.size(), 2u);
    EXPECT_EQ(device.written[1], report(15));
    EXPECT_EQ(device.openCount, 2);
}

// A device that stays listed but fails every write, or never answers: the first exchange logs its
// lines, then it is opened again once a second, however often the link is asked for (here by the
// exchanges and at every slice by the link check), quietly and with no new connection for the poll;
// the second unanswered exchange takes the link down for good and is logged once. The answer that ends
// it says how many went unanswered, and only then is it a new connection.
TEST_F(LinkTest, ADeviceFoundButSilentIsTriedOnceASecondAndLostAtTheSecondUnansweredExchange)
{
    struct Case {
        const char* name;
        std::function<void(FakeDevice&, bool)> fault;
        QStringList firstLines; // of the first exchange, after the search lines
    };
    const Case cases[] = {
        {"every write refused", [](FakeDevice& d, bool on) { d.writeFailures = on ? 1000 : 0; },
         {"Out: 00 05", Closed, WriteError, Closed, TimeoutLine}},
        {"no answer",
         [](FakeDevice& d, bool on) {
             d.reads.assign(on ? 1000 : 0, FakeRead {HidReadStatus::Timeout});
         },
         {"Out: 00 05", Closed, TimeoutLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        FakeDevice& device = instrument();
        c.fault(device, true);
        queue({5, 15});

        // Ten seconds with the poll's two requests every 500 ms. The device counts as up only until its
        // second unanswered exchange.
        std::vector<int> openedAt; // slices
        std::vector<bool> upAfterEachSecond;
        for (int slice = 1; slice <= 200; ++slice) {
            const int opens = device.openCount;
            tick();
            link.EnsureConnected();
            if (device.openCount != opens)
                openedAt.push_back(slice);
            if (slice % 10 == 0)
                queue({5, 15});
            if (slice % 20 == 0)
                upAfterEachSecond.push_back(link.IsConnected());
        }
        std::vector<bool> expected(10, false);
        expected[0] = true;
        EXPECT_EQ(upAfterEachSecond, expected);
        EXPECT_EQ(takeLines(), SearchLines + c.firstLines + QStringList {SilentLine});
        // The first exchange's open, then one open a second, each tried by the exchange that made it.
        EXPECT_EQ(openedAt, (std::vector<int> {1, 21, 41, 61, 81, 101, 121, 141, 161, 181}));
        EXPECT_EQ(device.writeLengths.size(), 10u);
        EXPECT_LE(link.CommandQueue.count(), 12);
        EXPECT_TRUE(owner.dispatched.empty());

        // It answers the exchange of the next search, which says how many went unanswered.
        link.bNewConnection = false;
        c.fault(device, false);
        tick();
        EXPECT_TRUE(link.IsConnected());
        const QStringList back = takeLines();
        ASSERT_FALSE(back.isEmpty());
        EXPECT_EQ(back.first(), answersAgain(10));
        EXPECT_EQ(back.filter("CCommUSB").size(), 1) << back.join("\n").toStdString();
        EXPECT_TRUE(link.bNewConnection);
        ASSERT_EQ(owner.dispatched.size(), 1u);
    }
}

// A device that went silent and is then no longer listed (unplugged) is searched for again at every
// exchange, as one never found, without waiting for its next try, and found again as a new connection
// with the search's lines: whether it had left one exchange unanswered or had been lost.
TEST_F(LinkTest, ASilentDeviceNoLongerFoundIsSearchedForAtEveryExchangeAgain)
{
    for (int unanswered : {1, 2}) {
        SCOPED_TRACE(unanswered);
        restart();
        FakeDevice& device = instrument();
        device.writeFailures = 1000;
        queue({5, 15});
        for (int slice = 0; slice < 40 && device.writeLengths.size() < size_t(unanswered); ++slice)
            tick();
        EXPECT_EQ(device.writeLengths.size(), size_t(unanswered));
        takeLines();

        device.present = false;
        EXPECT_FALSE(link.EnsureConnected());
        const int searches = hid.enumerations;
        tick();
        tick();
        EXPECT_EQ(hid.enumerations, searches + 2);
        EXPECT_TRUE(takeLines().isEmpty());

        // Plugged in again, it is found by the next exchange as a new connection, with the search's lines.
        device.present = true;
        device.writeFailures = 0;
        link.bNewConnection = false;
        tick();
        EXPECT_EQ(takeLines(), searchThen({"Out: 00 05", "In: 00 05 01"}));
        EXPECT_TRUE(link.bNewConnection);
        EXPECT_TRUE(link.IsConnected());
    }
}

// The wall clock is the operator's and the time service's: set back or forward while the link rests
// after an unanswered exchange, it never holds the next try off for longer than the rest was to last.
TEST_F(LinkTest, AClockSetBackOrForwardDuringTheRestDoesNotHoldTheNextTryOff)
{
    struct Case {
        const char* what;
        qint64 moveMs;
        bool tried;
    };
    const Case cases[] = {
        {"half a second on", 500, false},
        {"a second on", 1000, true},
        {"set forward an hour", 3600 * 1000, true},
        {"set back an hour", -3600 * 1000, true},
        {"set back a millisecond", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        FakeDevice& device = instrument();
        device.writeFailures = 1000;
        queue({5, 15});
        tick();
        ASSERT_EQ(device.writeLengths.size(), 1u);
        const int opens = device.openCount;

        env.clock.advanceMilliseconds(c.moveMs);
        EXPECT_EQ(link.EnsureConnected(), c.tried);
        EXPECT_EQ(device.openCount, opens + (c.tried ? 1 : 0));
        // The scheduler's timers keep their times: the clock goes back where it was.
        env.clock.advanceMilliseconds(-c.moveMs);
    }
}

TEST_F(LinkTest, AFailedOrShortReadDispatchesNothing)
{
    // A first answer that fills the whole report, so that a leftover of it would show.
    UsbReport full = report(5);
    std::fill(full.begin() + 2, full.end(), quint8(0x5A));
    UsbReport heater = report(10, 1);
    heater[3] = 1;

    struct Case { const char* name; FakeRead read; int leftBytes; };
    const Case cases[] = {
        {"read error", {HidReadStatus::Error, heater, 65}, 0},
        {"short read", {HidReadStatus::Ok, heater, 20}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        FakeDevice& device = instrument();
        device.reads = {{HidReadStatus::Ok, full, 65}, c.read};
        queue({5, 10});

        tick();
        ASSERT_EQ(owner.dispatched.size(), 1u);
        takeLines();
        tick();
        EXPECT_EQ(takeLines(), (QStringList {"Out: 00 0A", Closed, UndefinedLine}));
        EXPECT_EQ(owner.dispatched.size(), 1u);
        EXPECT_FALSE(link.MyDeviceDetected);
        // Nothing of the first answer is left in the buffer.
        for (int i = 0; i < int(link.inputBuffer.size()); ++i)
            ASSERT_EQ(link.inputBuffer[i], i < c.leftBytes ? heater[i] : 0) << "byte " << i;
    }
}

TEST_F(LinkTest, AFailureWhileDecodingEndsInCloseConnection)
{
    instrument();
    owner.fault = true;
    queue({5, 15, 19});

    tick();
    // The STOP among the dropped commands never went out: the owner is told to count the link lost.
    EXPECT_EQ(takeLines(), searchThen({"Out: 00 05", "In: 00 05 01", "CCommUSB::closeConnection()",
                                       "ERROR: CCommUSB::closeConnection(): 2 waiting commands dropped, 1 of them "
                                       "never carried out: PUMP_STOP",
                                       "Dropped: 00 13"}));
    EXPECT_TRUE(link.commandsDropped);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(link.CommandQueue.isEmpty());
    EXPECT_FALSE(link.bWaitingForResponse);
    // The response timer does not outlive the failed exchange to close a later connection.
    EXPECT_FALSE(env.scheduler.isTimerActive(&link, 2));
    EXPECT_TRUE(env.scheduler.isTimerActive(&link, 1));

    owner.fault = false;
    queue({15});
    env.scheduler.advance(1000);
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(takeLines(), searchThen({"Out: 00 0F", "In: 00 0F 01"}));
}

TEST_F(LinkTest, TimerMessagesHandledDuringAnExchange)
{
    instrument();
    queue({5, 15});
    // The decoder runs a nested message loop for 300 ms (as a modal box would): the exchange timer
    // finds the exchange still open, and the response timer's message closes the connection.
    owner.during = [&] { env.scheduler.advance(300); };

    tick();
    const QString skipped = "WARNING: CCommUSB::USBCommunicationsTask(): bWaitingForResponse is TRUE, queue "
                            "processing skipped";
    QStringList expected = searchThen({"Out: 00 05", "In: 00 05 01"});
    for (int ms = 100; ms <= 350; ms += 50)
        expected << skipped;
    expected << "CCommUSB::USBProcessCommunicationError(): was called" << "CCommUSB::closeConnection()";
    EXPECT_EQ(takeLines(), expected);
    EXPECT_TRUE(link.CommandQueue.isEmpty());
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(link.bWaitingForResponse);
    EXPECT_FALSE(env.scheduler.isTimerActive(&link, 2));

    // A response-timer message that arrives after its exchange has ended is ignored.
    link.OnTimer(2);
    EXPECT_TRUE(takeLines().isEmpty());
}

TEST_F(LinkTest, SystemMouseAndKeyboardAreNamedInTheLog)
{
    const QString stars = "*************************";
    const QString rest = " . Windows 2000 and Windows XP don't allow applications to directly request Input "
                         "reports from or write Output reports to these devices. ";
    struct Case { quint16 page; quint16 usage; const char* system; };
    const Case cases[] = {{0x01, 0x02, "mouse"}, {0x01, 0x06, "keyboard"}, {0xFF00, 0x01, nullptr}, {0x01, 0x05, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage);
        restart();
        FakeDevice& device = instrument();
        device.info.usagePage = c.page;
        device.info.usage = c.usage;

        EXPECT_TRUE(link.EnsureConnected());
        QStringList expected = SearchLines;
        if (c.system)
            expected.insert(2, " " + stars + " The device is a system " + c.system + rest + stars + " ");
        EXPECT_EQ(takeLines(), expected);
    }
}

TEST_F(LinkTest, ReportLengthsStayWithinTheQueueAndTheBuffer)
{
    struct Case { int output; int input; int written; int read; };
    const Case cases[] = {{65, 65, 65, 65}, {80, 300, 65, 256}, {9, 9, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        restart();
        FakeDevice& device = instrument();
        device.info.outputReportLength = c.output;
        device.info.inputReportLength = c.input;
        queue({5});
        tick();
        EXPECT_EQ(device.writeLengths, (std::vector<int> {c.written}));
        EXPECT_EQ(device.readLengths, (std::vector<int> {c.read}));
    }
}

TEST_F(LinkTest, TheWindowOwnsTwoTimersOnTheScheduler)
{
    const int before = env.scheduler.activeTimerCount();
    {
        CCommUSB other {env.services.scheduler, env.services.clock, log, configuration};
        EXPECT_EQ(env.scheduler.activeTimerCount(), before);  // no window yet
        other.OnCreate();
        EXPECT_TRUE(env.scheduler.isTimerActive(&other, 1));
        EXPECT_EQ(other.ExchangeTimer.handle, 1);
        EXPECT_TRUE(other.ExchangeTimer.running);
        EXPECT_EQ(other.ResponseTimer.id, 2);
        EXPECT_EQ(other.ResponseTimer.period, 300);
        EXPECT_FALSE(other.ResponseTimer.running);
    }
    EXPECT_EQ(env.scheduler.activeTimerCount(), before);

    // Without a scheduler a timer does not start.
    CCommUSB unscheduled {nullptr, env.services.clock, log, configuration};
    unscheduled.OnCreate();
    EXPECT_EQ(unscheduled.ExchangeTimer.handle, 0);
    EXPECT_FALSE(unscheduled.ExchangeTimer.running);

    // The first exchange comes one period after the window was created.
    instrument();
    queue({5});
    env.scheduler.advance(10);  // the fixture's window was created at time 0
    EXPECT_EQ(link.CommandQueue.count(), 1);
    env.scheduler.advance(40);
    EXPECT_TRUE(link.CommandQueue.isEmpty());
}
