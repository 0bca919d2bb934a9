// The simulated instrument's answers, compared byte by byte with reports written by hand from the
// protocol tables (floats spelled out as their little-endian IEEE 754 bytes).
#include "SimTestSupport.h"

#include "sim/SimProtocol.h"

namespace {

// 12.5 = 0x41480000, 70.0 = 0x428C0000, 22.0 = 0x41B00000, 40.0 = 0x42200000, -1000.0 = 0xC47A0000,
// 470.0 = 0x43EB0000.
constexpr int F12_5[4] = {0x00, 0x00, 0x48, 0x41};
constexpr int F70[4] = {0x00, 0x00, 0x8C, 0x42};
constexpr int F22[4] = {0x00, 0x00, 0xB0, 0x41};
constexpr int F40[4] = {0x00, 0x00, 0x20, 0x42};
constexpr int FMinus1000[4] = {0x00, 0x00, 0x7A, 0xC4};
constexpr int F470[4] = {0x00, 0x00, 0xEB, 0x43};

void put(SimReport::Bytes& r, int pos, const int (&f)[4])
{
    for (int i = 0; i < 4; ++i)
        r[size_t(pos + i)] = static_cast<unsigned char>(f[i]);
}

} // namespace

class ReportLayout : public SimFixture {};

TEST_F(ReportLayout, StatusCarriesDisplayPumpsValvesAndTemperaturesAtTheirOffsets)
{
    sim.pump(0).setVolume(12.5);
    sim.pump(1).setVolume(70.0);
    sim.valve(0).setPosition(4);
    sim.valve(1).setPosition(1);

    Bytes expected = report({0, 5, 1, 4, 1}); // display present, its firmware minor 4, major 1
    expected[5] = 0;                           // pump 1 State idle
    expected[6] = 2;                           // FlowDirection stopped
    put(expected, 11, F12_5);                  // Position 12.5 ml (rate 7-10 and pressure 15-18 are 0)
    expected[19] = 0;                          // not at the full end
    expected[20] = 0;                          // not at the empty end
    expected[21] = 0;                          // valve 1 idle
    expected[22] = 4;                          // at WASTE
    expected[23] = 1;                          // in a detent
    expected[24] = 0;                          // not at HOME
    expected[26] = 2;                          // pump 2 stopped
    put(expected, 31, F70);                    // pump 2 full
    expected[39] = 1;                          // full-end sensor
    expected[42] = 1;                          // valve 2 at REAGENT
    expected[43] = 1;
    put(expected, 45, F22);                    // reactor
    put(expected, 49, F22);                    // column
    put(expected, 53, F22);                    // column heater block
    expected[57] = 0;                          // reactor heater off
    EXPECT_EQ(status(), expected);
}

TEST_F(ReportLayout, StatusWithoutDisplayZeroesItsFirmwareBytesAndKeepsTheOffsets)
{
    sim.setDisplayPresent(false);
    sim.pump(0).setVolume(12.5);
    const Bytes r = status();
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], 0);
    EXPECT_EQ(r[6], 2);
    EXPECT_EQ((std::vector<int> {r[11], r[12], r[13], r[14]}), (std::vector<int> {0x00, 0x00, 0x48, 0x41}));
}

TEST_F(ReportLayout, MissingSensorsAndTheAbsentSecondPumpReportMinus1000)
{
    sim.setPressureSensorMissing(0, true);
    sim.setTemperatureSensorMissing(SimProtocol::ColumnHeater, true);
    sim.setOnePumpSystem(true);
    Bytes expected = report({0, 5, 1, 4, 1});
    expected[6] = 2;
    put(expected, 15, FMinus1000);  // pump 1 pressure transducer missing
    expected[20] = 1;               // pump 1 empty (0 ml)
    expected[23] = 1;               // valve 1 resting at HOME
    expected[24] = 1;
    expected[26] = 2;               // pump 2 absent: stopped, no transducer, valve 2 all zero
    put(expected, 35, FMinus1000);
    put(expected, 45, F22);
    put(expected, 49, FMinus1000);  // column sensor missing
    put(expected, 53, FMinus1000);
    EXPECT_EQ(status(), expected);

    const Bytes factory = send({0, 16});
    EXPECT_EQ(factory[19], 1); // one-pump instrument
}

