// A whole instrument link for tests in virtual time: settings, log, a simulated instrument, and the
// instrument model whose USB link reaches the simulator through the HID backend interface, with
// stand-ins for the run engine's 500 ms status poll and the supervision tick's link check. A read that
// waits for an answer spends its time on the virtual clock, and every command the protocol does not
// allow fails the test that sent it.
#pragma once

#include "instrument/CQuellantAPI.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedInstrument.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

class InstrumentRig {
public:
    static constexpr int SliceMs = 50;
    static constexpr int PollPeriodMs = 500;

    // The model is initialised, so the link's 50 ms exchange timer runs, and the link is checked once a
    // second; with `poll` the status poll runs too. Nothing is connected until the first exchange finds
    // the simulator.
    explicit InstrumentRig(bool poll = true)
    {
        // The thread waits in the read as it would on the wire; the timers it held up fire after.
        instrument.setReadWait([this](int ms) { env.clock.advanceMilliseconds(ms); });
        model.link.setHidBackend(&hid);
        model.initInstrumentAPI();
        env.scheduler.startTimer(&linkCheckTimer, LinkCheckTimerId, LinkCheckPeriodMs,
                                 [this] { model.checkConnection(); });
        if (poll)
            startPolling();
    }
    ~InstrumentRig()
    {
        stopPolling();
        env.scheduler.stopTimer(&linkCheckTimer, LinkCheckTimerId);
        expectNoProtocolViolation();
    }
    InstrumentRig(const InstrumentRig&) = delete;
    InstrumentRig& operator=(const InstrumentRig&) = delete;

    // The run engine's 500 ms poll (pollInstrument), until the run engine itself is there.
    void startPolling()
    {
        env.scheduler.startTimer(&pollTimer, PollTimerId, PollPeriodMs, [this] { model.pollInstrument(); });
    }
    void stopPolling() { env.scheduler.stopTimer(&pollTimer, PollTimerId); }

    // Moves virtual time on in 50 ms slices; every exchange, poll and other timer due on the way fires.
    // Time spent waiting in reads counts towards `ms`.
    void advance(qint64 ms)
    {
        const qint64 end = env.clock.utcMilliseconds() + std::max<qint64>(0, ms);
        while (env.clock.utcMilliseconds() < end)
            env.scheduler.advance(std::min<qint64>(SliceMs, end - env.clock.utcMilliseconds()));
    }
    // Advances in 50 ms slices until `predicate` holds, at most `limitMs`; true when it held.
    bool advanceUntil(const std::function<bool()>& predicate, qint64 limitMs)
    {
        return env.scheduler.advanceUntil(predicate, limitMs, SliceMs);
    }
    // Runs until the link is up and the model communicates (the fourth good status), at most 10 s.
    bool connect()
    {
        return advanceUntil([this] { return model.link.IsConnected() && model.bCommunicating(); }, 10000);
    }

    // Fails the running test for every command the instrument received that the protocol does not
    // allow, and forgets them. The rig does it when it goes; a test may do it at any point.
    void expectNoProtocolViolation()
    {
        for (const QString& violation : instrument.history().takeViolations())
            ADD_FAILURE() << "protocol violation: " << violation.toStdString();
    }
    // The violations so far, forgotten: for a test that sends one on purpose.
    QStringList takeProtocolViolations() { return instrument.history().takeViolations(); }

    // The log lines written since the last call.
    QStringList takeLines()
    {
        const QStringList lines = capture.lines.mid(linesTaken);
        linesTaken = int(capture.lines.size());
        return lines;
    }

    TestEnvironment env;
    CLogFile log {env.services, configuration};
    CConfiguration configuration {env.services, log};
    LogCapture capture {log};
    SimulatedInstrument instrument {env.clock};
    SimulatedHidBackend hid {instrument};
    CQuellantAPI model {env.services, log, configuration};

private:
    static constexpr int PollTimerId = 1;
    static constexpr int LinkCheckTimerId = 1;
    static constexpr int LinkCheckPeriodMs = 1000;
    char pollTimer = 0;      // the timers' owners, apart from every component's own timers
    char linkCheckTimer = 0;
    int linesTaken = 0;
};
