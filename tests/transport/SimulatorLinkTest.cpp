// The link end to end in virtual time: the model, its USB link and the simulated instrument behind the
// HID backend interface, polled as the run engine will poll it.
#include "support/InstrumentRig.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Found = "CCommUSB::FindTheHID(): MyDeviceDetected=true";
const QStringList SearchLines = {"CCommUSB::RegisterForDeviceNotifications()", "CCommUSB::GetDeviceCapabilities()",
                                 "CCommUSB::PrepareForOverlappedTransfer()", Found};
const QString TimeoutLine =
    "ERROR: CCommUSB::ReadInputReport(): Non Control Transfer: Can't read from device, timeout.";
const QString UndefinedLine =
    "ERROR: CCommUSB::ReadInputReport(): Not Control Transfer: Undefined error, handles closed.";

// Whether `lines` holds `run` as consecutive lines.
bool holdsRun(const QStringList& lines, const QStringList& run)
{
    for (qsizetype i = 0; i + run.size() <= lines.size(); ++i)
        if (lines.mid(i, run.size()) == run)
            return true;
    return false;
}

} // namespace

TEST(SimulatorLink, ComesUpFillsTheModelAndCommunicates)
{
    InstrumentRig rig;
    EXPECT_FALSE(rig.model.link.IsConnected());
    ASSERT_TRUE(rig.connect());

    const QStringList lines = rig.takeLines();
    // The first poll finds the link down; its first exchange searches, then writes the status request.
    EXPECT_TRUE(holdsRun(lines, {"Enqueued command CQuellantAPI::sendGetStatus",
                                 "Enqueued command CQuellantAPI::sendGetMiscIO", SearchLines[0], SearchLines[1],
                                 SearchLines[2], Found, "Out: 00 05"}));
    // The poll after the new connection asks for seven.
    EXPECT_TRUE(holdsRun(lines, {"Enqueued command CQuellantAPI::sendGetStatus",
                                 "Enqueued command CQuellantAPI::sendGetMiscIO", "Enqueued command GetFirmwareVersion",
                                 "Enqueued command CQuellantAPI::sendGetFactoryConfigurationRequest",
                                 "Enqueued command CQuellantAPI::sendGetReactorStatus",
                                 "Enqueued command CQuellantAPI::sendGetColumnStatus",
                                 "Enqueued command CQuellantAPI::GetUserConfiguration"}));
    EXPECT_EQ(lines.count(Found), 1);
    EXPECT_TRUE(lines.contains("Firmware Version reported: 3.12"));

    EXPECT_EQ(rig.model.SerialNumber, "SIM7100-0001");
    EXPECT_EQ(rig.model.DeviceLabel, "SIMULATOR");
    EXPECT_EQ(rig.model.FirmwareVersion, (std::array<quint8, 2> {3, 12}));
    EXPECT_NEAR(rig.model.column.Temperature, 22.0f, 1.0f);
    EXPECT_NEAR(rig.model.reactor.Temperature, 22.0f, 1.0f);
    EXPECT_TRUE(rig.model.checkConnection());
    EXPECT_FALSE(rig.model.link.bWaitingForResponse);
    // The sim saw the status requests the link wrote, one per exchange.
    EXPECT_GE(rig.instrument.history().count(5), 4);
}

TEST(SimulatorLink, UnplugTakesTheLinkDownAndReplugBringsItBack)
{
    InstrumentRig rig;
    ASSERT_TRUE(rig.connect());
    rig.takeLines();

    rig.instrument.unplug();
    ASSERT_TRUE(rig.advanceUntil([&] { return !rig.model.link.IsConnected(); }, 2000));
    // The dead handle fails the write and the read of the same exchange; the command stays queued.
    const QStringList down = rig.takeLines();
    EXPECT_TRUE(holdsRun(down, {"CCommUSB::CloseHandles()", "ERROR: Can't write Feature List Request to the Device!",
                                "CCommUSB::CloseHandles()", UndefinedLine}));
    EXPECT_FALSE(rig.model.link.CommandQueue.isEmpty());
    // The supervision tick's link check sees it and the model stops communicating.
    EXPECT_FALSE(rig.model.checkConnection());
    EXPECT_FALSE(rig.model.bCommunicating());

    // Unplugged, the poll keeps queueing and the searches keep the queue short.
    int longest = 0;
    for (int slice = 0; slice < 200; ++slice) {
        rig.advance(InstrumentRig::SliceMs);
        longest = std::max(longest, rig.model.link.CommandQueue.count());
    }
    EXPECT_LE(longest, 12);
    EXPECT_GT(longest, 10);
    EXPECT_FALSE(rig.takeLines().contains(Found));

    rig.instrument.plugIn();
    ASSERT_TRUE(rig.connect());
    // The poll after the search asks for the new connection's identity; the queue kept through the
    // search may have made the model communicate before it.
    rig.advance(InstrumentRig::PollPeriodMs);
    const QStringList back = rig.takeLines();
    EXPECT_TRUE(holdsRun(back, SearchLines));
    EXPECT_TRUE(back.contains("Enqueued command GetFirmwareVersion"));
}

