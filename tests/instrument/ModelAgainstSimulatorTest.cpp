// The model against the simulated instrument: each queued command is written to the simulator's HID
// device and its answer read back and dispatched, as the USB link will do it.
#include "ModelFixture.h"

#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedInstrument.h"

namespace {
struct ModelAgainstSimulatorTest : ModelFixture {
    // Whatever the model sent that the protocol does not allow fails the test.
    void TearDown() override
    {
        for (const QString& violation : instrument.history().takeViolations())
            ADD_FAILURE() << "protocol violation: " << violation.toStdString();
    }

    // Opens the device with the configured vendor id and the instrument's product id, and marks the
    // link up with a new connection, as the link's device search does.
    void connect()
    {
        for (const HidDeviceInfo& info : backend.enumerate())
            if (info.vendorId == configuration.VendorID && info.productId == 0x1000)
                device = backend.open(info.path);
        ASSERT_TRUE(device);
        model.link.MyDeviceDetected = true;
        model.link.bNewConnection = true;
    }

    // One 50 ms exchange: the front command out, the answer in and dispatched.
    void exchange()
    {
        env.clock.advanceMilliseconds(50);
        ASSERT_TRUE(exchangeFront([this](const UsbReport& command) {
            UsbReport answer {};
            int received = 0;
            EXPECT_EQ(device->write(command.data(), UsbReportLength), UsbReportLength);
            EXPECT_EQ(device->read(answer.data(), UsbReportLength, 300, received), HidReadStatus::Ok);
            EXPECT_EQ(received, UsbReportLength);
            return answer;
        }));
    }

    void exchangeAll()
    {
        while (!model.link.CommandQueue.isEmpty())
            exchange();
    }

    SimulatedInstrument instrument {env.clock};
    SimulatedHidBackend backend {instrument};
    std::unique_ptr<HidDevice> device;
};

TEST_F(ModelAgainstSimulatorTest, ConnectSevenCommandsFourStatusAnswersCommunicating)
{
    instrument.setSerialNumber("ZK7100-4711");
    instrument.setDeviceLabel("LAB 3");
    instrument.setFirmwareVersion(3, 12);
    instrument.setPressureUnits(1);
    connect();

    model.pollInstrument();
    EXPECT_EQ(model.link.CommandQueue.count(), 7);
    exchangeAll();
    const QList<int> codes = [this] {
        QList<int> c;
        for (const auto& entry : instrument.history().entries())
            c << entry.code;
        return c;
    }();
    EXPECT_EQ(codes, (QList<int> {5, 15, 4, 16, 10, 10, 33}));
    EXPECT_EQ(model.SerialNumber, "ZK7100-4711");
    EXPECT_EQ(model.DeviceLabel, "LAB 3");
    EXPECT_EQ(model.DevicePressureUnits, 1);
    EXPECT_EQ(model.FirmwareVersion, (std::array<quint8, 2> {3, 12}));
    EXPECT_TRUE(model.bConfigurationChanged);
    EXPECT_FALSE(model.bOnePumpSystem);
    EXPECT_EQ(model.LinkCounter, 1);

    // Three more polls, each worked off before the next: the fourth status answer makes the link good.
    for (int poll = 2; poll <= 4; ++poll) {
        EXPECT_FALSE(model.bCommunicating());
        model.pollInstrument();
        EXPECT_EQ(model.link.CommandQueue.count(), 2);
        exchangeAll();
    }
    EXPECT_TRUE(model.bCommunicating());
    EXPECT_EQ(model.LinkCounter, 4);
    EXPECT_EQ(instrument.history().count(5), 4);

    // The status filled the model from the simulated hardware.
    EXPECT_GT(model.reactor.Temperature, -10.0f);
    EXPECT_GT(model.column.Temperature, -10.0f);
    EXPECT_EQ(model.valve1.ValveState, 0);
    EXPECT_GE(model.pump1.Position, 0.0f);
    EXPECT_LE(model.pump1.Position, 100.0f);
    EXPECT_TRUE(model.pump1.bPositionKnown());
    EXPECT_FALSE(model.link.bNewConnection);
    for (const std::string& line : takeLines())
        EXPECT_FALSE(QString::fromStdString(line).startsWith("ERROR")) << line;
}

TEST_F(ModelAgainstSimulatorTest, CommandsReachTheInstrumentAndItsAnswersAreAcknowledged)
{
    instrument.pump(0).setVolume(50.0);
    connect();
    model.valve1.SetPosition(4);
    model.pump1.SetEmptyRate(1.5f);
    model.pump1.Empty();
    model.column.SetTemperature(40.0f);
    model.statusBarText.SetStatusBarText("Ready", 0, 3);
    exchangeAll();
    for (const std::string& line : takeLines())
        EXPECT_FALSE(QString::fromStdString(line).startsWith("Error response")) << line;
    EXPECT_EQ(instrument.display().shown(), "Ready");
    EXPECT_FLOAT_EQ(float(instrument.heater(1).setpoint()), 40.0f);
    EXPECT_EQ(model.column.Setpoint, 40.0f);
    EXPECT_FALSE(model.column.bControlOn);  // the instrument is not enabled

    // After the valve's busy time the status shows the valve at WASTE and pump 1 emptying into it.
    env.clock.advanceMilliseconds(2000);
    model.sendGetStatus();
    exchangeAll();
    EXPECT_EQ(model.valve1.GetPosition(), 4);
    EXPECT_EQ(model.pump1.GetMotion(), 1);
    EXPECT_EQ(model.pump1.FlowRate, 1.5f);
    EXPECT_LT(model.pump1.GetPosition(), 50.0f);
    EXPECT_GT(model.pump1.GetPosition(), 49.0f);
}
TEST_F(ModelAgainstSimulatorTest, AValveErrorIsAnsweredWithTenHomeDataRequestsAtATime)
{
    connect();
    model.link.bNewConnection = false;
    instrument.valve(1).setFault(SimulatedValve::Fault::Error15);
    // Thirty seconds of polling at 500 ms, the link working off one command per 50 ms.
    for (int tick = 0; tick < 600; ++tick) {
        if (tick % 10 == 0)
            model.pollInstrument();
        if (!model.link.CommandQueue.isEmpty())
            exchange();
        // Ten home-data requests and the polls queued while they go out.
        ASSERT_LE(model.link.CommandQueue.count(), 14);
    }
    EXPECT_EQ(model.valve2.ValveState, 15);
    const int homeData = instrument.history().count(25);
    EXPECT_GE(homeData, 10);
    EXPECT_EQ(homeData % 10, 0);
    for (const auto& entry : instrument.history().entries()) {
        if (entry.code == 25) {
            EXPECT_EQ(entry.report[2], 1) << entry.text.toStdString();
        }
    }
    for (const std::string& line : takeLines())
        EXPECT_FALSE(QString::fromStdString(line).startsWith("ERROR")) << line;
}
} // namespace
