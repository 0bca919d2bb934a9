// The response dispatcher over all 256 codes: what each code logs and whether it ends the wait for a
// response; the acknowledgements; and the little-endian report helpers.
#include "ModelFixture.h"

#include <set>

namespace {
// One dispatcher expectation: the code goes into byte 1, and the lines are what that report alone
// logs.
struct DispatchCase {
    int code;
    // An empty list means the code logs nothing.
    std::vector<std::string> lines;  // with byte 2 = 0 and every other parameter byte 0
};

// Logged for code 6 and for every code from 37 to 255.
const char* const communicationsError =
    "CQuellantAPI::processUSBResponse: Unknown response from system: Communications Error";

// Codes 1 to 36 in order. With all-zero parameters, codes 1, 5, 10, 15, 23, 24, 25 and 28 log
// nothing. Codes 16 and 33 decode an empty serial number or label. Code 35 first logs the failed
// acknowledgement (byte 2 is 0) and then its "not implemented" line.
const DispatchCase knownCodes[] = {
    {1, {}},
    {2, {"Invalid command response from system: INVALID_CMD_RESPONSE"}},
    {3, {"Invalid command response from system: INVALID_PARAMETER_RESPONSE"}},
    {4, {"Firmware Version reported: 0.0"}},
    {5, {}},
    {6, {communicationsError}},
    {7, {"Error response from system: MTR_START"}},
    {8, {"Error response from system: MTR_STOP"}},
    {9, {"Error response from system: MTR_RESET"}},
    {10, {}},
    {11, {"Error response from system: SET_TEMPERATURE_CTL"}},
    {12, {"Error response from system: COLUMN_COOLING_FAN"}},
    {13, {"Error response from system: COLUMN_RECIRCULATION_FAN"}},
    {14, {"Error response from system: COLUMN_DOOR"}},
    {15, {}},
    {16, {"CQuellantAPI::processSystemConfiguration: Serial number: ; AC Line Frequency 60 Hz; OnePump: 0"}},
    {17, {"Error response from system: SET_BRD_SERIAL_NO"}},
    {18, {"Error response from system: PUMP_START"}},
    {19, {"Error response from system: PUMP_STOP"}},
    {20, {"Error response from system: SET_VALVE_POSITION"}},
    {21, {"Error response from system: VALVE_INITIALIZE"}},
    {22, {"Error response from system: VALVE_STOP"}},
    {23, {}},
    {24, {}},
    {25, {}},
    {26, {"Error response from system: SET_STATUS_BAR_COLORS"}},
    {27, {"Error response from system: SET_STATUS_BAR_TEXT"}},
    {28, {}},
    {29, {"Error response from system: GO_TO_BOOTLOADER_MODE"}},
    {30, {"Command MOVE_PUMP_TO_VOLUME not implemented yet."}},
    {31, {"Command GET_TEMP_CALIBRATION_DATA not implemented yet."}},
    {32, {"Command SET_TEMP_CALIBRATION_DATA not implemented yet."}},
    {33, {"CQuellantAPI::processUserConfiguration: Instrument Label: , Pressure Units: 0"}},
    {34, {"Command SET_USER_CONFIGURATION not implemented yet."}},
    {35, {"Error response from system: GET_PRESSURE_UNITS", "Command GET_PRESSURE_UNITS not implemented yet."}},
    {36, {"Error response from system: SET_PRESSURE_UNITS"}},
};

// The 18 codes whose reply is an acknowledgement judged by byte 2; the test below checks each of
// them.
const std::set<int> acknowledgedCodes = {7, 8, 9, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 26, 27, 29, 35, 36};

using DispatchTest = ModelFixture;

TEST_F(DispatchTest, EveryCodeLogsItsLineAndEndsTheWaitExceptCode0)
{
    // 36 listed codes plus 219 codes from 37 to 255 make 255, every code except 0, which has its
    // own test.
    std::vector<DispatchCase> table(std::begin(knownCodes), std::end(knownCodes));
    for (int code = 37; code <= 255; ++code)
        table.push_back({code, {communicationsError}});
    ASSERT_EQ(table.size(), 255u);

    for (const DispatchCase& c : table) {
        SCOPED_TRACE(c.code);
        // Set before every report, so the check after it shows that this very report ended the
        // wait.
        model.link.bWaitingForResponse = true;
        UsbReport report {};
        report[1] = quint8(c.code);
        model.processUSBResponse(report);
        EXPECT_FALSE(model.link.bWaitingForResponse);
        EXPECT_EQ(takeLines(), c.lines);
        // No reply with zero parameters may queue a command.
        EXPECT_EQ(takeCommands(), std::vector<std::string>());
    }
}

TEST_F(DispatchTest, Code0ChangesNothingAndLogsNothing)
{
    model.link.bWaitingForResponse = true;
    model.link.bNewConnection = true;
    // Everything after the zero code would decode as a firmware, status or error report.
    UsbReport report = reportFromHex("00 00 01 07 02 02 01");
    // Code 0 must leave both flags set and every decoded member at its starting value.
    model.processUSBResponse(report);
    EXPECT_TRUE(model.link.bWaitingForResponse);
    EXPECT_TRUE(model.link.bNewConnection);
    EXPECT_FALSE(model.bScreenPresent);
    EXPECT_EQ(model.FirmwareVersion, (std::array<quint8, 2> {0, 0}));
    EXPECT_EQ(model.LinkCounter, 0);
    EXPECT_EQ(takeLines(), std::vector<std::string>());
}

TEST_F(DispatchTest, AnAcknowledgementIsSuccessOnlyWhenByte2Is1)
{
    for (int code : acknowledgedCodes) {
        // Only exactly 1 counts as success; 0, 2 and 255 each log an error line first.
        for (int byte2 : {0, 1, 2, 255}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " byte 2 " << byte2);
            UsbReport report {};
            report[1] = quint8(code);
            report[2] = quint8(byte2);
            model.processUSBResponse(report);
            const std::vector<std::string> lines = takeLines();
            const bool errorLogged = !lines.empty() && lines.front().starts_with("Error response from system: ");
            EXPECT_EQ(errorLogged, byte2 != 1);
            // GET_PRESSURE_UNITS always adds its line, after the acknowledgement test.
            EXPECT_EQ(lines.size(), size_t(byte2 != 1) + size_t(code == 35));
        }
    }
}

