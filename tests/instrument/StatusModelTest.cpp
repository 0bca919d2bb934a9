// The instrument status: initial values, every decoder on hand-written reports, the link counter, the
// status poll and the derived accessors of the device models.
#include "ModelFixture.h"
#include "support/Recorded.h"

namespace {
// A status report written by hand from the layout: display present with firmware 2.7; pump 1 running
// and emptying at 1.5 ml/min, 12.5 ml, 40 psi, end sensor bytes 2 (not a flag) and 1; valve 1 idle at
// REACTOR; pump 2 refilling at 2.25, 70 ml, 0.5 psi; valve 2 busy (3) at FLUSH; reactor 35, column 60,
// heater block -12.5, reactor heater state 4.
const std::string statusHex =
    "00 05 01 07 02"
    " 02 01 00 00 C0 3F 00 00 48 41 00 00 20 42 02 01"  // pump 1, bytes 5-20
    " 00 05 01 00"                                      // valve 1, bytes 21-24
    " 00 00 00 00 10 40 00 00 8C 42 00 00 00 3F 01 00"  // pump 2, bytes 25-40
    " 03 02 00 01"                                      // valve 2, bytes 41-44
    " 00 00 0C 42 00 00 70 42 00 00 48 C1 04";          // bytes 45-57

// Built once at namespace scope; bytes 58 to 64, past the last hand-written byte, are 0.
const UsbReport status = reportFromHex(statusHex);
// The four bytes the layout comment gives for the heater block's -12.5 are written over bytes
// 49-52, the column temperature, so only that reading becomes implausible.
const UsbReport columnBelowMinus10 = withBytes(status, 49, "00 00 48 C1");

using StatusModelTest = ModelFixture;

// Checks the state initInstrumentAPI leaves in the fixture's constructor: -1000 marks a reading no
// report has filled yet, valve position 7 prints as UNKNOWN POSITION, and flow direction 3 gives a
// set rate of -1.
TEST_F(StatusModelTest, InitialValuesBeforeAnyReport)
{
    for (const cPump* pump : {&model.pump1, &model.pump2}) {
        EXPECT_EQ(pump->GetPosition(), -1000.0f);
        EXPECT_EQ(pump->GetPressure(), -1000.0f);
        EXPECT_EQ(pump->FlowDirection, 3);
        EXPECT_EQ(pump->State, 0);
        EXPECT_EQ(pump->GetSetRate(), -1.0f);
    }
    for (const cValve* valve : {&model.valve1, &model.valve2}) {
        EXPECT_EQ(valve->ValvePosition, 7);
        EXPECT_EQ(valve->CommandedPosition, 7);
        EXPECT_EQ(valve->GetPosition(), 7);
    }
    for (const cHeater* heater : std::initializer_list<const cHeater*> {&model.column, &model.reactor}) {
        EXPECT_EQ(heater->GetTemperature(), -1000.0f);
        EXPECT_EQ(heater->GetSetpoint(), -1000.0f);
        EXPECT_EQ(heater->HeaterTemperature, -1000.0f);
    }
    // These are the indices each instance addresses; the heater status tests select column and
    // reactor by these values.
    EXPECT_EQ(model.reactor.HeaterIndex, 0);
    EXPECT_EQ(model.column.HeaterIndex, 1);
    EXPECT_EQ(model.pump2.PumpNumber, 1);
    EXPECT_EQ(model.valve2.ValveNumber, 1);
    EXPECT_EQ(model.SerialNumber, "N/A");
    EXPECT_EQ(model.FirmwareVersion, (std::array<quint8, 2> {0, 0}));
    EXPECT_EQ(model.ScreenFirmwareVersion, (std::array<quint8, 2> {0, 0}));
    EXPECT_FALSE(model.bConfigurationChanged);
    EXPECT_FALSE(model.bOnePumpSystem);
    EXPECT_FALSE(model.RemoteInput);
    // Four good statuses are needed before bCommunicating, so a fresh model is not communicating.
    EXPECT_EQ(model.LinkCounter, 0);
    EXPECT_FALSE(model.bCommunicating());
    EXPECT_TRUE(model.link.CommandQueue.isEmpty());
}

TEST_F(StatusModelTest, StatusReportFillsEveryMember)
{
    model.processUSBResponse(status);

    EXPECT_TRUE(model.bScreenPresent);
    // Report byte 3 goes to element 0 and byte 4 to element 1, in the order they arrive.
    EXPECT_EQ(model.ScreenFirmwareVersion[0], 7);  // minor
    EXPECT_EQ(model.ScreenFirmwareVersion[1], 2);  // major

    EXPECT_EQ(model.pump1.State, 2);
    EXPECT_EQ(model.pump1.FlowDirection, 1);
    EXPECT_EQ(model.pump1.FlowRate, 1.5f);
    EXPECT_EQ(model.pump1.Position, 12.5f);
    EXPECT_EQ(model.pump1.Pressure, 40.0f);
    // Byte 19 is 2 and reads false: here, as in the misc IO and heater tests, a flag is true only
    // for the value 1.
    EXPECT_FALSE(model.pump1.Sensor1State);
    EXPECT_TRUE(model.pump1.Sensor2State);

    EXPECT_EQ(model.valve1.ValveState, 0);
    EXPECT_EQ(model.valve1.ValvePosition, 5);
    EXPECT_TRUE(model.valve1.Sensor1State);
    EXPECT_FALSE(model.valve1.Sensor2State);

    EXPECT_EQ(model.pump2.State, 0);
    EXPECT_EQ(model.pump2.FlowDirection, 0);
    EXPECT_EQ(model.pump2.FlowRate, 2.25f);
    EXPECT_EQ(model.pump2.Position, 70.0f);
    EXPECT_EQ(model.pump2.Pressure, 0.5f);
    EXPECT_TRUE(model.pump2.Sensor1State);
    EXPECT_FALSE(model.pump2.Sensor2State);

    // ValveState 3 is busy, and GetPosition then gives 9 instead of ValvePosition.
    EXPECT_EQ(model.valve2.ValveState, 3);
    EXPECT_EQ(model.valve2.ValvePosition, 2);
    EXPECT_FALSE(model.valve2.Sensor1State);
    EXPECT_TRUE(model.valve2.Sensor2State);

    EXPECT_EQ(model.reactor.Temperature, 35.0f);
    EXPECT_EQ(model.column.Temperature, 60.0f);
    EXPECT_EQ(model.column.HeaterTemperature, -12.5f);
    EXPECT_EQ(model.reactor.HeaterState, 4);
    EXPECT_EQ(model.LinkCounter, 1);
    EXPECT_EQ(takeLines(), std::vector<std::string>());
    EXPECT_EQ(takeCommands(), std::vector<std::string>());
}

// withBytes writes five bytes from byte 2: the display byte (00 or 02, neither of them 1), 09 09
// over the firmware bytes, and 00 02 over pump 1's state and direction. The display firmware keeps
// the earlier 7/2, while pump 1 reads 0 and 2 from bytes 5 and 6, so the pump fields keep their
// offsets whether or not a display is present.
TEST_F(StatusModelTest, WithoutTheDisplayItsFirmwareStaysAndTheOffsetsDoNot)
{
    model.processUSBResponse(status);
    for (const char* byte2 : {"00", "02"}) {
        SCOPED_TRACE(byte2);
        UsbReport noDisplay = withBytes(status, 2, std::string(byte2) + " 09 09 00 02");
        model.processUSBResponse(noDisplay);
        EXPECT_FALSE(model.bScreenPresent);
        EXPECT_EQ(model.ScreenFirmwareVersion, (std::array<quint8, 2> {7, 2}));
        EXPECT_EQ(model.pump1.State, 0);
        EXPECT_EQ(model.pump1.FlowDirection, 2);
        EXPECT_EQ(model.pump1.FlowRate, 1.5f);
        EXPECT_EQ(model.reactor.HeaterState, 4);
    }
}

TEST_F(StatusModelTest, DerivedPumpAndValveState)
{
    model.link.MyDeviceDetected = true;
    model.pump1.SetEmptyRate(1.5f);
    model.pump2.SetRefillRate(2.25f);
    model.processUSBResponse(status);
    EXPECT_EQ(model.pump1.GetMotion(), 1);
    EXPECT_FALSE(model.pump1.bStopped());
    EXPECT_EQ(model.pump1.GetSetRate(), 1.5f);
    EXPECT_EQ(model.pump2.GetMotion(), 2);  // refilling but not running
    EXPECT_TRUE(model.pump2.bStopped());
    EXPECT_EQ(model.pump2.GetSetRate(), 2.25f);
    EXPECT_EQ(model.valve1.GetPosition(), 5);
    EXPECT_EQ(model.valve2.GetPosition(), 9);  // busy

    // GetMotion gives the flow direction only while State is 2 and the direction is 0 or 1, and 2
    // otherwise. GetSetRate follows the direction alone: 0 gives the refill rate, 1 the empty
    // rate, 2 gives zero and 3 gives -1. So state 0 with direction 1 still gives 7.0, with motion
    // 2.
    struct MotionCase { int state; int direction; int motion; float setRate; };
    const MotionCase cases[] = {{2, 0, 0, 2.25f}, {2, 1, 1, 7.0f}, {2, 2, 2, 0.0f}, {0, 1, 2, 7.0f}, {2, 3, 2, -1.0f}};
    // This empty rate differs from the 2.25 refill rate, so each row shows which of the two
    // GetSetRate picked.
    model.pump2.SetEmptyRate(7.0f);
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << "/" << c.direction);
        model.pump2.State = c.state;
        model.pump2.FlowDirection = c.direction;
        EXPECT_EQ(model.pump2.GetMotion(), c.motion);
        EXPECT_EQ(model.pump2.GetSetRate(), c.setRate);
    }
}