TEST_F(ReportLayout, FirmwareFactoryAndUserConfiguration)
{
    EXPECT_EQ(send({0, 4}), report({0, 4, 12, 3})); // minor in byte 2, major in byte 3

    sim.setSerialNumber("ABCDEFGHIJKLMNOP"); // 16 characters: no terminator fits
    sim.setLineFrequencyByte(1);
    EXPECT_EQ(send({0, 16}), report({0, 16, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 1, 0}));

    sim.setDeviceLabel("ABC");
    EXPECT_EQ(send({0, 33}), report({0, 33, 'A', 'B', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ReportLayout, PressureUnitsChangeTheUserConfigurationButStatusStaysInPsi)
{
    sim.pump(0).setPressure(470.0);
    sim.valve(0).setPosition(0); // dead end: the pressure holds (no leak below)
    sim.pump(0).setLeak(0.0);
    EXPECT_EQ(send({0, 36, 1}), report({0, 36, 1}));
    EXPECT_EQ(send({0, 33})[18], 1);
    Bytes r = status();
    EXPECT_EQ((std::vector<int> {r[15], r[16], r[17], r[18]}), (std::vector<int> {F470[0], F470[1], F470[2], F470[3]}));
    EXPECT_EQ(send({0, 36, 0}), report({0, 36, 1}));
    EXPECT_EQ(send({0, 33})[18], 0);
    EXPECT_EQ(send({0, 36, 2}), report({0, 36, 0})); // no such units
    EXPECT_EQ(sim.displayPressureUnits(), 0);
}

TEST_F(ReportLayout, HeaterStatusAndMiscIoFollowTheirCommands)
{
    // SET_TEMPERATURE_CTL column, control on, 40.0
    EXPECT_EQ(send({0, 11, 1, 1, F40[0], F40[1], F40[2], F40[3]}), report({0, 11, 1}));
    EXPECT_EQ(send({0, 10, 1}), report({0, 10, 1, 1, F40[0], F40[1], F40[2], F40[3]}));
    // The reactor keeps its power-on state: control off at 0.
    EXPECT_EQ(send({0, 10, 0}), report({0, 10, 0, 0, 0, 0, 0, 0}));

    EXPECT_EQ(send({0, 15}), report({0, 15, 0, 0, 0, 0, 0}));
    send({0, 14, 1}); // door open
    send({0, 12, 1}); // cooling fan on
    sim.setRemoteInput(true);
    EXPECT_EQ(send({0, 15}), report({0, 15, 1, 1, 0, 1, 0}));
    send({0, 14, 0});
    send({0, 12, 0});
    sim.setRemoteInput(false);
    EXPECT_EQ(send({0, 15}), report({0, 15, 0, 0, 0, 0, 0}));
}

TEST_F(ReportLayout, CommandsAreAcknowledgedWithTheirCodeAndByte2)
{
    struct Case {
        const char* what;
        std::initializer_list<int> bytes;
        int ack;
    };
    const Case cases[] = {
        {"pump 1 empty at 1.5", {0, 18, 0, 0x00, 0x00, 0xC0, 0x3F, 1}, 1},
        {"pump 2 refill at 1.5", {0, 18, 1, 0x00, 0x00, 0xC0, 0x3F, 0}, 1},
        {"pump 3 does not exist", {0, 18, 2, 0x00, 0x00, 0xC0, 0x3F, 1}, 0},
        {"direction 2 is no direction", {0, 18, 0, 0x00, 0x00, 0xC0, 0x3F, 2}, 0},
        {"a negative rate", {0, 18, 0, 0x00, 0x00, 0xC0, 0xBF, 1}, 0},
        {"stop pump 2", {0, 19, 1}, 1},
        {"valve 1 to REACTOR", {0, 20, 0, 5}, 1},
        {"valve 2 to HOME", {0, 20, 1, 0}, 1},
        {"valve 1 to VALVE LOST", {0, 20, 0, 6}, 1},
        {"valve 1 to position 7", {0, 20, 0, 7}, 0},
        {"valve 3", {0, 20, 2, 1}, 0},
        {"move pump 1 to 3 ml at 70", {0, 30, 0, 0x00, 0x00, 0x8C, 0x42, 0, 0x00, 0x00, 0x40, 0x40}, 1},
        {"reactor control off at 0", {0, 11, 0, 0, 0, 0, 0, 0}, 1},
        {"heater 2", {0, 11, 2, 1, 0, 0, 0x20, 0x42}, 0},
        {"cooling fan on", {0, 12, 1}, 1},
        {"recirculation fan off", {0, 13, 0}, 1},
        {"door value 7", {0, 14, 7}, 0},
        {"colours", {0, 26, 0, 0, 0, 255, 255, 255}, 1},
        {"text", {0, 27, 0, 1, 0x20}, 1},
        {"pressure units bar", {0, 36, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes answer = send(c.bytes);
        EXPECT_EQ(answer[0], 0);
        EXPECT_EQ(answer[1], report(c.bytes)[1]);
        EXPECT_EQ(answer[2], c.ack);
        EXPECT_TRUE(std::all_of(answer.begin() + 3, answer.end(), [](unsigned char b) { return b == 0; }));
    }
}

TEST_F(ReportLayout, UnknownCodesAndBadRequestParametersGetTheInvalidResponses)
{
    EXPECT_EQ(send({0, 37}), report({0, 2, 37}));  // INVALID_CMD_RESPONSE naming the code
    EXPECT_EQ(send({0, 6}), report({0, 2, 6}));
    EXPECT_EQ(send({0, 10, 2}), report({0, 3, 10})); // INVALID_PARAMETER_RESPONSE: no heater 2
    EXPECT_EQ(send({0, 25, 2, 0}), report({0, 3, 25}));
}

TEST_F(ReportLayout, ValveHomeDataNamesValveAndPosition)
{
    const Bytes r = send({0, 25, 1, 9});
    EXPECT_EQ(r[1], 25);
    EXPECT_EQ(r[2], 1); // valve 2
    EXPECT_EQ(r[3], 9); // position asked
    EXPECT_NE(r[4], 0); // flag
    // Five int32 values in bytes 5-24; nothing after them.
    EXPECT_TRUE(std::all_of(r.begin() + 25, r.end(), [](unsigned char b) { return b == 0; }));
}

TEST_F(ReportLayout, TheDisplayShowsTheColoursAndTheTextItWasSent)
{
    send({0, 26, 255, 255, 255, 128, 128, 128});
    send({0, 27, 0, 6, 0x20, 'R', 'E', 'A', 'D', 'Y'});
    EXPECT_EQ(sim.display().textColor(), (SimulatedDisplay::Rgb {255, 255, 255}));
    EXPECT_EQ(sim.display().backgroundColor(), (SimulatedDisplay::Rgb {128, 128, 128}));
    EXPECT_EQ(sim.display().shown(), QStringLiteral("READY"));
    EXPECT_EQ(sim.display().lengthByte(), 6);

    // A text of 255 characters arrives with length byte 0 and its first 60 characters.
    Bytes longText = report({0, 27, 0, 0, 0x20});
    for (int i = 5; i < 65; ++i)
        longText[size_t(i)] = 'A' + (i - 5) % 26;
    ASSERT_TRUE(sim.exchange(longText).has_value());
    EXPECT_EQ(sim.display().shown().size(), 60);
    EXPECT_EQ(sim.display().shown().left(3), QStringLiteral("ABC"));

    // An empty text (length byte 1) clears the line.
    send({0, 27, 0, 1, 0x20});
    EXPECT_EQ(sim.display().shown(), QString());
}