TEST_F(DispatchTest, FirmwareVersionIsStoredAndClearsTheNewConnection)
{
    model.link.bNewConnection = true;
    // Byte 2 holds the minor number and byte 3 the major, so "07 02" is stored as {2, 7} and
    // logged as 2.7.
    model.processUSBResponse(reportFromHex("00 04 07 02"));
    EXPECT_EQ(model.FirmwareVersion[0], 2);  // major
    EXPECT_EQ(model.FirmwareVersion[1], 7);  // minor
    EXPECT_FALSE(model.link.bNewConnection);
    EXPECT_EQ(takeLines(), std::vector<std::string> {"Firmware Version reported: 2.7"});
    // Without a new connection the next poll asks only for status and misc IO.
    model.pollInstrument();
    EXPECT_EQ(takeCommands(), (std::vector<std::string> {"00 05", "00 0F"}));
}

TEST_F(DispatchTest, UnknownCodesChangeNoMember)
{
    for (int code : {6, 37, 100, 255}) {
        // Every parameter byte is 1, so any member that the dispatcher decoded would move away
        // from its default, such as the "N/A" serial number.
        UsbReport report = withBytes(UsbReport {}, 2, "01 01 01 01 01 01 01 01");
        report[1] = quint8(code);
        model.processUSBResponse(report);
    }
    EXPECT_FALSE(model.bScreenPresent);
    EXPECT_EQ(model.pump1.State, 0);
    EXPECT_EQ(model.SerialNumber, "N/A");
    EXPECT_FALSE(model.bConfigurationChanged);
    EXPECT_EQ(model.LinkCounter, 0);
}