TEST(SimulatorLink, ASilentInstrumentTimesOutAndIsTriedAgainOnceASecondQuietly)
{
    InstrumentRig rig;
    ASSERT_TRUE(rig.connect());
    rig.stopPolling();
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.model.link.CommandQueue.isEmpty(); }, 2000));

    rig.instrument.setSilent(true);
    rig.model.pollInstrument();
    rig.takeLines();
    ASSERT_EQ(rig.model.link.CommandQueue.count(), 2);

    // The first exchange still has the device open: it writes, waits and times out. The device is
    // closed; the link is not lost yet.
    rig.advance(InstrumentRig::SliceMs);
    EXPECT_EQ(rig.takeLines(), (QStringList {"Out: 00 05", "CCommUSB::CloseHandles()", TimeoutLine}));
    EXPECT_FALSE(rig.model.link.MyDeviceDetected);
    EXPECT_TRUE(rig.model.link.IsConnected());
    EXPECT_EQ(rig.model.link.CommandQueue.count(), 1);

    // Nobody opens it again until a second after that exchange began; then it is opened, and the next
    // exchange uses up the next command with nothing logged but that the instrument does not answer,
    // and no new connection.
    rig.model.link.bNewConnection = false;
    rig.advance(InstrumentRig::SliceMs);
    EXPECT_EQ(rig.model.link.CommandQueue.count(), 1);
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.model.link.CommandQueue.isEmpty(); }, 1100));
    EXPECT_EQ(rig.takeLines(), (QStringList {"WARNING: CCommUSB: the instrument is found but does not answer; it "
                                             "is tried once a second, and nothing more is logged about it until it "
                                             "answers"}));
    EXPECT_FALSE(rig.model.link.bNewConnection);
    EXPECT_FALSE(rig.model.link.IsConnected());
    EXPECT_FALSE(rig.model.checkConnection());
    EXPECT_FALSE(rig.model.link.bWaitingForResponse);

    // Answering again, the instrument is back at the next poll, as a new connection.
    rig.instrument.setSilent(false);
    rig.startPolling();
    EXPECT_TRUE(rig.connect());
    const QStringList back = rig.takeLines();
    EXPECT_EQ(back.filter("answers again"),
              QStringList {"CCommUSB: the instrument answers again; exchanges it left unanswered: 2"});
    EXPECT_TRUE(back.contains("Enqueued command GetFirmwareVersion"));
}

// A silent instrument holds the thread in a read for one read limit a second, not for every exchange:
// over a minute with the poll going on, the reads wait 300 ms after each of the link check's searches.
TEST(SimulatorLink, ASilentInstrumentCostsOneReadLimitASecond)
{
    InstrumentRig rig;
    qint64 waited = 0;
    rig.instrument.setReadWait([&](int ms) {
        waited += ms;
        rig.env.clock.advanceMilliseconds(ms);
    });
    ASSERT_TRUE(rig.connect());
    rig.instrument.setSilent(true);
    rig.takeLines();

    rig.advance(60000);
    EXPECT_GE(waited, 58 * 300);
    EXPECT_LE(waited, 61 * 300);
    const QStringList lines = rig.takeLines();
    EXPECT_EQ(lines.count(TimeoutLine), 1);
    EXPECT_EQ(lines.count(Found), 0);
    EXPECT_FALSE(rig.model.checkConnection());
}

namespace {
// Stands between the link and the model and notes, after each status the model decoded, which request
// the model holds it to answer.
struct StatusPairing final : CQuellantAPIBase {
    explicit StatusPairing(CQuellantAPI& model) : model(model) {}
    void processUSBResponse(const UsbReport& report) override
    {
        model.processUSBResponse(report);
        if (report[1] == 5)
            claimed.push_back(model.StatusCounter);
    }
    CQuellantAPI& model;
    std::vector<qint64> claimed;
};
} // namespace

