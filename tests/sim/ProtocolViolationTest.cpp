// What the simulated instrument records as a protocol violation: every command the protocol tables do
// not allow, judged against the instrument as it stands when the command arrives.
#include "SimTestSupport.h"

#include "sim/SimProtocol.h"
#include "support/Recorded.h"

#include <cmath>
#include <limits>

namespace {
// Little-endian float32 bytes, written out by hand: 1.5, 70.0, 3.0, -1.5, 10.0, 2.0 and a NaN.
#define F1_5 0x00, 0x00, 0xC0, 0x3F
#define F70 0x00, 0x00, 0x8C, 0x42
#define F3 0x00, 0x00, 0x40, 0x40
#define FM1_5 0x00, 0x00, 0xC0, 0xBF
#define F10 0x00, 0x00, 0x20, 0x41
#define F2 0x00, 0x00, 0x00, 0x40
#define FNAN 0x00, 0x00, 0xC0, 0x7F
} // namespace

class Violation : public SimFixture {
protected:
    // The violation recorded for one command sent to an instrument whose pump 1 holds `syringeMl`.
    QString of(std::initializer_list<int> bytes, double syringeMl = 2.0)
    {
        sim.pump(0).setVolume(syringeMl);
        sim.exchange(report(bytes));
        const QString recorded = lastOf(sim.history().entries()).violation;
        const QStringList taken = sim.history().takeViolations();
        EXPECT_EQ(taken.size(), recorded.isEmpty() ? 0 : 1);
        return recorded;
    }
};

TEST_F(Violation, EveryCommandTheProgramSendsInItsLayoutIsAllowed)
{
    const std::initializer_list<int> allowed[] = {
        {0, 4},
        {0, 5},
        {0, 10, 0},
        {0, 10, 1},
        {0, 11, 1, 1, 0x00, 0x00, 0x20, 0x42},
        {0, 11, 0, 0, 0, 0, 0, 0},
        {0, 12, 1},
        {0, 13, 0},
        {0, 14, 1},
        {0, 15},
        {0, 16},
        {0, 18, 0, F1_5, 1},
        {0, 18, 1, F70, 0},
        {0, 18, 0, 0, 0, 0, 0, 1},             // a start at rate 0, which the pump takes as a stop
        {0, 19, 1},
        {0, 20, 0, 6},                         // VALVE LOST is a position the protocol names
        {0, 20, 1, 0},
        {0, 25, 1, 9},
        {0, 26, 240, 0, 0, 255, 255, 255},
        {0, 27, 0, 3, 0x20, 'O', 'K'},
        {0, 27, 0, 1, 0x20},                   // the empty text
        {0, 30, 0, F70, 0, F3},                // fill from 2 ml to 3 ml
        {0, 30, 0, F70, 0, F2},                // a fill to the volume the syringe holds moves nothing
        {0, 33},
        {0, 36, 0},
    };
    for (const auto& bytes : allowed) {
        SCOPED_TRACE(CommandHistory::describe(report(bytes)).toStdString());
        EXPECT_EQ(of(bytes), QString());
    }

    // A text that fills the field: the length byte is the whole text's, whatever it was.
    Bytes text = report({0, 27, 0, 76, 0x20});
    for (int i = 5; i < 65; ++i)
        text[size_t(i)] = 'A';
    sim.exchange(text);
    EXPECT_TRUE(sim.history().violations().isEmpty());
}

