// A refill whose valve command the link drops, on the whole program and the simulated instrument: the
// writes fail from the exchange that sends the valve command, the link tries the device again once a
// second, and the tick counts the link as lost, which ends the refill; meanwhile the polls fill the
// queue past ten until a search drops it. The dropped command never reaches the instrument.
#include "ConsoleRig.h"

#include "console/MenuId.h"
#include "sim/SimProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(DroppedCommand, ARefillWhoseValveCommandWasDroppedEndsAsWithALostLink)
{
    struct Case {
        const char* what;
        int command;
        const char* question;
    };
    const Case cases[] = {
        {"Refill Pump 1", MenuId::RefillPump1, "You requested the Refill Pump1 procedure."},
        {"Refill Both", MenuId::RefillBoth, "You requested the Refill Pumps procedure."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleRig rig;
        // A read that waits for an answer spends its limit on the clock, as on the wire.
        rig.sim().setReadWait([&](int ms) { rig.env.clock.advanceMilliseconds(ms); });
        ASSERT_TRUE(rig.startConnected());
        // A reactor temperature sensor missing for a while leaves its error latched, and every tick renews
        // the error's banner on the instrument's display: the display's commands wait in the queue with
        // the polls' requests.
        rig.sim().setTemperatureSensorMissing(SimProtocol::ReactorHeater, true);
        rig.ticks(5);
        rig.sim().setTemperatureSensorMissing(SimProtocol::ReactorHeater, false);
        rig.ticks(5);
        ASSERT_EQ(rig.screen().bannerText, "REACTOR TEMP SENSOR ERROR");
        // Syringes holding more than 5 ml are filled without priming: the first command is the valve's.
        rig.boxes().expect(c.question, MbAnswer::Yes);
        rig.program().OnCommand(c.command);
        ASSERT_EQ(rig.frame().eOperatoinMode, omRefillPumps);
        const CommandQueue& queue = rig.model().link.CommandQueue;
        ASSERT_TRUE(rig.advanceUntil(
            [&] { return !queue.isEmpty() && queue.front()[1] == SimProtocol::SetValvePosition; }, 3000));
        rig.sim().failWrites(4);

        // The refill ends within a few seconds: not connected for a few ticks, then ready again, the
        // valve command dropped before the instrument answered again.
        ASSERT_TRUE(rig.runUntilMode(omNotConnected, 10));
        EXPECT_EQ(rig.frame().StatusBar.text(0), "NOT CONNECTED");
        EXPECT_TRUE(rig.logged("#main: Connection lost"));
        ASSERT_TRUE(rig.runUntilMode(omReady, 3));
        EXPECT_EQ(rig.screen().bannerText, "INSTRUMENT CONNECTED AND READY");
        const QStringList lines = rig.logLines();
        const auto dropped = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains("waiting commands dropped,") && line.contains("never carried out: SET_VALVE_POSITION");
        });
        const auto answered = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith("CCommUSB: the instrument answers again");
        });
        EXPECT_NE(dropped, lines.end());
        EXPECT_LT(dropped, answered);

        // Nothing moves on its own afterwards, and the program stays ready.
        rig.ticks(600);
        EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
        EXPECT_EQ(rig.sim().history().count(SimProtocol::SetValvePosition), 0);
        EXPECT_EQ(rig.sim().valve(0).position(), SimProtocol::Home);
        EXPECT_EQ(rig.sim().valve(1).position(), SimProtocol::Home);
        EXPECT_FALSE(rig.journalText().contains("REFILL DONE"));
        EXPECT_EQ(rig.sim().history().takeViolations(), QStringList());
        EXPECT_EQ(rig.boxes().pending(), 0);
    }
}