TEST(SimulatorLink, AnAnswerThatComesLateKeepsEachStatusPairedWithTheRequestItAnswers)
{
    struct Case {
        const char* what;
        bool statusFirst; // the late answer is the status request's (else the misc-IO request's)
        int late;         // answers that come late, one after the other
    };
    const Case cases[] = {
        {"the status answer is late", true, 1},
        {"the misc-IO answer is late", false, 1},
        {"two answers in a row are late", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstrumentRig rig;
        ASSERT_TRUE(rig.connect());
        rig.stopPolling();
        ASSERT_TRUE(rig.advanceUntil([&] { return rig.model.link.CommandQueue.isEmpty(); }, 2000));
        StatusPairing pairing(rig.model);
        rig.model.link.owner = &pairing;
        // Every request queued so far was written: the model's numbers run this far ahead of the
        // instrument's count of the status requests it received.
        const qint64 offset = rig.model.StatusRequestCount - rig.instrument.history().count(5);
        const size_t firstEntry = rig.instrument.history().entries().size();

        rig.instrument.answerLate(c.late);
        if (c.statusFirst) {
            rig.model.sendGetStatus();
            rig.model.sendGetMiscIO();
        } else {
            rig.model.sendGetMiscIO();
            rig.model.sendGetStatus();
        }
        // A pump start between two polls: no status asked for before it may be taken as after it.
        rig.model.pump1.SetEmptyRate(1.0f);
        rig.model.pump1.Empty();
        const qint64 startMark = rig.model.StatusRequestCount;
        rig.startPolling();
        rig.advance(10000);

        // The instrument answered the status requests in order; the n-th status the model decoded is
        // the answer to the n-th answered status request the instrument received.
        std::vector<qint64> answers;
        int statusRequests = 0;
        std::vector<int> lateCodes;
        const auto& entries = rig.instrument.history().entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i >= firstEntry && entries[i].late)
                lateCodes.push_back(entries[i].code);
            if (entries[i].code != 5)
                continue;
            ++statusRequests;
            if (i >= firstEntry && entries[i].answered)
                answers.push_back(offset + statusRequests);
        }
        const std::vector<int> firstTwo = c.statusFirst ? std::vector<int> {5, 15} : std::vector<int> {15, 5};
        EXPECT_EQ(lateCodes, std::vector<int>(firstTwo.begin(), firstTwo.begin() + c.late));
        ASSERT_GE(pairing.claimed.size(), 15u);
        ASSERT_LE(pairing.claimed.size(), answers.size());
        for (size_t n = 0; n < pairing.claimed.size(); ++n)
            EXPECT_EQ(pairing.claimed[n], answers[n]) << "status " << n;
        EXPECT_TRUE(rig.model.bStatusSince(startMark));
        EXPECT_TRUE(rig.model.checkConnection());
        rig.model.link.owner = &rig.model;
    }
}

TEST(SimulatorLink, AFixtureFailsOnACommandTheProtocolDoesNotAllow)
{
    // A fill to a volume below the syringe's dispenses into whatever the valve is turned to.
    EXPECT_NONFATAL_FAILURE(
        {
            InstrumentRig rig;
            EXPECT_TRUE(rig.connect());
            rig.instrument.pump(0).setVolume(10.0);
            rig.model.pump1.SetRefillRate(10.0f);
            rig.model.pump1.FillToVolume(3.0f);
            rig.advance(500);
        },
        "protocol violation: MOVE_PUMP_TO_VOLUME PUMP0 to 3.000000 at 10.000000: fill to 3.000 ml below the "
        "10.000 ml the syringe holds");

    // A test that provokes one on purpose takes it, and the fixture is content.
    InstrumentRig rig;
    ASSERT_TRUE(rig.connect());
    rig.model.valve1.SetPosition(7);
    rig.advance(500);
    EXPECT_EQ(rig.takeProtocolViolations(),
              QStringList {"SET_VALVE_POSITION VALVE0 to 7 PORT 7: position 7 out of range 0-6"});
}

TEST(SimulatorLink, AnInstrumentTheUserMayNotOpenIsNotConnectedForMinutesAndSaysSoOnce)
{
    InstrumentRig rig;
    rig.instrument.setAccessDenied(true);
    // Every second the supervision tick asks whether the link is up, and the poll keeps queueing.
    for (int second = 0; second < 600; ++second) {
        rig.advance(1000);
        ASSERT_FALSE(rig.model.checkConnection()) << "second " << second;
    }
    const QStringList lines = rig.takeLines();
    EXPECT_FALSE(lines.contains(Found));
    QStringList problems;
    for (const QString& line : lines)
        if (!line.startsWith("Enqueued command "))
            problems << line;
    EXPECT_EQ(problems, QStringList {"ERROR: CCommUSB::FindTheHID(): can't open the instrument at sim:instrument "
                                     "(Permission denied); install the udev rule "
                                     "resources/70-vexa-instrument.rules in /etc/udev/rules.d, then unplug the "
                                     "instrument and plug it in again"});
    EXPECT_TRUE(rig.instrument.history().entries().empty());

    // With the rule in place and the instrument plugged in again, it comes up.
    rig.instrument.setAccessDenied(false);
    rig.instrument.unplug();
    rig.instrument.plugIn();
    EXPECT_TRUE(rig.connect());
    EXPECT_TRUE(rig.takeLines().contains(Found));
}