TEST_F(Violation, WhatTheTablesDoNotAllowIsRecordedWithItsReason)
{
    struct Case {
        const char* what;
        std::initializer_list<int> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"a fill to a lower volume dispenses", {0, 30, 0, F70, 0, F3}, "fill to 3.000 ml below the 10.000 ml the syringe holds"},
        {"a fill in the empty direction", {0, 30, 0, F70, 1, F10}, "direction 1, not 0"},
        {"a start in no direction", {0, 18, 0, F1_5, 2}, "direction 2 out of range 0-1"},
        {"a negative rate", {0, 18, 0, FM1_5, 1}, "rate -1.500000 is negative"},
        {"a rate that is no number", {0, 30, 0, FNAN, 0, F70}, "rate is not a number"},
        {"pump 3", {0, 19, 2}, "pump 2 out of range 0-1"},
        {"a valve position past VALVE LOST", {0, 20, 0, 7}, "position 7 out of range 0-6"},
        {"a home-data position past 9", {0, 25, 0, 10}, "position 10 out of range 0-9"},
        {"valve 3", {0, 20, 2, 1}, "valve 2 out of range 0-1"},
        {"heater 2", {0, 10, 2}, "heater 2 out of range 0-1"},
        {"a door value 7", {0, 14, 7}, "switch 7 out of range 0-1"},
        {"pressure units 2", {0, 36, 2}, "pressure units 2 out of range 0-1"},
        {"a request with a parameter", {0, 5, 1}, "unused byte 2 is 1, not 0"},
        {"a stop with a rate", {0, 19, 0, F1_5}, "unused byte 5 is 192, not 0"},
        {"a report id", {1, 5}, "report id 1, not 0"},
        {"a code the program never sends", {0, 24, 1}, "code 24 is not a command the program sends"},
        {"an unknown code", {0, 99}, "code 99 is not a command the program sends"},
        {"a text shorter than its length byte", {0, 27, 0, 4, 0x20, 'O', 'K'}, "length byte 4 for a text of 2 characters"},
        {"a text with a tab", {0, 27, 0, 3, 0x20, 'O', 9}, "text byte 6 is 0x09, not a printable character"},
        {"text after the end", {0, 27, 0, 2, 0x20, 'O', 0, 'K'}, "byte 7 follows the end of the text"},
        {"text without its blank", {0, 27, 0, 1, 0x21}, "byte 4 is 33, not 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(of(c.bytes, 10.0), QString::fromLatin1(c.reason));
    }
}

TEST_F(Violation, APumpOrValveAOnePumpInstrumentLacksMayOnlyBeStopped)
{
    sim.setOnePumpSystem(true);
    EXPECT_EQ(of({0, 18, 1, F1_5, 1}), "pump 1 is absent on this one-pump instrument");
    EXPECT_EQ(of({0, 30, 1, F70, 0, F3}), "pump 1 is absent on this one-pump instrument");
    EXPECT_EQ(of({0, 20, 1, 4}), "valve 1 is absent on this one-pump instrument");
    EXPECT_EQ(of({0, 19, 1}), QString());
    EXPECT_EQ(of({0, 18, 0, F1_5, 1}), QString());
}

TEST_F(Violation, AFillIsJudgedAgainstTheSyringeWhenItArrives)
{
    // The syringe is still filling past the target the program chose from an older status.
    sim.pump(0).setVolume(2.0);
    sim.valve(0).setPosition(SimProtocol::Reagent);
    sim.exchange(report({0, 18, 0, F70, 0}));
    advanceSeconds(1.5); // 1.75 ml more at 70 ml/min
    sim.exchange(report({0, 30, 0, F70, 0, F3}));
    ASSERT_EQ(sim.history().violations().size(), 1);
    EXPECT_EQ(sim.history().violations()[0],
              "MOVE_PUMP_TO_VOLUME PUMP0 to 3.000000 at 70.000000: fill to 3.000 ml below the 3.750 ml the syringe holds");
    // The instrument carries it out all the same: the liquid goes back into the bottle.
    advanceSeconds(5);
    EXPECT_NEAR(sim.liquidRecord().sentMl(0, SimProtocol::Reagent), 0.75, 1e-6);
}

TEST_F(Violation, TheRecordOutlivesAClearedHistoryAndASilentInstrument)
{
    sim.setSilent(true);
    sim.exchange(report({0, 20, 0, 8}));
    sim.setSilent(false);
    sim.history().clear();
    EXPECT_TRUE(sim.history().entries().empty());
    EXPECT_EQ(sim.history().violations(),
              QStringList {"SET_VALVE_POSITION VALVE0 to 8 PORT 8: position 8 out of range 0-6"});
    EXPECT_EQ(sim.history().takeViolations().size(), 1);
    EXPECT_TRUE(sim.history().violations().isEmpty());
}