TEST_F(DispatchTest, LittleEndianValuesAndBytes)
{
    // Each value is little-endian and signed. At 2, the bytes 00 00 C0 3F read as 1.5f. At 10, FE
    // FF FF FF reads as -2. At 16, CC FB is 0xFBCC, which is -1076. At 18, 00 00 48 C1 reads as
    // -12.5f.
    const UsbReport report = reportFromHex("00 00 00 00 C0 3F 78 56 34 12 FE FF FF FF 34 12 CC FB 00 00 48 C1");
    EXPECT_EQ(model.getFloat(report, 2), 1.5f);
    EXPECT_EQ(model.getInt32(report, 6), 0x12345678);
    EXPECT_EQ(model.getInt32(report, 10), -2);
    EXPECT_EQ(model.getInt16(report, 14), 0x1234);
    EXPECT_EQ(model.getInt16(report, 16), -1076);
    EXPECT_EQ(model.getFloat(report, 18), -12.5f);

    // The byte helpers give the same byte order back: index 0 is the least significant byte.
    const quint8 floatBytes[] = {0x00, 0x00, 0x48, 0xC1};
    const quint8 int32Bytes[] = {0x78, 0x56, 0x34, 0x12};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(model.getFloatByte(-12.5f, i), floatBytes[i]);
        EXPECT_EQ(model.getInt32Byte(0x12345678, i), int32Bytes[i]);
    }
    EXPECT_EQ(model.getInt16Byte(-1076, 0), 0xCC);
    EXPECT_EQ(model.getInt16Byte(-1076, 1), 0xFB);
}

TEST_F(DispatchTest, ValuesThatWouldNotLieInsideTheReportReadAsZero)
{
    UsbReport report;
    // With every byte FF, any read that fits returns -1. An int32 at 61 reads -1 and at 62 reads
    // 0, so a read may end at index 64 but not past it; a negative offset also reads 0.
    report.fill(0xFF);
    EXPECT_EQ(model.getInt32(report, 61), -1);
    EXPECT_EQ(model.getInt32(report, 62), 0);
    EXPECT_EQ(model.getInt16(report, 63), -1);
    EXPECT_EQ(model.getInt16(report, 64), 0);
    EXPECT_EQ(model.getFloat(report, -1), 0.0f);
    // Only indexes 0 to 3 exist for a float; index 4 yields 0.
    EXPECT_EQ(model.getFloatByte(1.5f, 4), 0);
}

TEST_F(DispatchTest, PadReportClearsFromTheStartIndex)
{
    UsbReport report;
    report.fill(0xAA);
    // Returns 0. Bytes from the index onward are zeroed, and the byte before it is untouched.
    EXPECT_EQ(model.padReport(report, 60), 0);
    EXPECT_EQ(report[59], 0xAA);
    for (int i = 60; i < UsbReportLength; ++i)
        EXPECT_EQ(report[i], 0);
    model.padReport(report, 0);
    EXPECT_EQ(hexOf(report), "00 00");
}

TEST_F(DispatchTest, EnqueueCopiesTheWholeReportToTheEndOfTheQueue)
{
    UsbReport first;
    first.fill(0x11);
    const UsbReport second = reportFromHex("00 05");
    // enqueueCommand returns false even when it queues the report.
    EXPECT_FALSE(model.enqueueCommand(first));
    EXPECT_FALSE(model.enqueueCommand(second));
    // Refilling `first` after queuing it must not change the queued report, because the queue
    // holds its own copy.
    first.fill(0x22);
    ASSERT_EQ(model.link.CommandQueue.count(), 2);
    UsbReport expected;
    expected.fill(0x11);
    EXPECT_EQ(model.link.CommandQueue.front(), expected);
    model.link.CommandQueue.removeFront();
    EXPECT_EQ(model.link.CommandQueue.front(), second);
    EXPECT_EQ(takeLines(), std::vector<std::string>());
}

// The interface's defaults: each does nothing and returns its fixed value.
TEST(QuellantAPIBaseTest, DefaultsDoNothing)
{
    // Overrides nothing, so every call below reaches the base class default.
    struct Bare : CQuellantAPIBase {} bare;
    UsbReport report;
    report.fill(0x33);
    EXPECT_FALSE(bare.enqueueCommand(report));
    bare.processUSBResponse(report);
    // The base padReport returns 1 and leaves the report's bytes unchanged.
    EXPECT_EQ(bare.padReport(report, 0), 1);
    EXPECT_EQ(report[10], 0x33);
    EXPECT_EQ(bare.getFloat(report, 2), 0.0f);
    EXPECT_EQ(bare.getFloatByte(1.5f, 3), 0);
    EXPECT_EQ(bare.getInt32(report, 2), 0);
    EXPECT_EQ(bare.getInt32Byte(-1, 0), 0);
    EXPECT_EQ(bare.getInt16(report, 2), 0);
    EXPECT_EQ(bare.getInt16Byte(-1, 0), 0);
    EXPECT_FALSE(bare.checkConnection());
    EXPECT_FALSE(bare.sendGetReactorStatus());
    EXPECT_FALSE(bare.sendGetColumnStatus());
}
} // namespace
