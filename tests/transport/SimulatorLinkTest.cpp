// The link end to end in virtual time: the model, its USB link and the simulated instrument behind the
// HID backend interface, polled as the run engine will poll it.
#include "support/InstrumentRig.h"

#include <gtest/gtest.h>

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
    const QStringList back = rig.takeLines();
    EXPECT_TRUE(holdsRun(back, SearchLines));
    EXPECT_TRUE(back.contains("Enqueued command GetFirmwareVersion"));
}

TEST(SimulatorLink, ASilentInstrumentTimesOutAndIsOpenedAgainAtEveryExchange)
{
    InstrumentRig rig;
    ASSERT_TRUE(rig.connect());
    rig.stopPolling();
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.model.link.CommandQueue.isEmpty(); }, 2000));

    rig.instrument.setSilent(true);
    rig.model.pollInstrument();
    rig.takeLines();
    ASSERT_EQ(rig.model.link.CommandQueue.count(), 2);

    // The first exchange still has the device open: it writes, waits and times out.
    rig.advance(InstrumentRig::SliceMs);
    EXPECT_EQ(rig.takeLines(), (QStringList {"Out: 00 05", "CCommUSB::CloseHandles()", TimeoutLine}));
    EXPECT_FALSE(rig.model.link.IsConnected());
    EXPECT_EQ(rig.model.link.CommandQueue.count(), 1);

    // The next one finds it listed, opens it anew as a new connection, and uses up the next command.
    rig.model.link.bNewConnection = false;
    rig.advance(InstrumentRig::SliceMs);
    QStringList expected = SearchLines;
    expected << "Out: 00 0F" << "CCommUSB::CloseHandles()" << TimeoutLine;
    EXPECT_EQ(rig.takeLines(), expected);
    EXPECT_TRUE(rig.model.link.bNewConnection);
    EXPECT_TRUE(rig.model.link.CommandQueue.isEmpty());
    EXPECT_FALSE(rig.model.link.bWaitingForResponse);

    // Answering again, the instrument is back at the next poll.
    rig.instrument.setSilent(false);
    rig.startPolling();
    EXPECT_TRUE(rig.connect());
}
