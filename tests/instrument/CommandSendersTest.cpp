// Every sender: the reports it queues, byte for byte as the protocol tables give them, the lines it logs
// and what it changes in the model.
#include "ModelFixture.h"

#include <QLocale>
#include <QProcess>
#include <clocale>
#include <cstdlib>
#include <functional>

namespace {
// Joins `times` copies of `text`; zero or a negative count gives an empty string. For example,
// repeat("78 ", 60) spells sixty 'x' bytes, the part of a long status text that is actually sent.
std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Passed by address to setInstrumentEnabledFlag, so they are namespace-scope constants that
// outlive every test that uses them.
const bool enabled = true;
const bool disabled = false;

// One row of the parametrized sender test: a sender to call, its expected return value, the
// reports it queues in order and the log lines it writes in order.
struct SenderCase {
    // Becomes the test's name through the generator in INSTANTIATE_TEST_SUITE_P, so it must be
    // unique and contain only letters, digits and underscores.
    const char* name;
    // May set up the model before calling the sender, such as a rate, a setpoint or the enabled
    // flag; only its return value is compared with `result`.
    std::function<bool(CQuellantAPI&)> send;
    // Most senders return false. The pump stops and the bStopAll that queues nothing return true.
    bool result;
    // Each entry is passed through normalHex before it is compared, in queue order; an empty list
    // means nothing may be queued.
    std::vector<std::string> reports;  // hand-written, bytes not given are 0
    std::vector<std::string> lines;
};

// The status bar text carries at most 60 characters. The long-text cases expect this prefix in
// both the report and the log line, and everything after it is dropped.
const std::string digits60 = repeat("0123456789", 6);
// The same 60 digits as hex report bytes, 0x30 to 0x39, each followed by a space as in the
// hand-written reports.
const std::string digitBytes60 = repeat("30 31 32 33 34 35 36 37 38 39 ", 6);

const SenderCase senderCases[] = {
    {"GetFirmwareVersion", [](CQuellantAPI& m) { return m.GetFirmwareVersion(); }, false,
     {"00 04"}, {"Enqueued command GetFirmwareVersion"}},
    {"sendGetStatus", [](CQuellantAPI& m) { return m.sendGetStatus(); }, false,
     {"00 05"}, {"Enqueued command CQuellantAPI::sendGetStatus"}},
    {"sendGetReactorStatus", [](CQuellantAPI& m) { return m.sendGetReactorStatus(); }, false,
     {"00 0A 00"}, {"Enqueued command CQuellantAPI::sendGetReactorStatus"}},
    {"sendGetColumnStatus", [](CQuellantAPI& m) { return m.sendGetColumnStatus(); }, false,
     {"00 0A 01"}, {"Enqueued command CQuellantAPI::sendGetColumnStatus"}},
    {"sendGetMiscIO", [](CQuellantAPI& m) { return m.sendGetMiscIO(); }, false,
     {"00 0F"}, {"Enqueued command CQuellantAPI::sendGetMiscIO"}},
    {"sendGetFactoryConfigurationRequest", [](CQuellantAPI& m) { return m.sendGetFactoryConfigurationRequest(); },
     false, {"00 10"}, {"Enqueued command CQuellantAPI::sendGetFactoryConfigurationRequest"}},
    {"GetUserConfiguration", [](CQuellantAPI& m) { return m.GetUserConfiguration(); }, false,
     {"00 21"}, {"Enqueued command CQuellantAPI::GetUserConfiguration"}},
    {"SetPressureUnitsBar", [](CQuellantAPI& m) { return m.SetPressureUnits(1); }, false,
     {"00 24 01"}, {"Enqueued command CQuellantAPI::SetPressureUnits to 1"}},
    {"SetPressureUnitsPsi", [](CQuellantAPI& m) { return m.SetPressureUnits(0); }, false,
     {"00 24 00"}, {"Enqueued command CQuellantAPI::SetPressureUnits to 0"}},
    {"StopAllSendsNothing", [](CQuellantAPI& m) { return m.bStopAll(); }, true, {}, {}},

    {"StopPump1", [](CQuellantAPI& m) { return m.pump1.Stop(); }, true,
     {"00 13 00"}, {"Enqueued command STOP PUMP0;"}},
    {"StopPump2", [](CQuellantAPI& m) { return m.pump2.Stop(); }, true,
     {"00 13 01"}, {"Enqueued command STOP PUMP1;"}},
    {"EmptyPump2", [](CQuellantAPI& m) { m.pump2.SetEmptyRate(1.5f); return m.pump2.Empty(); }, false,
     {"00 12 01 00 00 C0 3F 01"}, {"Enqueued command PUMP1 EMPTY at flowrate 1.500000"}},
    {"EmptyPump1AtZeroStopsFirst", [](CQuellantAPI& m) { m.pump1.SetEmptyRate(0); return m.pump1.Empty(); }, false,
     {"00 13 00", "00 12 00 00 00 00 00 01"},
     {"Enqueued command STOP PUMP0;", "Enqueued command PUMP0 EMPTY at flowrate 0.000000"}},
    {"EmptyAtNegativeRateSendsTheStoppedRate",
     [](CQuellantAPI& m) { m.pump2.SetEmptyRate(-2.0f); return m.pump2.Empty(); }, false,
     {"00 13 01", "00 12 01 00 00 00 00 01"},
     {"Enqueued command STOP PUMP1;", "Enqueued command PUMP1 EMPTY at flowrate 0.000000"}},
    {"RefillPump1", [](CQuellantAPI& m) { m.pump1.SetRefillRate(2.25f); return m.pump1.Refill(); }, false,
     {"00 12 00 00 00 10 40 00"}, {"Enqueued command PUMP0 refill at rate 2.250000"}},
    {"RefillPump2", [](CQuellantAPI& m) { m.pump2.SetRefillRate(70.0f); return m.pump2.Refill(); }, false,
     {"00 12 01 00 00 8C 42 00"}, {"Enqueued command PUMP1 refill at rate 70.000000"}},
    {"FillToVolumePump2",
     [](CQuellantAPI& m) { m.pump2.SetRefillRate(70.0f); return m.pump2.FillToVolume(12.5f); }, false,
     {"00 1E 01 00 00 8C 42 00 00 00 48 41"},
     {"Enqueued command PUMP1 to FULL at flowrate 70.000000 to volume 12.500000"}},
    {"FillToVolumePump1AtZeroStopsFirst",
     [](CQuellantAPI& m) { m.pump1.SetRefillRate(0); return m.pump1.FillToVolume(2.25f); }, false,
     {"00 13 00", "00 1E 00 00 00 00 00 00 00 00 10 40"},
     {"Enqueued command STOP PUMP0;", "Enqueued command PUMP0 to FULL at flowrate 0.000000 to volume 2.250000"}},
    {"FillToVolumeAtNegativeRateSendsIt",
     [](CQuellantAPI& m) { m.pump1.SetRefillRate(-1.5f); return m.pump1.FillToVolume(0.5f); }, false,
     {"00 13 00", "00 1E 00 00 00 C0 BF 00 00 00 00 3F"},
     {"Enqueued command STOP PUMP0;", "Enqueued command PUMP0 to FULL at flowrate -1.500000 to volume 0.500000"}},

    {"Valve1ToWaste", [](CQuellantAPI& m) { return m.valve1.SetPosition(4); }, false,
     {"00 14 00 04"}, {"Enqueued command VALVE0 to position 4"}},
    {"Valve2ToFlush", [](CQuellantAPI& m) { return m.valve2.SetPosition(2); }, false,
     {"00 14 01 02"}, {"Enqueued command VALVE1 to position 2"}},
    {"Valve1HomeDataNotUsed", [](CQuellantAPI& m) { return m.valve1.sendGetHomeData(3); }, false,
     {"00 19 00 03"}, {"Enqueued command GET_VALVE_HOME_DATA for Valve 0 position NOT USED (5-6)"}},
    {"Valve2HomeDataPosition9", [](CQuellantAPI& m) { return m.valve2.sendGetHomeData(9); }, false,
     {"00 19 01 09"}, {"Enqueued command GET_VALVE_HOME_DATA for Valve 1 position UNKNOWN POSITION"}},

    {"OpenDoor", [](CQuellantAPI& m) { return m.column.OpenDoor(); }, false,
     {"00 0E 01"}, {"Enqueued command Cooling Column Door OPEN"}},
    {"CloseDoor", [](CQuellantAPI& m) { return m.column.CloseDoor(); }, false,
     {"00 0E 00"}, {"Enqueued command Cooling Column Door CLOSE"}},
    {"CoolingFanOn", [](CQuellantAPI& m) { return m.column.CoolingFanOn(); }, false,
     {"00 0C 01"}, {"Enqueued command Cooling Column Fan ON"}},
    {"CoolingFanOff", [](CQuellantAPI& m) { return m.column.CoolingFanOff(); }, false,
     {"00 0C 00"}, {"Enqueued command Cooling Column Fan OFF"}},
    {"RecirculationFanOn", [](CQuellantAPI& m) { return m.column.RecirculationFanOn(); }, false,
     {"00 0D 01"}, {"Enqueued command Recirculation Fan ON"}},
    {"RecirculationFanOff", [](CQuellantAPI& m) { return m.column.RecirculationFanOff(); }, false,
     {"00 0D 00"}, {"Enqueued command Recirculation Fan OFF"}},

    {"ColumnSetTemperatureDisabled",
     [](CQuellantAPI& m) { m.setInstrumentEnabledFlag(&disabled); return m.column.SetTemperature(40.0f); }, false,
     {"00 0B 01 00 00 00 20 42", "00 0A 01"},
     {"Enqueued command SetColumnTemperature at 40.000000", "Enqueued command CQuellantAPI::sendGetColumnStatus"}},
    {"ColumnSetTemperatureWithoutRunEngineCountsAsDisabled",
     [](CQuellantAPI& m) { return m.column.SetTemperature(12.5f); }, false,
     {"00 0B 01 00 00 00 48 41", "00 0A 01"},
     {"Enqueued command SetColumnTemperature at 12.500000", "Enqueued command CQuellantAPI::sendGetColumnStatus"}},
    {"ReactorSetTemperatureEnabled",
     [](CQuellantAPI& m) { m.setInstrumentEnabledFlag(&enabled); return m.reactor.SetTemperature(0.5f); }, false,
     {"00 0B 00 01 00 00 00 3F", "00 0A 00"},
     {"Enqueued command cReactor::SetReactorTemperature at 0.500000",
      "Enqueued command CQuellantAPI::sendGetReactorStatus"}},
    {"ColumnControlOn",
     [](CQuellantAPI& m) { m.column.Setpoint = 40.0f; return m.column.bTemperatureControlOn(); }, false,
     {"00 0B 01 01 00 00 20 42", "00 0A 01"},
     {"Enqueued command cColumn::bTemperatureControlOn at 40.000000",
      "Enqueued command CQuellantAPI::sendGetColumnStatus"}},
    {"ColumnControlOffEvenWhileEnabled",
     [](CQuellantAPI& m) {
         // In SetTemperature, byte 3 follows this flag: 01 for the enabled reactor case and 00
         // when disabled or never set. The control-off sender below still sends 00, showing that
         // on and off ignore the flag.
         m.setInstrumentEnabledFlag(&enabled);
         m.column.Setpoint = 2.25f;
         return m.column.bTemperatureControlOff();
     },
     false, {"00 0B 01 00 00 00 10 40", "00 0A 01"},
     {"Enqueued command cColumn::bTemperatureControlOff at 2.250000",
      "Enqueued command CQuellantAPI::sendGetColumnStatus"}},
    {"ReactorControlOnAtUnreportedSetpoint", [](CQuellantAPI& m) { return m.reactor.bTemperatureControlOn(); },
     false, {"00 0B 00 01 00 00 7A C4", "00 0A 00"},
     {"Enqueued command cReactor::TemperatureControlOn at -1000.000000",
      "Enqueued command CQuellantAPI::sendGetReactorStatus"}},
    {"ReactorControlOff",
     [](CQuellantAPI& m) { m.reactor.Setpoint = 70.0f; return m.reactor.bTemperatureControlOff(); }, false,
     {"00 0B 00 00 00 00 8C 42", "00 0A 00"},
     {"Enqueued command cReactor::TemperatureControlOff at 70.000000",
      "Enqueued command CQuellantAPI::sendGetReactorStatus"}},

    {"StatusBarColor", [](CQuellantAPI& m) { return m.statusBarText.SetStatusBarColor(1, 2, 3, 250, 128, 0); },
     false, {"00 1A 01 02 03 FA 80 00"}, {"Enqueued command SetStatusBarColor |txt:1.2.3;bg:250.128.0|"}},
    {"EmptyTextScheme0", [](CQuellantAPI& m) { return m.statusBarText.SetStatusBarText("", 0, 0); }, false,
     {"00 1A 00 00 00 FF FF FF", "00 1B 00 01 20"},
     {"Enqueued command SetStatusBarColor |txt:0.0.0;bg:255.255.255|",
      "Enqueued command SetStatusBarText ||, starting at 0"}},
    {"TextScheme1", [](CQuellantAPI& m) { return m.statusBarText.SetStatusBarText("Hi", 0, 1); }, false,
     {"00 1A FF FF FF 80 80 80", "00 1B 00 03 20 48 69"},
     {"Enqueued command SetStatusBarColor |txt:255.255.255;bg:128.128.128|",
      "Enqueued command SetStatusBarText |Hi|, starting at 0"}},
    {"TextScheme2", [](CQuellantAPI& m) { return m.statusBarText.SetStatusBarText("Hi", 0, 2); }, false,
     {"00 1A F0 00 00 FF FF FF", "00 1B 00 03 20 48 69"},
     {"Enqueued command SetStatusBarColor |txt:240.0.0;bg:255.255.255|",
      "Enqueued command SetStatusBarText |Hi|, starting at 0"}},
    {"TextScheme3", [](CQuellantAPI& m) { return m.statusBarText.SetStatusBarText("Hi", 0, 3); }, false,
     {"00 1A FF FF FF F0 00 00", "00 1B 00 03 20 48 69"},
     {"Enqueued command SetStatusBarColor |txt:255.255.255;bg:240.0.0|",
      "Enqueued command SetStatusBarText |Hi|, starting at 0"}},
    {"ShowStatusTextUsesScheme0AndItsStart", [](CQuellantAPI& m) { return m.statusBarText.ShowStatusText("Hi", 7); },
     false, {"00 1A 00 00 00 FF FF FF", "00 1B 07 03 20 48 69"},
     {"Enqueued command SetStatusBarColor |txt:0.0.0;bg:255.255.255|",
      "Enqueued command SetStatusBarText |Hi|, starting at 7"}},
    {"TextOf75Characters",
     [](CQuellantAPI& m) {
         // 75 characters give a length byte of 4C (76). The length counts one more than the whole
         // text, taken before the text is cut to 60. Likewise "Hi" gives 03 and the empty text
         // gives 01, followed by the 20 byte. With 255 characters, 256 wraps to 00 in the byte.
         return m.statusBarText.SetStatusBarText(QString::fromStdString(repeat("0123456789", 7) + "ABCDE"), 0, 0);
     },
     false, {"00 1A 00 00 00 FF FF FF", "00 1B 00 4C 20 " + digitBytes60},
     {"Enqueued command SetStatusBarColor |txt:0.0.0;bg:255.255.255|",
      "Enqueued command SetStatusBarText |" + digits60 + "|, starting at 0"}},
    {"TextOf255CharactersSendsLengthByte0",
     [](CQuellantAPI& m) { return m.statusBarText.SetStatusBarText(QString(255, 'x'), 0, 0); }, false,
     {"00 1A 00 00 00 FF FF FF", "00 1B 00 00 20 " + repeat("78 ", 60)},
     {"Enqueued command SetStatusBarColor |txt:0.0.0;bg:255.255.255|",
      "Enqueued command SetStatusBarText |" + repeat("x", 60) + "|, starting at 0"}},
    {"TextOf256CharactersSendsLengthByte1",
     [](CQuellantAPI& m) { return m.statusBarText.SetStatusBarText(QString(256, 'x'), 0, 0); }, false,
     {"00 1A 00 00 00 FF FF FF", "00 1B 00 01 20 " + repeat("78 ", 60)},
     {"Enqueued command SetStatusBarColor |txt:0.0.0;bg:255.255.255|",
      "Enqueued command SetStatusBarText |" + repeat("x", 60) + "|, starting at 0"}},
    {"TextCharactersOutsidePrintableAsciiBecomeStars",
     [](CQuellantAPI& m) {
         // Only 0x20 to 0x7E pass through; the rest become '*' (0x2A). Here the tab, é, newline,
         // 0x7F, Ω, ÿ and 0x1F are starred, while space and '~' stay. The ten UTF-16 units give a
         // length of 0B. The next case shows a character outside the basic plane counting as two
         // units, each starred.
         return m.statusBarText.SetStatusBarText(QString::fromUtf16(u"a\t\u00E9\n~\u007F\u03A9 \u00FF\u001F"), 0, 0);
     },
     false, {"00 1A 00 00 00 FF FF FF", "00 1B 00 0B 20 61 2A 2A 2A 7E 2A 2A 20 2A 2A"},
     {"Enqueued command SetStatusBarColor |txt:0.0.0;bg:255.255.255|",
      "Enqueued command SetStatusBarText |a***~** **|, starting at 0"}},
    {"TextCharacterOutsideTheBasicPlaneCountsTwice",
     [](CQuellantAPI& m) { return m.statusBarText.SetStatusBarText(QString::fromUtf16(u"\U0001F600!"), 0, 0); },
     false, {"00 1A 00 00 00 FF FF FF", "00 1B 00 04 20 2A 2A 21"},
     {"Enqueued command SetStatusBarColor |txt:0.0.0;bg:255.255.255|",
      "Enqueued command SetStatusBarText |**!|, starting at 0"}},
};

// Google Test builds a fresh fixture for each row, so every sender starts from the same untouched
// model, queue and log.
struct SenderTest : ModelFixture, ::testing::WithParamInterface<SenderCase> {};

TEST_P(SenderTest, QueuesItsReportsAndLogsItsLines)
{
    const SenderCase& c = GetParam();
    // The sender runs exactly once; both the reports and the lines that follow come from this one
    // call.
    EXPECT_EQ(c.send(model), c.result);
    // The hand-written reports are normalised so that their short form, missing bytes being 0, can
    // match what takeCommands returns.
    std::vector<std::string> expected;
    for (const std::string& report : c.reports)
        expected.push_back(normalHex(report));
    EXPECT_EQ(takeCommands(), expected);
    EXPECT_EQ(takeLines(), c.lines);
}

// Names each instance after its row, for example
// Senders/SenderTest.QueuesItsReportsAndLogsItsLines/StopPump1.
INSTANTIATE_TEST_SUITE_P(Senders, SenderTest, ::testing::ValuesIn(senderCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SenderEffectTest = ModelFixture;

// SetEmptyRate also sets FlowRate. Stop zeroes FlowRate at once but keeps EmptyRate, so a later
// Empty sends the remembered rate.
TEST_F(SenderEffectTest, StopClearsTheFlowRateUntilTheNextStatus)
{
    model.pump1.SetEmptyRate(3.75f);
    EXPECT_EQ(model.pump1.FlowRate, 3.75f);
    model.pump1.Stop();
    EXPECT_EQ(model.pump1.FlowRate, 0.0f);
    EXPECT_EQ(model.pump1.EmptyRate, 3.75f);
}

// Each setter returns true and overwrites FlowRate with the last rate set, leaving the other rate
// as it was.
TEST_F(SenderEffectTest, RateSettersFillTheirRateAndTheFlowRate)
{
    EXPECT_TRUE(model.pump2.SetRefillRate(70.0f));
    EXPECT_EQ(model.pump2.RefillRate, 70.0f);
    EXPECT_EQ(model.pump2.FlowRate, 70.0f);
    EXPECT_TRUE(model.pump2.SetEmptyRate(0.5f));
    EXPECT_EQ(model.pump2.EmptyRate, 0.5f);
    EXPECT_EQ(model.pump2.FlowRate, 0.5f);
    EXPECT_EQ(model.pump2.RefillRate, 70.0f);
}

TEST_F(SenderEffectTest, FlushSelectedFollowsFlushAndReagentOnly)
{
    struct Step { int position; bool flushSelected; };
    // Position 2 sets FlushSelected and position 1 clears it; 4, 0, 5 and 6 leave it as it was.
    // The order matters: position 4 reads false before 2 and true after it.
    const Step steps[] = {{4, false}, {2, true}, {4, true}, {0, true}, {5, true}, {1, false}, {6, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.position);
        model.valve2.SetPosition(s.position);
        EXPECT_EQ(model.valve2.CommandedPosition, s.position);
        EXPECT_EQ(model.valve2.FlushSelected, s.flushSelected);
    }
    // valve1 was never moved, so its flag keeps its starting false.
    EXPECT_FALSE(model.valve1.FlushSelected);
}

TEST_F(SenderEffectTest, DoorAndFanCommandsSetTheirFlagsAtOnce)
{
    // The flags change as soon as the command is queued, without waiting for a status report.
    model.column.OpenDoor();
    model.column.CoolingFanOn();
    EXPECT_TRUE(model.column.bDoorOpen);
    EXPECT_TRUE(model.column.bCoolingFanOn);
    // Set between the two checks to show that the recirculation fan touches neither the door flag
    // nor the cooling fan flag.
    model.column.RecirculationFanOn();
    model.column.CloseDoor();
    model.column.CoolingFanOff();
    EXPECT_FALSE(model.column.bDoorOpen);
    EXPECT_FALSE(model.column.bCoolingFanOn);
}

TEST_F(SenderEffectTest, SetTemperatureStoresTheSetpointBeforeTheAnswer)
{
    // The setpoint is stored before any status answer arrives, and 0.0f is stored like any other
    // value.
    model.column.SetTemperature(40.0f);
    model.reactor.SetTemperature(0.0f);
    EXPECT_EQ(model.column.GetSetpoint(), 40.0f);
    EXPECT_EQ(model.reactor.GetSetpoint(), 0.0f);
    // Control on sends the stored setpoint (see ColumnControlOn) and leaves it unchanged.
    model.column.bTemperatureControlOn();
    EXPECT_EQ(model.column.GetSetpoint(), 40.0f);
}

TEST_F(SenderEffectTest, HeaterSetpointCommandIsOnlyLogged)
{
    // The column and reactor overrides return false, queue nothing and only log that they are not
    // implemented.
    EXPECT_FALSE(model.column.bSetHeaterSetpoint(40.0f));
    EXPECT_FALSE(model.reactor.bSetHeaterSetpoint(40.0f));
    // The cHeater base versions, called by qualified name, return true. Only bSetHeaterSetpoint
    // logs; SetTemperature just stores 35 as the Setpoint; and control on and off neither log nor
    // queue.
    EXPECT_TRUE(model.column.cHeater::bSetHeaterSetpoint(40.0f));
    EXPECT_TRUE(model.reactor.cHeater::SetTemperature(35.0f));
    EXPECT_TRUE(model.reactor.cHeater::bTemperatureControlOn());
    EXPECT_TRUE(model.reactor.cHeater::bTemperatureControlOff());
    EXPECT_EQ(model.reactor.Setpoint, 35.0f);
    EXPECT_EQ(takeCommands(), std::vector<std::string>());
    EXPECT_EQ(takeLines(), (std::vector<std::string> {"Command Column::bSetHeaterSetpoint not implemented",
                                                     "Command Reactor::SetHeaterSetpoint not implemented",
                                                     "Command cHeater::bSetHeaterSetpoint not implemented"}));
}

// The log numbers never follow the user's locale: with German numbers in the C library and in Qt, a rate
// of 0.5 still reads 0.500000.
class GermanLocale {
public:
    // Builds a de_DE definition into `folder` with localedef and points LOCPATH there, so
    // setlocale can find it without a system-wide install. `active` records whether setlocale
    // accepted it.
    explicit GermanLocale(const QString& folder)
    {
        QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", folder + "/de_DE.UTF-8"});
        qputenv("LOCPATH", folder.toUtf8());
        active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Puts the C library, LOCPATH and Qt's default back to C, so later tests in the same process
    // format numbers with a point again.
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, "C");
        qunsetenv("LOCPATH");
        QLocale::setDefault(QLocale::c());
    }
    bool active = false;
};

TEST_F(SenderEffectTest, LogLinesIgnoreAGermanLocale)
{
    // The locale is built under the fixture's root folder, so it lives only as long as the test
    // environment.
    GermanLocale german(env.root());
    ASSERT_TRUE(german.active) << "the de_DE locale could not be built (Debian package locales)";
    // This proves that the C library really prints a decimal comma. Without the check, the log
    // expectations below would pass even if the locale had never taken effect.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%f", 0.5);
    ASSERT_STREQ(printed, "0,500000");

    // Each of these senders formats a float into its log line; each line must still show a point
    // and six decimals.
    model.pump1.SetEmptyRate(0.5f);
    model.pump1.Empty();
    model.pump2.SetRefillRate(1.5f);
    model.pump2.FillToVolume(12.5f);
    model.column.SetTemperature(40.0f);
    EXPECT_EQ(takeLines(), (std::vector<std::string> {
                               "Enqueued command PUMP0 EMPTY at flowrate 0.500000",
                               "Enqueued command PUMP1 to FULL at flowrate 1.500000 to volume 12.500000",
                               "Enqueued command SetColumnTemperature at 40.000000",
                               "Enqueued command CQuellantAPI::sendGetColumnStatus",
                           }));
}
} // namespace