// A failed write leaves the command at the front and the next search a second away; the polls
// meanwhile fill the queue past ten, and the link check's search drops it all and opens the device,
// which answers again. A command for the instrument among the dropped ones is never sent later, and the link counts
// as lost until the supervision tick has counted it; a queue of the poll's requests and the display's
// text alone is dropped without that.
TEST(SimulatorLink, ADroppedQueueWithACommandForTheInstrumentCountsAsALostLinkUntilAcknowledged)
{
    const QString WriteError = "ERROR: Can't write Feature List Request to the Device!";
    struct Case {
        const char* what;
        std::function<void(CQuellantAPI&)> queue; // the command that fails, queued
        int kept;                                 // its code
        QString told;                             // the drop's line; empty: none
        QString dropped;                          // the dropped report's line
    };
    const Case cases[] = {
        {"a status request", [](CQuellantAPI& m) { m.sendGetStatus(); }, 5, "", ""},
        {"the display's colours and text", [](CQuellantAPI& m) { m.statusBarText.ShowStatusText("RUN", 0); }, 26,
         "", ""},
        {"a valve command", [](CQuellantAPI& m) { m.valve1.SetPosition(1); }, 20,
         "ERROR: CCommUSB::EnsureConnected(): 11 waiting commands dropped, 1 of them never carried out: "
         "SET_VALVE_POSITION",
         "Dropped: 00 14 00 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstrumentRig rig;
        ASSERT_TRUE(rig.connect());
        rig.stopPolling();
        ASSERT_TRUE(rig.advanceUntil([&] { return rig.model.link.CommandQueue.isEmpty(); }, 3000));
        rig.model.link.bNewConnection = false;
        c.queue(rig.model);
        rig.instrument.failWrites(1);
        rig.takeLines();

        // The exchanges, the polls and the link check's search by hand, in the order their timers give
        // them here.
        rig.model.link.ExchangeTimer.Stop();
        rig.model.link.USBCommunicationsTask();
        while (rig.model.link.CommandQueue.count() <= 10) {
            ASSERT_EQ(rig.model.link.CommandQueue.front()[1], c.kept) << "the failed command stays at the front";
            rig.model.pollInstrument();
            rig.model.link.USBCommunicationsTask();
        }
        // A second on, the link check's search.
        rig.env.clock.advanceMilliseconds(1000);
        ASSERT_TRUE(rig.model.link.EnsureConnected());
        EXPECT_TRUE(rig.model.link.CommandQueue.isEmpty());
        rig.model.link.ExchangeTimer.Start();
        const QStringList lines = rig.takeLines();
        EXPECT_EQ(lines.count(WriteError), 1);
        const bool lost = !c.told.isEmpty();
        EXPECT_EQ(lines.filter("waiting commands dropped"), lost ? QStringList {c.told} : QStringList());
        EXPECT_EQ(lines.filter("Dropped: "), lost ? QStringList {c.dropped} : QStringList());

        // The link itself is up again; the check says lost until the tick has counted it.
        EXPECT_TRUE(rig.model.link.IsConnected());
        rig.startPolling();
        for (int second = 0; second < 3; ++second) {
            rig.advance(1000);
            EXPECT_EQ(rig.model.checkConnection(), !lost) << "second " << second;
        }
        // Once counted, the link is back only when the instrument has answered again.
        rig.model.acknowledgeLinkLoss();
        EXPECT_FALSE(rig.model.checkConnection());
        EXPECT_TRUE(rig.advanceUntil([&] { return rig.model.answeredSinceLoss; }, 2000));
        EXPECT_TRUE(rig.model.checkConnection());
        EXPECT_TRUE(rig.connect());
        rig.advance(10000);
        // What was dropped is never sent; the poll goes on asking for status.
        if (c.kept != 5) {
            EXPECT_EQ(rig.instrument.history().count(c.kept), 0) << "the dropped command went out later";
        }
        EXPECT_EQ(rig.instrument.valve(0).position(), 0);
    }
}
