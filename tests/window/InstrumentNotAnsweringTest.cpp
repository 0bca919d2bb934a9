// What an instrument that stays found but does not answer costs the real main window, in virtual time:
// the schematic refreshes every 500 ms and asks the pumps whether their positions are known, the tick
// checks the link every second, and the poll queues its requests every 500 ms; each of them may have
// the link search for the instrument.
#include "WindowRig.h"
#include "support/CountedOpens.h"

#include <gtest/gtest.h>

#include <functional>

// A virtual minute from the fault: a silent instrument and one whose writes fail hold the window in
// reads for at most one read limit (300 ms) a second and are opened at most once a second, whoever
// asks for the link; an unplugged one and one that answers are never waited for nor opened again.
TEST(InstrumentNotAnswering, CostsTheWindowAtMostOneReadLimitAndOneOpeningASecond)
{
    struct Case {
        const char* what;
        std::function<void(SimulatedInstrument&)> fault;
        bool lost;
        bool found; // listed, so that a search opens it
    };
    const Case cases[] = {
        {"answering", [](SimulatedInstrument&) {}, false, true},
        {"unplugged", [](SimulatedInstrument& sim) { sim.unplug(); }, true, false},
        {"every write failing", [](SimulatedInstrument& sim) { sim.setWriteFailure(true); }, true, true},
        {"no answer", [](SimulatedInstrument& sim) { sim.setSilent(true); }, true, true},
    };
    constexpr qint64 MinuteMs = 60 * 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRig rig;
        qint64 waited = 0;
        rig.sim().setReadWait([&](int ms) {
            waited += ms;
            rig.env.clock.advanceMilliseconds(ms);
        });
        ASSERT_TRUE(rig.startConnected());
        rig.advance(2000);
        ASSERT_EQ(rig.panes().text(0), "READY");
        CountedOpens usb(*rig.app().hidBackend());
        rig.app().quellantAPI.link.setHidBackend(&usb);
        waited = 0;

        const qint64 start = rig.env.clock.utcMilliseconds();
        c.fault(rig.sim());
        while (rig.env.clock.utcMilliseconds() < start + MinuteMs)
            rig.advance(WindowRig::SliceMs);
        const qint64 seconds = (rig.env.clock.utcMilliseconds() - start) / 1000;
        RecordProperty(QString("%1: waited ms").arg(c.what).toStdString(), int(waited));
        RecordProperty(QString("%1: opens").arg(c.what).toStdString(), usb.opens);
        EXPECT_LE(waited, seconds * 300);
        EXPECT_LE(usb.opens, seconds);
        if (!c.lost || !c.found) {
            EXPECT_EQ(waited, 0);
            EXPECT_EQ(usb.opens, 0);
        }
        EXPECT_EQ(rig.panes().text(0), c.lost ? "NOT CONNECTED" : "READY");
        rig.app().quellantAPI.link.setHidBackend(rig.app().hidBackend());
    }
}
