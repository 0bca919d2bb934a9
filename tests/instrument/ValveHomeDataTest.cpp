// Valve errors in the status ask the instrument for the valve's home data, ten requests at a time, and
// never again while an earlier ten for that valve are still waiting to be sent.
#include "ModelFixture.h"

namespace {
// A plausible status with valve 1 in state `valve1State` and valve 2 in `valve2State`.
UsbReport statusWithValveStates(int valve1State, int valve2State)
{
    UsbReport report = reportFromHex("00 05 00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                     " 00 06 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                     " 00 06 00 00 00 00 0C 42 00 00 70 42");
    report[21] = quint8(valve1State);
    report[41] = quint8(valve2State);
    return report;
}

std::vector<std::string> homeDataRequests(int valve)
{
    std::vector<std::string> requests;
    for (int position = 0; position <= 9; ++position)
        requests.push_back(normalHex("00 19 0" + std::to_string(valve) + " 0" + std::to_string(position)));
    return requests;
}

using ValveHomeDataTest = ModelFixture;

TEST_F(ValveHomeDataTest, ErrorStatesRequestTenPositionsOfThatValveOnly)
{
    struct Case { int valve1; int valve2; std::vector<int> requestedFor; };
    const Case cases[] = {{0, 15, {1}}, {10, 0, {0}}, {15, 10, {0, 1}}, {12, 3, {}}, {6, 11, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valve1 << "/" << c.valve2);
        model.processUSBResponse(statusWithValveStates(c.valve1, c.valve2));
        std::vector<std::string> expected;
        std::vector<std::string> lines;
        for (int valve : c.requestedFor) {
            const std::vector<std::string> requests = homeDataRequests(valve);
            expected.insert(expected.end(), requests.begin(), requests.end());
            lines.push_back("Valve Error reported, requesting GET_VALVE_HOME_DATA for all positions.");
            for (const char* text : {"HOME", "REAGENT (3-4)", "FLUSH (4-5)", "NOT USED (5-6)", "WASTE (6-1)",
                                     "REACTOR (1-2)", "VALVE LOST", "UNKNOWN POSITION", "UNKNOWN POSITION",
                                     "UNKNOWN POSITION"}) {
                lines.push_back("Enqueued command GET_VALVE_HOME_DATA for Valve " + std::to_string(valve) +
                                " position " + text);
            }
        }
        EXPECT_EQ(takeCommands(), expected);
        EXPECT_EQ(takeLines(), lines);
    }
}

TEST_F(ValveHomeDataTest, NoNewRequestsWhileEarlierOnesWait)
{
    // Two status responses a second for a minute with valve 2 in error: the queue holds the first ten
    // requests and the polls, not 1200 requests in front of a pump stop.
    for (int i = 0; i < 120; ++i)
        model.processUSBResponse(statusWithValveStates(0, 15));
    EXPECT_EQ(model.link.CommandQueue.count(), 10);

    // Nine sent, one still waiting: still nothing new.
    for (int i = 0; i < 9; ++i)
        model.link.CommandQueue.removeFront();
    model.processUSBResponse(statusWithValveStates(0, 15));
    EXPECT_EQ(model.link.CommandQueue.count(), 1);

    // Valve 1's error is not held up by valve 2's waiting request.
    model.processUSBResponse(statusWithValveStates(10, 15));
    EXPECT_EQ(model.link.CommandQueue.count(), 11);

    // Once all have gone out, the error lasting asks again.
    model.link.CommandQueue.clear();
    model.processUSBResponse(statusWithValveStates(0, 15));
    EXPECT_EQ(takeCommands(), homeDataRequests(1));
}

TEST_F(ValveHomeDataTest, APumpStopDuringALastingValveErrorIsSentSoon)
{
    // The link sends one command per 50 ms exchange, the poll queues status and misc IO every tenth
    // exchange, and every status answer reports both valves in error again.
    int exchanges = 0;
    auto exchange = [&] {
        if (exchanges++ % 10 == 0)
            model.pollInstrument();
        return exchangeFront([](const UsbReport& command) {
            return command[1] == 5 ? statusWithValveStates(15, 10) : withBytes(command, 2, "01");
        });
    };
    // Five seconds of the error.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(exchange());
    EXPECT_LE(model.link.CommandQueue.count(), 24);

    model.pump1.Stop();
    const int stopQueuedAt = exchanges;
    for (bool stopSent = false; !stopSent;) {
        ASSERT_FALSE(model.link.CommandQueue.isEmpty());
        stopSent = model.link.CommandQueue.front()[1] == 19;
        exchange();
    }
    // Behind at most twenty home-data requests and the poll's few commands.
    EXPECT_LE(exchanges - stopQueuedAt, 24);
}
} // namespace
