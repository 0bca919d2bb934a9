// Column oven and reactor: heating towards the set point, and cooling that the door and the fans speed up
// as power cooling needs.
#include "SimTestSupport.h"

#include "sim/SimProtocol.h"

namespace {
constexpr int ReactorT = 45, ColumnT = 49, BlockT = 53, ReactorHeating = 57;
}

class Heater : public SimFixture {
protected:
    // SET_TEMPERATURE_CTL with the set point written in place.
    void control(int heater, bool on, float setpoint) { command({0, 11, heater, on ? 1 : 0}, 4, setpoint); }

    // Seconds (polled once a second) until the column falls to `degrees`, at most an hour.
    int secondsUntilColumnBelow(double degrees)
    {
        for (int s = 1; s <= 3600; ++s) {
            clock.advanceMilliseconds(1000);
            if (f32(status(), ColumnT) < degrees)
                return s;
        }
        return -1;
    }
};

TEST_F(Heater, TheColumnHeatsToItsSetPointAndHoldsIt)
{
    control(SimProtocol::ColumnHeater, true, 40.0f);
    advanceSeconds(30);
    Bytes r = status();
    EXPECT_GT(f32(r, ColumnT), 24.0f);
    EXPECT_GT(f32(r, BlockT), f32(r, ColumnT)); // the block runs ahead while heating
    advanceSeconds(20 * 60);
    r = status();
    EXPECT_NEAR(f32(r, ColumnT), 40.0f, 0.3f);
    EXPECT_LT(f32(r, ColumnT), 40.0f);
    advanceSeconds(2 * 3600); // and it holds
    EXPECT_NEAR(f32(status(), ColumnT), 40.0f, 0.3f);
}

TEST_F(Heater, TheReactorHeatsAndReportsItsHeaterOn)
{
    control(SimProtocol::ReactorHeater, true, 100.0f);
    advanceSeconds(5);
    EXPECT_EQ(status()[ReactorHeating], 1);
    advanceSeconds(30 * 60);
    Bytes r = status();
    EXPECT_NEAR(f32(r, ReactorT), 100.0f, 0.5f);
    control(SimProtocol::ReactorHeater, false, 100.0f);
    advanceSeconds(5);
    r = status();
    EXPECT_EQ(r[ReactorHeating], 0);
    EXPECT_LT(f32(r, ReactorT), 100.0f);
}

TEST_F(Heater, DoorAndFansDecideHowFastTheColumnCools)
{
    struct Case {
        const char* what;
        bool door;
        bool coolingFan;
        bool recirculationFan;
        int atLeastSeconds;
        int atMostSeconds;
    };
    // From 60 to 40 degrees in a 22 degree room with the heater off. Power cooling gives the open door
    // with the cooling fan 300 s.
    const Case cases[] = {
        {"door open, cooling fan on", true, true, false, 200, 300},
        {"door open", true, false, false, 500, 900},
        {"door closed, cooling fan on", false, true, false, 700, 1200},
        {"door closed, recirculation fan on", false, false, true, 1100, 1800},
        {"door closed, fans off", false, false, false, 1500, 2400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.heater(SimProtocol::ColumnHeater).setTemperature(60.0);
        control(SimProtocol::ColumnHeater, false, 40.0f);
        send({0, 14, c.door ? 1 : 0});
        send({0, 12, c.coolingFan ? 1 : 0});
        send({0, 13, c.recirculationFan ? 1 : 0});
        const int seconds = secondsUntilColumnBelow(40.0);
        EXPECT_GE(seconds, c.atLeastSeconds);
        EXPECT_LE(seconds, c.atMostSeconds);
    }
}

TEST_F(Heater, RoomAndSensorKnobs)
{
    sim.setRoomTemperature(30.0);
    advanceSeconds(6 * 3600);
    EXPECT_NEAR(f32(status(), ColumnT), 30.0f, 0.01f);
    sim.setTemperatureSensorMissing(SimProtocol::ReactorHeater, true);
    EXPECT_FLOAT_EQ(f32(status(), ReactorT), -1000.0f);
    EXPECT_NEAR(sim.heater(SimProtocol::ReactorHeater).temperature(), 30.0, 0.01);
}