// bPositionKnown needs MyDeviceDetected, answeredSinceLoss and a position of at most 100: 100
// passes and 100.5 does not. The first row gives true for -1000, so the position is bounded from
// above only.
TEST_F(StatusModelTest, PositionKnownNeedsTheLinkAndAPositionUpTo100)
{
    // The link counts as up once the device is found and the instrument has answered.
    struct Case { float position; bool connected; bool answered; bool known; };
    const Case cases[] = {{-1000.0f, true, true, true}, {100.0f, true, true, true}, {100.5f, true, true, false},
                          {12.5f, false, true, false}, {-1000.0f, false, true, false}, {12.5f, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << (c.connected ? " connected" : "") << (c.answered ? " answered" : ""));
        model.link.MyDeviceDetected = c.connected;
        model.answeredSinceLoss = c.answered;
        model.pump1.Position = c.position;
        EXPECT_EQ(model.pump1.bPositionKnown(), c.known);
    }
}

// Positions 0 to 6 each have their own text, while 7, 8 and -1 share UNKNOWN POSITION, so 7, the
// value before any status, prints as unknown.
TEST_F(StatusModelTest, PositionTexts)
{
    const char* texts[] = {"HOME", "REAGENT (3-4)", "FLUSH (4-5)", "NOT USED (5-6)", "WASTE (6-1)",
                           "REACTOR (1-2)", "VALVE LOST", "UNKNOWN POSITION", "UNKNOWN POSITION"};
    for (int position = 0; position <= 8; ++position)
        EXPECT_EQ(cValve::PositionText(position), texts[position]);
    EXPECT_EQ(cValve::PositionText(-1), "UNKNOWN POSITION");
}

