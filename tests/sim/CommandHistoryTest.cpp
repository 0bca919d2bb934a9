// The decoded history of the commands the simulated instrument received.
#include "SimTestSupport.h"
#include "support/Recorded.h"

// History adds nothing to SimFixture; the tests use its sim, clock and the send, status and
// valveTo helpers.
class History : public SimFixture {};

TEST_F(History, DecodesEachCommandIntoOneReadableLine)
{
    struct Case {
        std::initializer_list<int> bytes;
        const char* line;
    };
    // Byte 0 is the report id and byte 1 the command code. The expected lines show that floats
    // print with six decimals, valve positions get a port name and an unknown code is named by its
    // number.
    const Case cases[] = {
        {{0, 4}, "GET_FIRMWARE_VERSION"},
        {{0, 5}, "GET_STATUS"},
        {{0, 10, 1}, "GET_HEATER_STATUS COLUMN"},
        {{0, 11, 0, 1, 0x00, 0x00, 0x20, 0x42}, "SET_TEMPERATURE_CTL REACTOR control ON at 40.000000"},
        {{0, 12, 1}, "COLUMN_COOLING_FAN ON"},
        {{0, 13, 0}, "COLUMN_RECIRCULATION_FAN OFF"},
        {{0, 14, 1}, "COLUMN_DOOR OPEN"},
        {{0, 15}, "GET_MISC_IO"},
        {{0, 16}, "GET_FACTORY_CONFIGURATION"},
        {{0, 18, 1, 0x00, 0x00, 0xC0, 0x3F, 1}, "PUMP_START PUMP1 EMPTY at 1.500000"},
        {{0, 18, 0, 0x00, 0x00, 0x8C, 0x42, 0}, "PUMP_START PUMP0 REFILL at 70.000000"},
        {{0, 19, 0}, "PUMP_STOP PUMP0"},
        {{0, 20, 1, 4}, "SET_VALVE_POSITION VALVE1 to 4 WASTE"},
        {{0, 25, 0, 7}, "GET_VALVE_HOME_DATA VALVE0 position 7"},
        {{0, 26, 240, 0, 0, 255, 255, 255}, "SET_STATUS_BAR_COLORS txt 240.0.0 bg 255.255.255"},
        {{0, 27, 0, 3, 0x20, 'O', 'K'}, "SET_STATUS_BAR_TEXT at 0 length byte 3 |OK|"},
        {{0, 30, 0, 0x00, 0x00, 0x8C, 0x42, 0, 0x00, 0x00, 0x40, 0x40}, "MOVE_PUMP_TO_VOLUME PUMP0 to 3.000000 at 70.000000"},
        {{0, 33}, "GET_USER_CONFIGURATION"},
        {{0, 36, 1}, "SET_PRESSURE_UNITS 1 (bar)"},
        {{0, 99}, "UNKNOWN COMMAND 99"},
    };
    QStringList expected;
    // Every command is sent before the comparison, so the test checks both one line per command
    // and the order they arrived in.
    for (const Case& c : cases) {
        send(c.bytes);
        expected << QString::fromLatin1(c.line);
    }
    EXPECT_EQ(sim.history().lines(), expected);
    // The clock never moves here, so the first entry's atMs must equal the clock's current time.
    EXPECT_EQ(firstOf(sim.history().entries()).atMs, clock.utcMilliseconds());
}

TEST_F(History, LeavesOutTheRequestsWhenAskedAndMarksWhatWasNotCarriedOut)
{
    status();
    send({0, 15});
    valveTo(0, 5);
    send({0, 25, 0, 0});
    // Silenced, the instrument gets the pump stop but neither answers nor carries it out, yet the
    // stop still gets an entry.
    sim.setSilent(true);
    EXPECT_FALSE(sim.exchange(report({0, 19, 1})).has_value());
    sim.setSilent(false);

    // With false, the requests (status, misc IO, home data) drop out. The stop that was never
    // carried out still appears.
    EXPECT_EQ(sim.history().lines(false),
              (QStringList {"SET_VALVE_POSITION VALVE0 to 5 REACTOR", "PUMP_STOP PUMP1"}));
    EXPECT_EQ(sim.history().linesWithCode(5), (QStringList {"GET_STATUS"}));
    EXPECT_EQ(sim.history().count(25), 1);
    // Entries are, in order: status, misc IO, valve set, home data and stop, so index 2 is the
    // valve move and index 4 the silenced stop.
    EXPECT_TRUE(sim.history().entries()[2].carriedOut);
    EXPECT_FALSE(sim.history().entries()[4].carriedOut);
    EXPECT_FALSE(sim.history().entries()[4].answered);

    sim.history().clear();
    EXPECT_TRUE(sim.history().lines().empty());
}

TEST_F(History, KeepsTheNewestEntriesUpToItsCapacity)
{
    CommandHistory& history = sim.history();
    EXPECT_EQ(history.capacity(), CommandHistory::Limit) << "the tests read long runs back";
    // Six valve moves with room for three keep only the last three, all for VALVE1.
    history.setCapacity(3);
    for (int valve : {0, 1})
        for (int position : {1, 2, 4})
            valveTo(valve, position);
    EXPECT_EQ(history.lines(), (QStringList {"SET_VALVE_POSITION VALVE1 to 1 REAGENT", "SET_VALVE_POSITION VALVE1 to 2 FLUSH",
                                             "SET_VALVE_POSITION VALVE1 to 4 WASTE"}));

    // A smaller capacity drops the oldest at once; none is below one entry.
    history.setCapacity(0);
    // A capacity of 0 is raised to 1.
    EXPECT_EQ(history.capacity(), 1u);
    EXPECT_EQ(history.lines(), QStringList {"SET_VALVE_POSITION VALVE1 to 4 WASTE"});
    // With capacity 1, each new command pushes out the only entry.
    status();
    EXPECT_EQ(history.lines(), QStringList {"GET_STATUS"});
}