// Each plausible status adds 1, and four are needed for bCommunicating. A heater reading at or
// below -10 drops the counter straight to 0. The counter stops at 100: 150 statuses from 0 end at
// 100.
TEST_F(StatusModelTest, LinkCounterCountsGoodStatusesUpTo100)
{
    for (int i = 1; i <= 3; ++i) {
        model.processUSBResponse(status);
        EXPECT_FALSE(model.bCommunicating()) << i;
    }
    model.processUSBResponse(status);
    EXPECT_TRUE(model.bCommunicating());

    model.processUSBResponse(columnBelowMinus10);
    EXPECT_EQ(model.LinkCounter, 0);
    EXPECT_FALSE(model.bCommunicating());

    for (int i = 0; i < 150; ++i)
        model.processUSBResponse(status);
    EXPECT_EQ(model.LinkCounter, 100);

    // -10 itself is not plausible either, on either heater.
    model.processUSBResponse(withBytes(status, 45, "00 00 20 C1"));
    EXPECT_EQ(model.LinkCounter, 0);
}

TEST_F(StatusModelTest, LinkCounterIsResetByFailedDecodesAndADownLink)
{
    struct Case { const char* name; std::function<void()> reset; };
    // The starts 10 and 50 lie past the last start that fits for those decoders (9 and 41).
    // MyDeviceDetected is never set here, so checkConnection sees the link down. Heater index 2
    // matches no heater.
    const Case cases[] = {
        {"bad heater byte", [this] { model.processUSBResponse(reportFromHex("00 0A 02 01 00 00 20 42")); }},
        {"status past the report", [this] { model.processStatusResponse(status, 10); }},
        {"control variables past the report", [this] { model.processTemperatureCtlVariables(status, 50); }},
        {"link down", [this] { model.checkConnection(); }},
        {"counter told bad", [this] { model.UpdateLinkCounter(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the previous row's 0, and five statuses clear the four needed
        // before the reset is tried.
        for (int i = 0; i < 5; ++i)
            model.processUSBResponse(status);
        ASSERT_TRUE(model.bCommunicating());
        c.reset();
        EXPECT_EQ(model.LinkCounter, 0);
    }
}

// While the device is found and statuses have arrived, checkConnection returns true and keeps the
// counter at 5. Once the device is lost, it returns false and zeroes the counter.
TEST_F(StatusModelTest, CheckConnectionKeepsTheCounterWhileTheLinkIsUp)
{
    model.link.MyDeviceDetected = true;
    for (int i = 0; i < 5; ++i)
        model.processUSBResponse(status);
    EXPECT_TRUE(model.checkConnection());
    EXPECT_EQ(model.LinkCounter, 5);
    model.link.MyDeviceDetected = false;
    EXPECT_FALSE(model.checkConnection());
    EXPECT_EQ(model.LinkCounter, 0);
}

// A device found is not yet an instrument that answers: the link counts as up from the first report
// since the start, and again after a counted loss from the first report since. A report of code 0 is
// no answer.
TEST_F(StatusModelTest, TheLinkCountsAsUpOnlyOnceTheInstrumentHasAnswered)
{
    model.link.MyDeviceDetected = true;
    EXPECT_FALSE(model.checkConnection());
    model.processUSBResponse(UsbReport {});
    EXPECT_FALSE(model.checkConnection());
    model.processUSBResponse(status);
    EXPECT_TRUE(model.checkConnection());
    // The device stays detected; only the acknowledged loss makes the instrument have to answer
    // again.
    model.acknowledgeLinkLoss();
    EXPECT_FALSE(model.checkConnection());
    model.processUSBResponse(UsbReport {});
    EXPECT_FALSE(model.checkConnection());
    model.processUSBResponse(status);
    EXPECT_TRUE(model.checkConnection());
}

// The first poll after a new connection queues seven requests and clears bNewConnection; each
// later poll queues only status (05) and misc IO (0F). Because hexOf drops trailing zeros, the
// reactor's heater request shows as "00 0A" and the column's as "00 0A 01": byte 2 is their
// HeaterIndex, 0 and 1.
TEST_F(StatusModelTest, PollAfterANewConnectionAsksForSevenThenTwo)
{
    model.link.bNewConnection = true;
    model.pollInstrument();
    EXPECT_FALSE(model.link.bNewConnection);
    EXPECT_EQ(takeCommands(),
              (std::vector<std::string> {"00 05", "00 0F", "00 04", "00 10", "00 0A", "00 0A 01", "00 21"}));
    EXPECT_EQ(takeLines(), (std::vector<std::string> {
                               "Enqueued command CQuellantAPI::sendGetStatus",
                               "Enqueued command CQuellantAPI::sendGetMiscIO",
                               "Enqueued command GetFirmwareVersion",
                               "Enqueued command CQuellantAPI::sendGetFactoryConfigurationRequest",
                               "Enqueued command CQuellantAPI::sendGetReactorStatus",
                               "Enqueued command CQuellantAPI::sendGetColumnStatus",
                               "Enqueued command CQuellantAPI::GetUserConfiguration",
                           }));
    model.pollInstrument();
    EXPECT_EQ(takeCommands(), (std::vector<std::string> {"00 05", "00 0F"}));
}

// Six polls give twelve commands even though MyDeviceDetected is never set; nothing is dropped or
// merged.
TEST_F(StatusModelTest, PollQueuesAlsoWhileTheLinkIsDown)
{
    for (int i = 0; i < 6; ++i)
        model.pollInstrument();
    EXPECT_EQ(model.link.CommandQueue.count(), 12);
}

// Heater status code 0A: byte 2 names the heater by HeaterIndex, byte 3 is the control flag and
// bytes 4-7 are the setpoint. Only the named heater changes, so the reactor keeps -1000 after the
// column's report.
TEST_F(StatusModelTest, HeaterStatusSetsControlAndSetpointOfTheNamedHeater)
{
    model.processUSBResponse(reportFromHex("00 0A 01 01 00 00 20 42"));
    EXPECT_TRUE(model.column.bControlOn);
    EXPECT_EQ(model.column.Setpoint, 40.0f);
    EXPECT_FALSE(model.reactor.bControlOn);
    EXPECT_EQ(model.reactor.Setpoint, -1000.0f);

    model.processUSBResponse(reportFromHex("00 0A 00 02 00 00 0C 42"));
    EXPECT_FALSE(model.reactor.bControlOn);  // 2 is not a flag
    EXPECT_EQ(model.reactor.Setpoint, 35.0f);

    // An all-zero payload is decoded as setpoint 0 with control off, not skipped.
    model.processUSBResponse(reportFromHex("00 0A 01 00 00 00 00 00"));
    EXPECT_FALSE(model.column.bControlOn);
    EXPECT_EQ(model.column.Setpoint, 0.0f);
    EXPECT_EQ(takeLines(), std::vector<std::string>());
}

// Index 2 matches neither heater, so both keep their initial values and one error line is logged.
// The same report also resets the link counter.
TEST_F(StatusModelTest, HeaterStatusForAnUnknownHeaterIsAFailure)
{
    model.processUSBResponse(reportFromHex("00 0A 02 01 00 00 20 42"));
    EXPECT_EQ(model.column.Setpoint, -1000.0f);
    EXPECT_EQ(model.reactor.Setpoint, -1000.0f);
    EXPECT_FALSE(model.column.bControlOn);
    EXPECT_EQ(takeLines(), std::vector<std::string> {"ERROR: Exception in CQuellantAPI::processTemperatureCtlData"});
}

// Code 0F: bytes 2-6 are door open, RemoteInput, bMiscIO4, cooling fan and bMiscIO6. In the second
// report, 02 and FF read false, just as 00 does.
TEST_F(StatusModelTest, MiscIOFlagsAreTrueOnlyFor1)
{
    model.processUSBResponse(reportFromHex("00 0F 01 01 01 01 01"));
    EXPECT_TRUE(model.column.bDoorOpen);
    EXPECT_TRUE(model.RemoteInput);
    EXPECT_TRUE(model.bMiscIO4);
    EXPECT_TRUE(model.column.bCoolingFanOn);
    EXPECT_TRUE(model.column.bMiscIO6);
    model.processUSBResponse(reportFromHex("00 0F 00 02 FF 00 01"));
    EXPECT_FALSE(model.column.bDoorOpen);
    EXPECT_FALSE(model.RemoteInput);
    EXPECT_FALSE(model.bMiscIO4);
    EXPECT_FALSE(model.column.bCoolingFanOn);
    EXPECT_TRUE(model.column.bMiscIO6);
}

// Code 10: the serial runs from byte 2 to a NUL or 16 characters, byte 18 is the line frequency (1
// logs 50 Hz, 2 logs 60 Hz) and byte 19 is the one-pump flag. The bytes after the NUL in the first
// report do not reach SerialNumber.
TEST_F(StatusModelTest, FactoryConfigurationSerialFrequencyAndPumps)
{
    // "ZK-1042", 50 Hz, one pump.
    model.processUSBResponse(reportFromHex("00 10 5A 4B 2D 31 30 34 32 00 41 41 00 00 00 00 00 00 01 01"));
    EXPECT_EQ(model.SerialNumber, "ZK-1042");
    EXPECT_EQ(model.ACLineFrequency, 1);
    EXPECT_TRUE(model.bOnePumpSystem);
    EXPECT_TRUE(model.bConfigurationChanged);

    // Sixteen characters with no terminator; byte 18 is still the frequency (2: 60 Hz).
    model.bConfigurationChanged = false;
    model.processUSBResponse(reportFromHex("00 10 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 02 00 51"));
    EXPECT_EQ(model.SerialNumber, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(model.ACLineFrequency, 2);
    EXPECT_FALSE(model.bOnePumpSystem);
    EXPECT_TRUE(model.bConfigurationChanged);
    EXPECT_EQ(takeLines(), (std::vector<std::string> {
                               "CQuellantAPI::processSystemConfiguration: Serial number: ZK-1042; AC Line "
                               "Frequency 50 Hz; OnePump: 1",
                               "CQuellantAPI::processSystemConfiguration: Serial number: ABCDEFGHIJKLMNOP; AC "
                               "Line Frequency 60 Hz; OnePump: 0",
                           }));
}

// Code 21: the label runs from byte 2 to a NUL or 16 characters, and byte 18 holds the pressure
// units. Only the last log line is compared, so repeating the report does not tie the test to how
// many lines the repeats write.
TEST_F(StatusModelTest, UserConfigurationLabelAndUnits)
{
    for (int i = 0; i < 3; ++i)
        model.processUSBResponse(reportFromHex("00 21 41 42 43 00 58 58 00 00 00 00 00 00 00 00 00 00 01"));
    EXPECT_EQ(model.DeviceLabel, "ABC");
    EXPECT_EQ(model.DevicePressureUnits, 1);
    EXPECT_TRUE(model.bConfigurationChanged);
    EXPECT_EQ(lastOf(takeLines()), "CQuellantAPI::processUserConfiguration: Instrument Label: ABC, Pressure Units: 1");

    // Sixteen label characters fill bytes 2-17, so the zero in byte 18 is read as units 0, not as
    // a terminator.
    model.processUSBResponse(reportFromHex("00 21 4C 41 42 45 4C 2D 53 49 58 54 45 45 4E 2D 31 36 00"));
    EXPECT_EQ(model.DeviceLabel, "LABEL-SIXTEEN-16");
    EXPECT_EQ(model.DevicePressureUnits, 0);
}

// Code 17: eight signed 32-bit values from byte 2, least significant byte first. FF FF FF FF gives
// -1, 00 00 00 80 gives INT32_MIN and 78 56 34 12 gives 0x12345678.
TEST_F(StatusModelTest, AnalogInputsAndControlVariables)
{
    model.processUSBResponse(reportFromHex("00 17 01 00 00 00 FF FF FF FF 00 00 00 80 FF FF FF 7F"
                                           " 00 00 00 00 02 00 00 00 03 00 00 00 78 56 34 12"));
    EXPECT_EQ(model.AnalogInputs, (std::array<qint32, 8> {1, -1, INT32_MIN, INT32_MAX, 0, 2, 3, 0x12345678}));

    // Code 1C: six floats from byte 2, the first three to the column and the next three to the
    // reactor.
    model.processUSBResponse(reportFromHex("00 1C 00 00 C0 3F 00 00 10 40 00 00 48 41"
                                           " 00 00 00 3F 00 00 8C 42 00 00 48 C1"));
    EXPECT_EQ(model.column.ControlVariables, (std::array<float, 3> {1.5f, 2.25f, 12.5f}));
    EXPECT_EQ(model.reactor.ControlVariables, (std::array<float, 3> {0.5f, 70.0f, -12.5f}));
    EXPECT_EQ(takeLines(), std::vector<std::string>());
}

// Motor status (18) and valve home data (19) arrive after a status; the pump and valve fields the
// status set are left unchanged, and nothing is logged.
TEST_F(StatusModelTest, MotorStatusAndValveHomeDataAreNotKept)
{
    model.processUSBResponse(status);
    model.processUSBResponse(reportFromHex("00 18 01 34 12 01 00 00 C0 3F 78 56 34 12"));
    model.processUSBResponse(reportFromHex("00 19 01 03 05 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05"));
    model.processUSBResponse(reportFromHex("00 19 07 03"));
    EXPECT_EQ(model.pump1.State, 2);
    EXPECT_EQ(model.valve2.ValvePosition, 2);
    EXPECT_EQ(takeLines(), std::vector<std::string>());
}

// Each decoder checks that its whole layout lies inside the report before it reads, whatever start
// position it is given, and logs its failure line.
TEST_F(StatusModelTest, DecodersNeverReadPastTheReport)
{
    // lastFittingStart is the largest start at which the layout still ends by byte 64, so it gives
    // each layout's length. For example, 65 - 9 = 56 status bytes, 65 - 60 = 5 misc IO flags, and
    // 65 - 33 = 32 bytes for eight analog inputs.
    struct Case { std::function<void(const UsbReport&, int)> decode; int lastFittingStart; std::string line; };
    const Case cases[] = {
        {[this](const UsbReport& r, int n) { model.processStatusResponse(r, n); }, 9,
         "ERROR: Exception in CQuellantAPI::processStatusResponse"},
        {[this](const UsbReport& r, int n) { model.processTemperatureCtlData(r, n); }, 59,
         "ERROR: Exception in CQuellantAPI::processTemperatureCtlData"},
        {[this](const UsbReport& r, int n) { model.processMiscIOStatus(r, n); }, 60,
         "ERROR: CQuellantAPI::processMiscIOStatus(): Failed to interpret MiscIOStatus."},
        {[this](const UsbReport& r, int n) { model.processSystemConfiguration(r, n); }, 47,
         "ERROR: CQuellantAPI::processSystemConfiguration: Failed to interpret Serial Number."},
        {[this](const UsbReport& r, int n) { model.processAnalogInputData(r, n); }, 33,
         "ERROR: CQuellantAPI::processAnalogInputData: Failed to process AnalogInputData!"},
        {[this](const UsbReport& r, int n) { model.processMotorStatus(r, n); }, 53,
         "ERROR: CQuellantAPI::processMotorStatus: Failed to process MotorStatus response!"},
        {[this](const UsbReport& r, int n) { model.processValveHomeData(r, n); }, 42,
         "ERROR: CQuellantAPI::processValveHomeData: Failed to process ValveHomeData response!"},
        {[this](const UsbReport& r, int n) { model.processTemperatureCtlVariables(r, n); }, 41,
         "ERROR: Exception in CQuellantAPI::processTemperatureCtlVariables"},
        {[this](const UsbReport& r, int n) { model.processUserConfiguration(r, n); }, 48,
         "ERROR: CQuellantAPI::processUserConfiguration: Failed to interpret User Configuration."},
    };
    // All zero, so a fitting decode writes only zeros and empty texts; SerialNumber ends up as ""
    // because the configuration decode at 47 succeeds.
    UsbReport zeros {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        takeLines();
        c.decode(zeros, c.lastFittingStart);
        // At the last fitting start the failure line must not appear; other lines, such as the
        // configuration's log line, are allowed.
        for (const std::string& line : takeLines())
            EXPECT_NE(line, c.line);
        // Starting one past the fit, at the report length, far beyond it, or below zero must each
        // log exactly the failure line, once.
        for (int n : {c.lastFittingStart + 1, 65, 1000, -1}) {
            c.decode(zeros, n);
            EXPECT_EQ(takeLines(), std::vector<std::string> {c.line}) << n;
        }
    }
    EXPECT_TRUE(model.link.CommandQueue.isEmpty());
    EXPECT_EQ(model.SerialNumber, "");
}
} // namespace
